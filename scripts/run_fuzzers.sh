#!/usr/bin/env bash
# Runs every fuzz_* target of a fuzz build for a fixed time, seeded from the shared test data.
# usage: run_fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
testdata=$(cd "$(dirname "$0")/../.." && pwd)/shared/testdata
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  # Seed folders per target (missing ones are skipped).
  case $name in
    replay*|action*|cut*) seeds=("$testdata/replays/classic" "$testdata/replays/dota" "$(dirname "$0")/../fuzz/seeds/replay_load") ;;
    mpq*) seeds=("$testdata/maps/other" "$(dirname "$0")/../fuzz/seeds/mpq_read") ;;
    config*) seeds=("$build/fuzz/seeds/$name" "$(dirname "$0")/../tests/app/fixtures") ;;
    blp*|image*|tga*) seeds=("$testdata/images") ;;
    gif*) seeds=() ;;  # the target writes its own seed GIFs into an empty corpus
    lobby*) seeds=() ;;  # the target writes its own seed PNG and JPEG into an empty corpus
    json*) seeds=() ;;
    # The test data holds no modification files: fuzz_objmod_read writes built ones (and small
    # SLK, profile and string-table texts) into its corpus when that is empty.
    objmod*) seeds=() ;;
    datafile*) seeds=("$(dirname "$0")/../tests/analysis/fixtures/resources/dota") ;;
    dota_events) seeds=("$(dirname "$0")/../fuzz/seeds/dota_events") ;;
    *) seeds=("$build/fuzz/seeds/$name") ;;
  esac
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  existing=()
  for s in "${seeds[@]}"; do [ -d "$s" ] && existing+=("$s"); done
  log="$build/fuzz/$name.log"
  echo "-- fuzz_$name for $seconds s"
  if "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
      "$corpus" "${existing[@]}" >"$log" 2>&1; then
    runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "   ok: ${runs:-?} executions"
  else
    echo "   FAILED (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
