#!/usr/bin/env bash
# The real window under Xvfb with a window manager (openbox), driven with real
# X key events (xdotool). Every grab is compared with the headless frame after
# the same keys, laid out as the window lays it out for the grab's size (see
# xwd_compare.cpp): at the default size, at 960 x 720, 1280 x 960 and
# 1600 x 1200, in full screen (F11, Alt+Enter), with --aspect square and
# --integer. Also: a prompt and typed digit drawn straight onto the screen, F12
# screenshots, a failed sequence load still visible 1 s after Enter with the
# keys typed meanwhile acting once each, undo and redo, the title line, the
# smallest size, the size and full screen remembered for the next run, and
# the pace of --playback-fps.
# End then Enter (again after the question about unsaved turns) must end each run with status 0.
# Usage: xvfb_window.sh <pose-editor> <data dir> <build dir>
set -uo pipefail
editor="$(realpath "$1")" data="$(realpath "$2")" build="$(realpath "$3")"
compare_tool="$build/xwd-compare"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_drive.bash"

# Without the X tools the test is skipped (CTest's skip code 77), except where
# every tool is required (CI=true, as .ci/run sets it).
missing=()
for tool in Xvfb xdotool xwd xprop xwininfo openbox; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing ${missing[*]} (apt-get install xvfb xdotool x11-apps x11-utils openbox)"
  [ "${CI:-}" = true ] && { echo "FAIL: every tool is required under CI=true"; exit 1; }
  echo "SKIP"
  exit 77
fi
[ -x "$compare_tool" ] || { echo "FAIL: $compare_tool is not built"; exit 1; }

work="$(mktemp -d "$build/xvfb-window.XXXXXX")"
xvfb_pid="" wm_pid="" editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; xdotool search --name . 2>/dev/null | while read -r w; do echo "  window $w: $(xprop -id "$w" _NET_WM_NAME 2>/dev/null)"; done; [ -f "$work/window.out" ] && sed 's/^/  editor: /' "$work/window.out"; exit 1; }

# A free display large enough for a 1600 x 1200 window and its frame.
start_desktop 1920x1440x24

mkdir -p "$work/window" "$work/headless"
for d in window headless; do cp "$data"/*.DAT "$data"/*.FNT "$data"/*.SEQ "$work/$d/" 2>/dev/null; done

# The same keys headless, with a shot wherever the window is grabbed.
( cd "$work/headless" && timeout -k 5 60 "$editor" --headless --keys <(echo '
    shot:start.png PgDn PgDn PgUp Down Down shot:moved.png
    Home Down Down Down Down Enter "7" shot:typed.png
    Backspace shot:erased.png "0" Enter shot:loaded.png
    Down Down Down Down Down Enter "NOPE" Enter shot:no-file.png Down Down shot:after-hold.png
    Enter "30" Enter shot:turned.png Ctrl+Z shot:undone.png Ctrl+Y shot:redone.png
    End Enter') ) \
  || fail "headless run failed"
for f in start moved typed erased loaded no-file after-hold turned undone redone; do
  [ -f "$work/headless/$f.png" ] || fail "headless shot $f missing"
done

# Leaks of the X and GL libraries are not ours; the sanitizer build would otherwise fail the exit status.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"


start_editor
# The default size: the largest whole multiple of 320 x 240 within most of the 1920 x 1440 desktop.
[ "$(size_of)" = "1600x1200" ] || fail "default size $(size_of), not 1600x1200"
xprop -id "$wid" WM_NORMAL_HINTS | grep -q "minimum size: 320 by 240" || fail "no minimum size of 320 x 240"

# Grey and keypad (NumLock off) movement keys; then the prompt of the entry
# that loads a pose, a keypad 7 typed at it (xdotool turns NumLock on for it),
# Ctrl+H (headless: Backspace) to erase it, and a good pose number.
send Next Next Prior KP_Down KP_Down
compare moved
send Home Down Down Down Down Return KP_7
compare typed
send ctrl+h   # character 8, as Backspace
compare erased
send 0 Return
compare loaded
xprop -id "$wid" _NET_WM_NAME | grep -q '"Pose editor - pose 000 default - 4 load pose"' \
  || fail "title: $(xprop -id "$wid" _NET_WM_NAME)"

# Every source row the same size: 960 x 720, 1280 x 960, then exactly 5 x 6 at 1600 x 1200.
for size in "960 720" "1280 960" "1600 1200" "1100 700"; do
  resize $size
  compare loaded
done

# Full screen and back, by F11 and by Alt+Enter; the editor sees neither key.
send F11
wait_fullscreen yes
[ "$(size_of)" = "1920x1440" ] || fail "full screen is $(size_of)"
compare loaded
send F11
wait_fullscreen no
send alt+Return
wait_fullscreen yes
compare loaded
send alt+Return
wait_fullscreen no
resize 960 720
compare loaded

# F12: the visible frame as a new numbered indexed PNG each time, never over a file.
send F12 F12
for _ in $(seq 50); do [ -f "$work/window/screenshots/pose-editor-0002.png" ] && break; sleep 0.1; done
for n in 0001 0002; do
  cmp -s "$work/window/screenshots/pose-editor-$n.png" "$work/headless/loaded.png" \
    || fail "screenshot $n is not the frame shown"
done
grep -q "screenshot saved as $work/window/screenshots/pose-editor-0001.png" "$work/window.out" \
  || fail "the screenshot's path was not said"

# A failed sequence load: the message is still up 1 s after the Enter; two
# keys typed during the hold then act once each.
send Down Down Down Down Down Return N O P E Return
sleep 1
grab no-file
"$compare_tool" "$work/no-file.xwd" "$work/headless/no-file.png" --message >"$work/compare.log" 2>&1 \
  || { cat "$work/compare.log"; fail "the message is not on the screen 1 s after Enter"; }
echo "no-file (1 s after Enter): $(tail -n1 "$work/compare.log")"
send Down Down
compare after-hold
xprop -id "$wid" _NET_WM_NAME | grep -q '11 joint yaw_head at 0 degrees' || fail "title: $(xprop -id "$wid" _NET_WM_NAME)"

# A joint turn, taken back with Ctrl+Z and made again with Ctrl+Shift+Z.
send Return 3 0 Return
compare turned
xprop -id "$wid" _NET_WM_NAME | grep -q '11 joint yaw_head at 30 degrees' || fail "title: $(xprop -id "$wid" _NET_WM_NAME)"
send ctrl+z
compare undone
send ctrl+shift+z
compare redone

# Size remembered: leave at 1280 x 960, start again.
resize 1280 960
end_editor
grep -q "width 1280" "$XDG_DATA_HOME/pose-editor/window.txt" || fail "size not remembered: $(cat "$XDG_DATA_HOME/pose-editor/window.txt")"
start_editor
[ "$(size_of)" = "1280x960" ] || fail "the second run's window is $(size_of), not 1280x960"
# Full screen remembered too.
send F11
wait_fullscreen yes
end_editor
start_editor
wait_fullscreen yes
send F11
wait_fullscreen no
[ "$(size_of)" = "1280x960" ] || fail "back from full screen at $(size_of), not 1280x960"
end_editor

# Square pixels (exactly 3 x 3 at 960 x 720, letterboxed) and whole-number blocks only.
start_editor --aspect square
resize 960 720
compare start --aspect square
end_editor
start_editor --integer
compare start --integer
resize 1600 1000
compare start --integer
end_editor
# Playback at 2 frames a second: the title names each pose shown; over the
# 30 looks (3 s, longer on a busy machine, so the bound is taken from the
# time they really took) it changes at most twice a second and one more, and
# does change (the walk plays).
start_editor --playback-fps 2
send Down Down Down Down Down Down Down Down Down Return W A L K period S E Q Return Up Up Return
changes=0 last=""
started_ms=$(date +%s%3N)
for _ in $(seq 30); do
  title="$(xprop -id "$wid" _NET_WM_NAME)"
  [ -n "$last" ] && [ "$title" != "$last" ] && changes=$((changes + 1))
  last="$title"
  sleep 0.1
done
elapsed_ms=$(($(date +%s%3N) - started_ms))
most=$((2 * elapsed_ms / 1000 + 1))
send Left   # stops the playback; Left means nothing in the menu
echo "playback at 2 frames a second: the title changed $changes times in $elapsed_ms ms (at most $most)"
[ "$changes" -ge 1 ] && [ "$changes" -le "$most" ] || fail "the title changed $changes times in $elapsed_ms ms"
end_editor
echo "PASS: window grabs match the headless frames at every size and in full screen; F11, F12, Alt+Enter, undo, the message hold and the remembered window work"
