#!/usr/bin/env bash
# Full screen on any display: the settings dialog's full-screen choices, each on an X
# server that lacks the mode (1280 x 1024 offers only its own size) and on one whose size is
# exactly the mode. Either way the demo covers the screen from (0,0), shows the scene in a
# 4:3 picture (black bars where the screen's shape differs), counts its frames in the title
# and ends with ESC and exit code 0.
#   fullscreen.sh PROGRAM ORCHARD FIXTURE_MP3 CACHE
set -u
program=$1
orchard=$2
fixture=$3
cache=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/data_pack.sh"
ensure_data_pack "$orchard" "$cache" || fail "orchard datagen failed"

work=$(mktemp -d)
server=
pid=
trap '{ kill -9 $pid; kill $server; wait; } 2>/dev/null; rm -rf "$work"' EXIT
demo_root "$work/root" "$cache" "$fixture"
caption='^Quiet Orchard   by velmora   at Brackfest$'

# start_server WxH: an X server of that one size on a display of its own.
start_server() {
  start_x_server "$work" -screen 0 "$1x24"
  server=$X_SERVER
}

stop_server() {
  { kill "$server"; wait "$server"; } 2>/dev/null
  server=
}

# The settings dialog is up, or the program has ended without it.
dialog_or_ended() { window_named "$caption" || ! kill -0 "$1" 2>/dev/null; }

# run_case SCREEN CHOICE_Y MODE: the dialog's radio button at CHOICE_Y dialog units, START,
# then the checks on the full-screen demo.
run_case() {
  local screen=$1 choice_y=$2 mode=$3
  local sw=${screen%x*} sh=${screen#*x}
  start_server "$screen"
  # A program whose connection to a just-started X server failed says "no display" and ends
  # (this happens now and then under Xvfb); it is started again, twice at most.
  local attempt
  for attempt in 1 2 3; do
    (cd "$work/root" && exec env ORCHARD_TIMING=1 ORCHARD_MESSAGEBOX=stderr SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
      LIBGL_ALWAYS_SOFTWARE=1 "$program") 2>"$work/stderr" &
    pid=$!
    wait_for 20 dialog_or_ended "$pid"
    window_named "$caption" >/dev/null && break
    { kill -9 "$pid"; wait "$pid"; } 2>/dev/null
    [ "$attempt" = 3 ] && fail "$screen/$mode: no settings dialog: $(cat "$work/stderr")"
    echo "note: $screen/$mode: no settings dialog ($(tail -n 1 "$work/stderr")); starting the program again" >&2
  done
  local dialog X Y WIDTH HEIGHT SCREEN WINDOW
  dialog=$(window_named "$caption")
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --sync $((X + 2 + (WIDTH - 4) * 20 / 247)) $((Y + 2 + (HEIGHT - 4) * choice_y / 182)) click 1
  xdotool key Return
  wait_for 20 window_named '^ZR_Stage' || fail "$screen/$mode: no demo window: $(cat "$work/stderr")"
  local window
  window=$(window_named '^ZR_Stage')
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$sw,$sh" ] ||
    fail "$screen/$mode: the window is at $X,$Y size ${WIDTH}x$HEIGHT, not covering the screen"
  sleep 3
  # The 4:3 picture: the largest that fits, centred; outside it, bars.
  local pw=$sw ph=$sh
  if [ $((sw * 3)) -gt $((sh * 4)) ]; then pw=$((sh * 4 / 3)); else ph=$((sw * 3 / 4)); fi
  local left=$(((sw - pw) / 2)) top=$(((sh - ph) / 2))
  import -window root "$work/shot.png"
  local middle
  middle=$(pixel_of "$work/shot.png" $((sw / 2)) $((sh / 2)))
  [ -n "$middle" ] && [ "$middle" != "0,0,128" ] && [ "$middle" != "0,0,0" ] ||
    fail "$screen/$mode: the picture shows only the background ($middle)"
  if [ "$top" -gt 0 ]; then
    [ "$(pixel_of "$work/shot.png" $((sw / 2)) 1)" = "0,0,0" ] || fail "$screen/$mode: no bar above"
    [ "$(pixel_of "$work/shot.png" $((sw / 2)) $((sh - 2)))" = "0,0,0" ] || fail "$screen/$mode: no bar below"
  fi
  if [ "$left" -gt 0 ]; then
    [ "$(pixel_of "$work/shot.png" 1 $((sh / 2)))" = "0,0,0" ] || fail "$screen/$mode: no bar on the left"
    [ "$(pixel_of "$work/shot.png" $((sw - 2)) $((sh / 2)))" = "0,0,0" ] || fail "$screen/$mode: no bar on the right"
  fi
  xdotool getwindowname "$window" | grep -Eq '^ZR_Stage    FPS: [1-9][0-9]*$' ||
    fail "$screen/$mode: the title is \"$(xdotool getwindowname "$window")\""
  xdotool mousemove --sync $((sw / 2)) $((sh / 2))
  xdotool key Escape
  wait_exit "$pid" 15
  pid=
  [ "$EXIT_CODE" = 0 ] || fail "$screen/$mode: exit code $EXIT_CODE after ESC: $(cat "$work/stderr")"
  sed -n 's/^quiet-orchard: timing: /  /p' "$work/stderr"
  grep -q 'InitD3D failed' "$work/stderr" && fail "$screen/$mode: InitD3D failed"
  stop_server
  echo "$screen, full screen $mode: ok"
}

pixel_of() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n 1
}

# Radio buttons of the dialog, in dialog units from its top: 640 x 480 at 45, 800 x 600 at
# 60, 1024 x 768 at 75.
for case in "1280x1024 45 640x480" "1280x1024 60 800x600" "1280x1024 75 1024x768" \
            "640x480 45 640x480" "800x600 60 800x600" "1024x768 75 1024x768"; do
  run_case $case
done
echo "full screen: ok"
