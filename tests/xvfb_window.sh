#!/usr/bin/env bash
# The real window under Xvfb, driven with real X key events (xdotool): the
# frame it shows, including a prompt and a typed digit drawn straight onto the
# screen while a command waits for keys, must match the headless frame after
# the same keys, and End then Enter must end the program with status 0.
# Usage: xvfb_window.sh <pose-editor> <data dir> <build dir>
set -uo pipefail
editor="$(realpath "$1")" data="$(realpath "$2")" build="$(realpath "$3")"

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (apt-get install xvfb xdotool x11-apps)"
  exit 0
fi
for tool in xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work="$(mktemp -d "$build/xvfb-window.XXXXXX")"
xvfb_pid="" editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The comparison helper, built with the tests.
compare_tool="$build/xwd-compare"
[ -x "$compare_tool" ] || fail "no $compare_tool: build the xwd-compare target"

# A free display: Xvfb picks one and tells its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
# The remembered window goes to a folder of the test, not the user's.
export XDG_DATA_HOME="$work/data-home"

mkdir -p "$work/window" "$work/headless"
for d in window headless; do cp "$data"/*.DAT "$data"/*.FNT "$data"/*.SEQ "$work/$d/" 2>/dev/null; done

# Phase 1: grey and keypad (NumLock off) movement keys. Phase 2: Down x4 to
# the entry that loads a pose, Enter for its prompt, a keypad 7 typed at the
# prompt (xdotool turns NumLock on for it): the frame, the prompt and the
# echoed digit. Phase 3: Ctrl+H (the headless run: Backspace) to erase it,
# a good pose number, then the exit entry.
# (Alt+Enter is left out: without a window manager X never confirms the
# switch back from full screen, so the window's size would not be known.)
( cd "$work/headless" && timeout -k 5 60 "$editor" --headless --keys <(echo '
    PgDn PgDn PgUp Down Down shot:moved.png
    Home Down Down Down Down Enter "7" shot:typed.png
    Backspace shot:erased.png "0" Enter End Enter') ) \
  || fail "headless run failed"
[ -f "$work/headless/moved.png" ] && [ -f "$work/headless/erased.png" ] || fail "headless shots missing"

# Leaks of the X and GL libraries are not ours; the sanitizer build would otherwise fail the exit status.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
( cd "$work/window" && exec timeout -k 5 60 "$editor" ) >"$work/window.out" 2>&1 &
editor_pid=$!

wid=""
for _ in $(seq 100); do
  wid="$(timeout 10 xdotool search --name '^Pose editor' 2>/dev/null | head -n1)"
  [ -n "$wid" ] && break
  kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended early: $(cat "$work/window.out")"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window appeared"
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || timeout 10 xdotool windowfocus "$wid"
sleep 0.5

send() { timeout 30 xdotool key --delay 80 "$@"; }
# compare NAME: grab the window until it shows the headless shot NAME (a busy
# machine may take a while to deliver the keys and present the frame).
compare() {
  for _ in $(seq 60); do
    sleep 0.25
    timeout 30 xwd -silent -id "$wid" >"$work/$1.xwd" || fail "xwd could not grab the window"
    "$compare_tool" "$work/$1.xwd" "$work/headless/$1.png" >"$work/compare.log" 2>&1 && { cat "$work/compare.log"; return 0; }
  done
  cat "$work/compare.log"
  fail "the window does not show the headless frame $1"
}
send Next Next Prior KP_Down KP_Down
compare moved
send Home Down Down Down Down Return KP_7
compare typed
send ctrl+h   # character 8, as Backspace
compare erased
send 0 Return End Return
for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$editor_pid" 2>/dev/null; then fail "End then Enter did not end the program"; fi
wait "$editor_pid"
status=$?
editor_pid=""
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/window.out")"
echo "PASS: window frames match the headless frames; End Enter ended with status 0"
