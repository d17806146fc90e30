#!/usr/bin/env bash
# Records what vantor-cli prints for every replay of a folder, so that two builds can be compared
# byte for byte (before and after a change that must not change behaviour).
#
#   scripts/compare_corpus_outputs.sh record CLI REPLAY_DIR OUT_DIR [MAP]
#   scripts/compare_corpus_outputs.sh compare OUT_DIR_A OUT_DIR_B
#
# record writes, per replay (all sub-folders, in name order), into OUT_DIR/<relative path>/:
#   info.json            info --json (stdout, stderr and exit code)
#   actions.txt          actions --raw
#   actions-named.txt    actions --map MAP (object names from MAP), when MAP is given
#   log.txt, log-basic.txt  the action log of a full load (--log), with and without --ignore-basic
#   cut.txt              the cutter's report and the SHA-256 of each written file for: all messages
#                        and pings, observer messages and pings, the first listed chat line
#   text.txt             info --chat --events --timeline (the text form)
#   report-*.txt         report in text, BB-code and HTML; the two built-in templates; chat as
#                        text and RTF
# and into OUT_DIR/library/ what the library commands print over the whole folder: the cache
# (cache build, list), search, player statistics and the hero chart, from a data folder of its own.
# compare prints the differing files and exits 1 when there are any.
set -u

record() {
  local cli=$1 dir=$2 out=$3 map=${4:-}
  mkdir -p "$out"
  local tmp
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  find "$dir" -type f -name '*.w3g' | LC_ALL=C sort | while read -r replay; do
    local rel=${replay#"$dir"/}
    local o="$out/$rel"
    mkdir -p "$o"
    run() {  # run FILE ARGS...: stdout, stderr and the exit code into FILE
      local file=$1
      shift
      "$cli" "$@" >"$tmp/stdout" 2>"$tmp/stderr"
      local rc=$?
      { cat "$tmp/stdout"; echo "--- stderr"; cat "$tmp/stderr"; echo "--- exit $rc"; } >"$file"
    }
    run "$o/info.json" info --json "$replay"
    run "$o/text.txt" info --chat --events --timeline "$replay"
    run "$o/report-text.txt" report "$replay" --format text
    run "$o/report-bbcode.txt" report "$replay" --format bbcode
    run "$o/report-html.txt" report "$replay" --format html --html-page
    run "$o/report-template1.txt" template --builtin 1 "$replay"
    run "$o/report-template2.txt" template --builtin 2 "$replay"
    run "$o/report-chat.txt" chat "$replay"
    run "$o/report-chat-rtf.txt" chat "$replay" --format rtf
    run "$o/actions.txt" actions "$replay" --raw
    if [ -n "$map" ]; then run "$o/actions-named.txt" actions "$replay" --map "$map"; fi
    rm -f "$tmp/log.txt"
    "$cli" actions "$replay" --raw --log "$tmp/log.txt" >/dev/null 2>&1
    if [ -f "$tmp/log.txt" ]; then cp "$tmp/log.txt" "$o/log.txt"; else echo "(no log)" >"$o/log.txt"; fi
    rm -f "$tmp/log.txt"
    "$cli" actions "$replay" --raw --log "$tmp/log.txt" --ignore-basic >/dev/null 2>&1
    if [ -f "$tmp/log.txt" ]; then cp "$tmp/log.txt" "$o/log-basic.txt"; else echo "(no log)" >"$o/log-basic.txt"; fi
    : >"$o/cut.txt"
    cut_case() {  # cut_case NAME OPTIONS...
      local name=$1
      shift
      rm -f "$tmp/cut.w3g"
      run "$tmp/cut.out" cut "$replay" -o "$tmp/cut.w3g" "$@"
      { echo "== $name"; sed "s|$tmp/|OUT/|g" "$tmp/cut.out"; if [ -f "$tmp/cut.w3g" ]; then sha256sum <"$tmp/cut.w3g"; fi; } >>"$o/cut.txt"
    }
    cut_case all --all-messages --all-pings
    cut_case observers --observer-messages --observer-pings
    run "$tmp/list.out" cut "$replay" --list
    { echo "== list"; cat "$tmp/list.out"; } >>"$o/cut.txt"
    local first
    first=$(awk 'NR == 1 && $1 ~ /^[0-9]+$/ { print $1 }' "$tmp/list.out")
    if [ -n "$first" ]; then cut_case "message $first" --message "$first"; fi
  done
  library "$cli" "$dir" "$out/library" "$tmp"
}

# The library commands over the whole folder, in a data folder made for the run. The cache keeps
# each file's path, so the folder's own path is written as DIR.
library() {
  local cli=$1 dir=$2 out=$3 tmp=$4
  mkdir -p "$out"
  local data="$tmp/data"
  rm -rf "$data"
  lib() {  # lib FILE ARGS...
    local file=$1
    shift
    "$cli" "$@" --data-dir "$data" >"$tmp/stdout" 2>"$tmp/stderr"
    local rc=$?
    { cat "$tmp/stdout"; echo "--- stderr"; cat "$tmp/stderr"; echo "--- exit $rc"; } | sed -e "s|$dir/|DIR/|g" -e "s/([0-9.]* s, /(T s, /" >"$file"
  }
  lib "$out/cache-build.txt" cache build "$dir" -j 1
  lib "$out/cache-list.json" cache list --json
  lib "$out/search.json" search "$dir" --json
  lib "$out/search-long.json" search "$dir" --min-length 40:00 --json
  lib "$out/heroes.json" heroes --json
  local player
  player=$(grep -o '"name": *"[^"]*"' "$out/cache-list.json" | head -1 | sed 's/.*: *"//; s/"$//')
  if [ -n "$player" ]; then lib "$out/stats.json" stats "$player" --json; fi
}

case "${1:-}" in
  record)
    [ $# -ge 4 ] || { echo "usage: $0 record CLI REPLAY_DIR OUT_DIR [MAP]" >&2; exit 2; }
    record "$2" "${3%/}" "$4" "${5:-}"
    echo "recorded $(find "$4" -name info.json | wc -l) replays into $4"
    ;;
  compare)
    [ $# -eq 3 ] || { echo "usage: $0 compare OUT_DIR_A OUT_DIR_B" >&2; exit 2; }
    if diff -r -q "$2" "$3"; then
      echo "identical: $(find "$2" -type f | wc -l) files"
    else
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 record CLI REPLAY_DIR OUT_DIR [MAP] | compare OUT_DIR_A OUT_DIR_B" >&2
    exit 2
    ;;
esac
