#!/usr/bin/env bash
# Installs what it needs, builds Vantor (Release) and shows the bundled demo game: in the desktop
# program when a display is there, else as pictures of its windows and as the CLI's summary.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${VANTOR_BUILD_PACKAGES[@]}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
# Only what it runs: the two programs, their resources and the demo game (no tests, no benchmarks).
cmake --build build/release -j"$(nproc)" --target vantor vantor-cli vantor_resources_mpq demo_replay
demo=build/release/demo/demo.w3g
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  build/release/src/vantor "$demo" &
else
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): the program's windows as PNG files:"
  build/release/src/vantor --data-dir build/release/run-data --screenshot build/release/screenshots "$demo"
fi
build/release/src/vantor-cli info --chat "$demo"
