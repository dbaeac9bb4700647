#!/usr/bin/env bash
# The information panel, the mouse, nudges, reset view, saves taken back, the
# close question and the playback pace in the real window, under Xvfb at
# 1920 x 1080 with openbox, driven by real X events (xdotool). The frame is
# compared with the headless frame after the key sequence each action stands
# for (xwd-compare leaves the panel out and reports a hash of it); files are
# compared byte for byte.
# Usage: xvfb_panel.sh <pose-editor> <data dir> <build dir>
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

work="$(mktemp -d "$build/xvfb-panel.XXXXXX")"
xvfb_pid="" wm_pid="" editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/window.out" ] && sed 's/^/  editor: /' "$work/window.out"; exit 1; }

start_desktop 1920x1080x24

mkdir -p "$work/window" "$work/headless"
for d in window headless; do cp "$data"/*.DAT "$data"/*.FNT "$data"/*.SEQ "$work/$d/" 2>/dev/null; done

# The keys each window action stands for, headless, with a shot wherever the window is grabbed.
( cd "$work/headless" && timeout -k 5 60 "$editor" --headless --keys <(echo '
    shot:start.png
    Down Down Down Down Down Enter shot:prompt.png "punch1" shot:typing.png Enter shot:saved.png
    Ctrl+Z Ctrl+Y Ctrl+Z
    Down Down Down Down Down Down Down Down shot:on-joint.png
    Enter "-5" Enter shot:nudged.png Enter "15" Enter shot:nudged-ctrl.png
    Up Up Up Up Up Up Up Up Up Up Up shot:clicked.png Enter shot:double.png
    Down Down Down Down Down Down Down Down Down Down Down Down shot:wheeled.png
    rdrag:100,100:125,80:2 shot:orbited.png
    F5 shot:reset.png
    End Enter') ) \
  || fail "headless run failed"

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# panel_hash NAME: the panel's hash in the last comparison of NAME.
panel_hash() { grep -o 'hash [0-9a-f]*' "$work/$1.log" | cut -d' ' -f2; }
compare_named() {  # like compare, and keeps the report as NAME.log
  compare "$@"
  cp "$work/compare.log" "$work/$1.log"
}
# at FX FY: the window's own coordinates of a frame pixel, for the layout of its size now.
at() { read -r w h < <(size_of | tr x ' '); "$compare_tool" --where "$w" "$h" "$1" "$2" ${3:-}; }

start_editor
echo "window $(size_of) on a 1920 x 1080 desktop"
compare_named start
[ "$(grep -o '[0-9]* text pixels' "$work/start.log" | cut -d' ' -f1)" -gt 2000 ] || fail "the panel shows no text: $(cat "$work/start.log")"

# The prompt and the typed line: the frame as headless (text running into the
# menu as designed), the panel changed by the typing.
send Down Down Down Down Down Return
compare_named prompt
send p u n c h 1
compare_named typing
[ "$(panel_hash prompt)" != "$(panel_hash typing)" ] || fail "the panel did not change while typing"
cp "$work/window/POSE_NEW.DAT" "$work/library-before"
send Return
compare saved
cp "$work/window/POSE_NEW.DAT" "$work/library-saved"
[ "$(stat -c %s "$work/library-saved")" -gt "$(stat -c %s "$work/library-before")" ] || fail "the save wrote nothing"

# The save taken back, made again, and refused once the file changed behind the editor's back.
send ctrl+z
sleep 0.5
cmp -s "$work/window/POSE_NEW.DAT" "$work/library-before" || fail "Ctrl+Z did not put the library back"
send ctrl+y
sleep 0.5
cmp -s "$work/window/POSE_NEW.DAT" "$work/library-saved" || fail "Ctrl+Y did not write the save again"
printf 'x' >>"$work/window/POSE_NEW.DAT"
cp "$work/window/POSE_NEW.DAT" "$work/library-changed"
send ctrl+z
sleep 0.5
cmp -s "$work/window/POSE_NEW.DAT" "$work/library-changed" || fail "Ctrl+Z wrote over a library another program changed"
echo "save taken back, made again, refused after an outside change"

# Nudges on a joint entry: the typed turns.
send Down Down Down Down Down Down Down Down
compare on-joint
send Left
compare nudged
send ctrl+Right
compare nudged-ctrl

# The mouse: a click on the top row moves the cursor there, a second click runs
# it (zoom out); the wheel over the menu moves the cursor; a right drag orbits
# by its travel in degrees, with the cursor left where it was.
click_at() { read -r x y < <(at "$1" "$2"); timeout 10 xdotool mousemove --window "$wid" "$x" "$y" click 1; }
# drag_at BUTTON X0 Y0 X1 Y1 X2 Y2: held from the first frame pixel through the second to the third.
drag_at() {
  local x0 y0 x1 y1 x2 y2
  read -r x0 y0 < <(at "$2" "$3")
  read -r x1 y1 < <(at "$4" "$5")
  read -r x2 y2 < <(at "$6" "$7")
  timeout 10 xdotool mousemove --window "$wid" "$x0" "$y0" mousedown "$1" sleep 0.2 mousemove --window "$wid" "$x1" "$y1" \
    sleep 0.2 mousemove --window "$wid" "$x2" "$y2" sleep 0.2 mouseup "$1"
}
click_at 250 12
compare clicked
click_at 250 12
compare double
read -r x y < <(at 250 100)
timeout 10 xdotool mousemove --window "$wid" "$x" "$y" click --repeat 12 --delay 60 5
compare wheeled
drag_at 3 100 100 112 90 125 80
timeout 10 xdotool mousemove 5 5  # away: the outline of the part under the pointer is drawn over the frame
compare orbited
# Reset view, in every layout: the panel hidden and shown, full screen, a tall window.
send F5
compare_named reset
send F2
compare reset --no-panel
send F2
compare reset
send F11
wait_fullscreen yes
compare_named reset
echo "full screen: $(grep panel "$work/reset.log")"
send F11
wait_fullscreen no
resize 700 1000
compare_named reset
grep -q "panel 700x" "$work/reset.log" || fail "a tall window has no panel under the frame: $(cat "$work/reset.log")"
echo "tall window: $(grep panel "$work/reset.log")"
# A small window: the frame keeps 1:1 and the panel gives way; F2 brings it
# back beside the frame at 1:1, never over it.
resize 400 300
compare_named reset
grep -q "^panel" "$work/reset.log" && fail "a 400 x 300 window gives the panel room: $(cat "$work/reset.log")"
send F2
compare_named reset --panel-asked
grep -q "panel 80x300" "$work/reset.log" || fail "F2 in a small window: $(cat "$work/reset.log")"
echo "small window: the frame alone, then F2: $(grep panel "$work/reset.log")"
resize 700 1000

# Closing with unsaved turns asks first; closing again quits with status 0.
before="$(panel_hash reset)"
# Alt+F4 goes to the focused editor through the server, not to its window id:
# an xdotool aimed at a window that closes under it dies between the key's
# press and release, and leaves Alt held for every key typed after it.
timeout 10 xdotool key alt+F4
sleep 1
kill -0 "$editor_pid" 2>/dev/null || fail "the first close quit with unsaved turns"
compare_named reset
[ "$(panel_hash reset)" != "$before" ] || fail "the close question is not in the panel"
timeout 10 xdotool key alt+F4
for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the second close did not quit"
wait "$editor_pid"
status=$?
editor_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after the second close"
echo "close question: asked once, the second close quit"

# Gestures act at once, as their tokens do headless: a notch of the wheel
# over the body zooms about the pointer; a press on the left forearm picks
# l_elbow and a drag turns it, kept on release as the typed turn (Home takes
# the cursor, and so the outline over the frame, off the joints). Esc at the
# pose-name prompt saves nothing.
( cd "$work/headless" && timeout -k 5 60 "$editor" --headless --interactive --keys <(echo '
    wheel:-1@60,40 shot:zoomed.png drag:100,60:130,60:3 Home shot:dragged.png
    Down Down Down Down Down Enter "x" Esc shot:cancelled.png') ) \
  || fail "headless run of the gestures failed"
start_editor
read -r x y < <(at 60 40)
timeout 10 xdotool mousemove --window "$wid" "$x" "$y" click 4
compare zoomed
drag_at 1 100 60 115 60 130 60
timeout 10 xdotool mousemove 5 5
send Home
compare dragged
cp "$work/window/POSE_NEW.DAT" "$work/library-before-esc"
send Down Down Down Down Down Return x Escape
compare cancelled
cmp -s "$work/window/POSE_NEW.DAT" "$work/library-before-esc" || fail "Esc at the pose-name prompt wrote the library"
end_editor
echo "gestures at once: zoom about the pointer, a live drag kept as the typed turn, Esc saving nothing"

# Playback at its default pace, 10 poses a second: over 2 s the title names
# the pose shown; it changes a few times a second, never at the retrace's 70.
start_editor
send Down Down Down Down Down Down Down Down Down Return W A L K period S E Q Return Up Up Return
# Measured once the playback runs (the title leaves pose 000 of the start).
for _ in $(seq 100); do xprop -id "$wid" _NET_WM_NAME | grep -q 'pose 000 default' || break; sleep 0.1; done
changes=0 last="" begin="$(date +%s%N)"
for _ in $(seq 100); do
  title="$(xprop -id "$wid" _NET_WM_NAME)"
  [ -n "$last" ] && [ "$title" != "$last" ] && changes=$((changes + 1))
  last="$title"
  sleep 0.01
done
elapsed_ms=$((($(date +%s%N) - begin) / 1000000))
send Escape
most=$((elapsed_ms * 10 / 1000 * 3 / 2 + 2))
echo "playback at the default pace: the title changed $changes times in $elapsed_ms ms (at most $most allowed)"
[ "$changes" -ge 3 ] && [ "$changes" -le "$most" ] || fail "the title changed $changes times in $elapsed_ms ms"
end_editor
echo "PASS: the panel beside and under the frame, the mouse, nudges, reset view, saves taken back, the close question and the playback pace"
