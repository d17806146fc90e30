#!/usr/bin/env bash
# Installs what it needs, builds Vantor (Release) and shows the bundled demo game.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${VANTOR_BUILD_PACKAGES[@]}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)"
build/release/src/vantor-cli info --chat build/release/tools/demo.w3g
