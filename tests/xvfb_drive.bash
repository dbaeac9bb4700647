# A desktop under Xvfb and the real editor window driven with xdotool: sourced by the
# window tests once they have set editor, work, compare_tool and fail().
# start_editor [ARGS] starts it in $work/window and finds its titled window
# ($wid, $editor_pid); compare NAME grabs the window until it shows the
# headless shot $work/headless/NAME.png.
wid=""
start_editor() {
  ( cd "$work/window" && exec timeout -k 5 120 "$editor" "$@" ) >>"$work/window.out" 2>&1 &
  editor_pid=$!
  wid=""
  for _ in $(seq 300); do
    # The titled window: the first one SDL makes may be replaced for the renderer.
    wid="$(timeout 10 xdotool search --name '^Pose editor - pose' 2>/dev/null | head -n1)"
    [ -n "$wid" ] && break
    kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended early"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window appeared"
  timeout 10 xdotool windowactivate --sync "$wid" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$wid"
  sleep 0.5
}
# End then Enter; with joint turns not saved the exit entry asks first, and
# Enter again quits.
end_editor() {
  send End Return
  for _ in $(seq 10); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor_pid" 2>/dev/null && send Return
  for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor_pid" 2>/dev/null && fail "End then Enter did not end the program"
  wait "$editor_pid"
  local status=$?
  editor_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}
send() { timeout 30 xdotool key --delay 80 "$@"; }
size_of() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
grab() { timeout 30 xwd -silent -id "$wid" >"$work/$1.xwd" || fail "xwd could not grab the window"; }
# compare NAME [options]: grab the window until it shows the headless shot NAME
# (a busy machine may take a while to deliver the keys and present the frame).
compare() {
  local name="$1"; shift
  for _ in $(seq 60); do
    sleep 0.25
    grab "$name"
    "$compare_tool" "$work/$name.xwd" "$work/headless/$name.png" "$@" >"$work/compare.log" 2>&1 \
      && { echo "$name: $(head -n1 "$work/compare.log")"; return 0; }
  done
  cat "$work/compare.log"
  fail "the window does not show the headless frame $name"
}
resize() {
  timeout 10 xdotool windowsize --sync "$wid" "$1" "$2" 2>/dev/null || timeout 10 xdotool windowsize "$wid" "$1" "$2"
  for _ in $(seq 50); do [ "$(size_of)" = "$1x$2" ] && return 0; sleep 0.1; done
  fail "the window did not take the size $1x$2 (it is $(size_of))"
}
fullscreen() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
wait_fullscreen() {  # wait_fullscreen yes|no
  for _ in $(seq 50); do
    if fullscreen; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
    sleep 0.1
  done
  fail "full screen should be $1"
}
# start_desktop WIDTHxHEIGHTxDEPTH: Xvfb with openbox on a free display ($xvfb_pid, $wm_pid).
start_desktop() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  # The remembered window goes to a folder of the test, not the user's.
  export XDG_DATA_HOME="$work/data-home"
  # Only once openbox runs its start-up command is it ready to map windows: a
  # window made earlier may never be mapped, and SDL waits for that for ever.
  openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do [ -f "$work/wm-ready" ] && break; sleep 0.1; done
  [ -f "$work/wm-ready" ] || fail "openbox did not start: $(cat "$work/openbox.log")"
}
