#!/usr/bin/env bash
# A longer fuzzing campaign: runs the chosen fuzz targets of a fuzz build side by side for HOURS
# (fractions allowed: 0.5 is 30 minutes), each with its own corpus kept between campaigns under
# BUILD/fuzz/campaign/<target>, and reports per target the executions, the corpus size and the
# findings (crash-, leak-, oom-, timeout- and slow-unit- files, kept in <target>/findings).
# The fuzzers run under nice so other work on the machine keeps the CPU.
#
# usage: scripts/fuzz_campaign.sh HOURS [TARGET...]
#   TARGET: names without the fuzz_ prefix (default: replay_load mpq_read objmod_read)
#   FUZZ_BUILD (default build/fuzz): a build configured as in test.sh with -DVANTOR_FUZZ=ON
#   FUZZ_NICE (default 19), FUZZ_RSS_MB (default 2048), FUZZ_TIMEOUT (seconds per input, default 20)
# Exit status: 0 without findings, 1 with findings, 2 on a usage error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]*\.?[0-9]+$ ]]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
seconds=$(awk -v h="$1" 'BEGIN { printf "%d", h * 3600 }')
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(replay_load mpq_read objmod_read)
build=${FUZZ_BUILD:-$root/build/fuzz}
testdata=$(cd "$root/.." && pwd)/shared/testdata

seeds_of() {
  case $1 in
    replay*|action*|cut*) echo "$testdata/replays/classic $testdata/replays/dota $root/fuzz/seeds/replay_load" ;;
    mpq*) echo "$testdata/maps/other $root/fuzz/seeds/mpq_read" ;;
    datafile*) echo "$root/tests/analysis/fixtures/resources/dota" ;;
    dota_events) echo "$root/fuzz/seeds/dota_events" ;;
    blp*|tga*) echo "$testdata/images" ;;
    *) echo "" ;;  # the target writes its own seeds into an empty corpus
  esac
}

# One target for the whole time. A timeout on a busy machine may only mean that the fuzzer, under
# nice, got no CPU: the unit is run again at normal priority, and when it ends well within the
# timeout it is kept as starved-* (not a finding) and the fuzzing goes on for the time left.
fuzz_target() {
  local name=$1 binary=$2 dir=$3
  shift 3
  local end=$((SECONDS + seconds)) left unit took
  : >"$dir/log.txt"
  while left=$((end - SECONDS)); [ "$left" -gt 0 ]; do
    local rc=0
    nice -n "${FUZZ_NICE:-19}" "$binary" -max_total_time="$left" -rss_limit_mb="${FUZZ_RSS_MB:-2048}" \
      -timeout="${FUZZ_TIMEOUT:-20}" -print_final_stats=1 -artifact_prefix="$dir/findings/" \
      "$dir/corpus" "$@" >>"$dir/log.txt" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] && return 0
    unit=$(ls -t "$dir"/findings/timeout-* 2>/dev/null | head -n 1)
    [ -n "$unit" ] || return "$rc"
    # The processor time of the run, not the wall time: the machine may still be busy.
    local TIMEFORMAT='%3U %3S'
    took=$({ time timeout "${FUZZ_TIMEOUT:-20}" "$binary" "$unit" >/dev/null 2>&1; } 2>&1) || return "$rc"
    took=$(awk '{printf "%d", ($1 + $2) * 1000}' <<<"${took##*$'\n'}")
    [ "$took" -lt $((${FUZZ_TIMEOUT:-20} * 250)) ] || return "$rc"
    echo "campaign: $(basename "$unit") took $took ms of processor time: starved, not slow" >>"$dir/log.txt"
    mv "$unit" "$dir/findings/starved-${unit##*/timeout-}"
  done
}

pids=()
for name in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$name"
  if [ ! -x "$binary" ]; then
    echo "no fuzz target $binary (build $build with -DVANTOR_FUZZ=ON first)" >&2
    exit 2
  fi
  dir="$build/fuzz/campaign/$name"
  mkdir -p "$dir/corpus" "$dir/findings"
  existing=()
  for s in $(seeds_of "$name"); do [ -d "$s" ] && existing+=("$s"); done
  echo "-- fuzz_$name for $seconds s (log: $dir/log.txt)"
  fuzz_target "$name" "$binary" "$dir" "${existing[@]}" &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  dir="$build/fuzz/campaign/$name"
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(grep -E '^stat::number_of_executed_units' "$dir/log.txt" | awk '{n += $2} END {print n}')
  starved=$(find "$dir/findings" -type f -name 'starved-*' | wc -l)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir/findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \) | wc -l)
  slow=$(find "$dir/findings" -type f -name 'slow-unit-*' | wc -l)
  printf '%-14s executions %-12s corpus %-6s findings %s (slow units %s, starved timeouts %s, exit %s)\n' \
    "$name" "${runs:-?}" "$corpus" "$findings" "$slow" "$starved" "$rc"
  if [ "$findings" -gt 0 ] || [ "$rc" -ne 0 ]; then
    status=1
    find "$dir/findings" -type f ! -name 'slow-unit-*' | sed 's/^/   finding: /'
    grep -E '^==[0-9]+==ERROR|^SUMMARY' "$dir/log.txt" | head -n 5 | sed 's/^/   /'
  fi
done
exit $status
