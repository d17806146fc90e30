#!/usr/bin/env bash
# Draws the program's windows for a set of games, so that two builds' pictures can be compared
# pixel for pixel (before and after a change that must not change what is shown).
#
#   scripts/record_screenshots.sh BUILD_DIR OUT_DIR [REPLAY...]
#   scripts/record_screenshots.sh --compare OUT_A OUT_B
#
# Without replays it draws the demo game and three real games of the shared test data: a
# 65-minute 6.88c skill-mixing platform game, a Chinese 6.88c game and a classic game.
# --compare lists the pictures that differ in more pixels than the address bar's blinking text
# cursor (14 pixels, drawn or not as the clock falls), with ImageMagick's compare.
set -euo pipefail
if [ "${1:-}" = --compare ]; then
  a=${2%/} b=${3%/} bad=0 n=0
  while read -r f; do
    n=$((n + 1))
    rel=${f#"$a"/}
    if [ ! -f "$b/$rel" ]; then echo "only in $a: $rel"; bad=1; continue; fi
    px=$(compare -metric AE "$f" "$b/$rel" null: 2>&1 || true)
    if ! [[ $px =~ ^[0-9]+$ ]] || [ "$px" -gt 14 ]; then echo "$rel: $px pixels differ"; bad=1; fi
  done < <(find "$a" -name '*.png' | LC_ALL=C sort)
  [ $bad -eq 0 ] && echo "the same: $n pictures"
  exit $bad
fi
build=$1
out=$2
shift 2
data=../shared/testdata/replays
games=("$@")
if [ ${#games[@]} -eq 0 ]; then
  games=("$build/demo/demo.w3g"
         "$(find "$data/platform" -name "*ea02ecf.w3g")"
         "$data/dota/zhangbo2008_DOTAexitingReplay__LastReplay__a257522.w3g"
         "$(find "$data/classic" -name '*.w3g' | LC_ALL=C sort | head -1)")
fi
# One data folder path for every recording: the settings pages show it.
home=/tmp/vantor-screenshot-home
rm -rf "$home"
# The demo game is written anew by each build: drawn from a copy with a fixed file time, as the
# folder list shows the time.
fixed=/tmp/vantor-screenshot-games
rm -rf "$fixed"
mkdir -p "$fixed"
for game in "${games[@]}"; do
  name=$(basename "$game" .w3g)
  if [[ $game == "$build"/* ]]; then
    cp "$game" "$fixed/"
    game=$fixed/$(basename "$game")
    touch -d "2026-01-01 12:00:00" "$game"
  fi
  VANTOR_HOME="$home" QT_QPA_PLATFORM=offscreen "$build/src/vantor" --screenshot "$out/$name" "$game" >/dev/null
done
echo "pictures of ${#games[@]} games in $out"
