#!/usr/bin/env bash
# The desktop program in a real X window (Xvfb), driven from outside as a person would drive it:
#   1. start `vantor` on a fresh data folder with a replay, and wait for its window;
#   2. switch through every tab with the keyboard (Ctrl+Tab);
#   3. write LastReplay.w3g into the replay folder the way the game does (created, grown in
#      chunks, closed) and wait for the program's copy of it;
#   4. start a second `vantor REPLAY`, which hands the replay over and ends;
#   5. close the window with Ctrl+Q: exit 0 and the settings saved.
# A crash or a hang fails it: every wait is bounded and the whole run is under two minutes.
#
#   scripts/window_test.sh [BUILD_DIR]     (default build/release)
#
# With VANTOR_WINDOW_PICTURES=DIR it leaves pictures of the screen there (needs `import`).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)
gui=$build/src/vantor
cli=$build/src/vantor-cli
demo=$build/demo/demo.w3g
for f in "$gui" "$cli" "$demo"; do
  [ -e "$f" ] || { echo "window test: $f is missing (build first)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window test FAILED: $*"
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -20 "$log"; }
  done
  exit 1
}
step() { echo "window test: $*"; }
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
picture() {
  [ -n "${VANTOR_WINDOW_PICTURES:-}" ] && command -v import >/dev/null || return 0
  mkdir -p "$VANTOR_WINDOW_PICTURES"
  import -window root "$VANTOR_WINDOW_PICTURES/$1.png" 2>/dev/null || true
}

# The X server on a free display number, which it reports itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export VANTOR_HOME="$work/home"

data=$work/data
replays=$work/replays
mkdir -p "$replays"
cp "$demo" "$replays/demo.w3g"
settle="$cli config --data-dir $data set"
$settle replayPath "$replays/" >/dev/null
$settle autoView 1 >/dev/null
$settle autoCopy 1 >/dev/null
$settle autoUpdate 0 >/dev/null
$settle copyFormat 'Autocopy/<file> <n>' >/dev/null

step "1. start on a replay"
timeout -s KILL 100 "$gui" --data-dir "$data" "$replays/demo.w3g" >"$work/vantor.log" 2>&1 &
main=$!
pids+=($main)
window_id() { xdotool search --name "$1" 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_id "$1")" ]; }
wait_for 40 has_window '^Vantor - demo.w3g$' || fail "no window showing the replay"
window=$(window_id '^Vantor - demo.w3g$')
alive() { kill -0 "$main" 2>/dev/null || fail "the program ended ($1)"; }
picture 1-replay

step "2. every tab with the keyboard"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
for tab in $(seq 1 11); do
  xdotool key --clearmodifiers ctrl+Tab
  sleep 0.3
  alive "after tab key $tab"
  picture "2-tab-$tab"
done

step "3. a new LastReplay.w3g, written as the game writes it"
# The demo game: its tables ship, so opening it asks nothing.
game=$demo
size=$(stat -c %s "$game")
chunk=$(((size + 7) / 8))
last=$replays/LastReplay.w3g
: >"$last"
for i in $(seq 0 7); do
  dd if="$game" bs="$chunk" skip="$i" count=1 status=none >>"$last"
  sleep 0.25
done
copied() { cmp -s "$game" "$replays/Autocopy/LastReplay 1.w3g"; }
wait_for 20 copied || fail "LastReplay.w3g was not copied whole to Autocopy/LastReplay 1.w3g"
[ "$(find "$replays/Autocopy" -type f | wc -l)" -eq 1 ] || fail "more than one copy: $(ls "$replays/Autocopy")"
alive "after the new replay"
picture 3-new-replay

step "4. a second start hands its replay over"
cp "$demo" "$replays/second.w3g"
timeout -s KILL 30 "$gui" --data-dir "$data" "$replays/second.w3g" >"$work/second.log" 2>&1 ||
  fail "the second start did not hand over and end (exit $?)"
wait_for 20 has_window '^Vantor - second.w3g$' || fail "the running program did not open the handed-over replay"
alive "after the hand-over"
picture 4-handed-over

step "5. close the window"
before=$($cli config --data-dir "$data" get wndWidth || true)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --clearmodifiers ctrl+q
status=0
ended() { ! kill -0 "$main" 2>/dev/null; }
wait_for 20 ended || fail "the program did not end after Ctrl+Q"
wait "$main" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
width=$($cli config --data-dir "$data" get wndWidth)
[ -n "$width" ] && [ "$width" -gt 0 ] || fail "the window's placement was not saved (wndWidth '$width', before '$before')"
step "passed"
