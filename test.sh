#!/usr/bin/env bash
# Installs what it needs, builds, and runs every test: the release build's tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzzer.
# FUZZ_SECONDS (default 60) sets the time of each fuzzer. The desktop program (Qt) is built and
# tested once, in the release build.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${VANTOR_BUILD_PACKAGES[@]}" "${VANTOR_TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== release build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs" | tee build/release/ctest.log
# A test skips when what it reads is missing (the shared test data, a tool): here that is a
# failure, so that a missing piece cannot pass unseen. VANTOR_ALLOW_SKIPS=1 lets them pass.
if grep -q "(Skipped)" build/release/ctest.log && [ "${VANTOR_ALLOW_SKIPS:-0}" != 1 ]; then
  echo "these tests skipped (VANTOR_ALLOW_SKIPS=1 allows it):" >&2
  grep "(Skipped)" build/release/ctest.log >&2
  exit 1
fi

echo "== the desktop program in a real window (Xvfb)"
scripts/window_test.sh build/release

echo "== sanitizer build (ASan + UBSan) and tests"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" \
  -DVANTOR_SANITIZE=ON -DVANTOR_BENCH=OFF -DVANTOR_VIEWS=OFF
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

echo "== fuzzers (${FUZZ_SECONDS:-60} s each)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DVANTOR_FUZZ=ON -DVANTOR_TESTS=OFF -DVANTOR_BENCH=OFF -DVANTOR_VIEWS=OFF
cmake --build build/fuzz -j"$jobs"
scripts/run_fuzzers.sh build/fuzz "${FUZZ_SECONDS:-60}"
echo "== all tests passed"
