#!/usr/bin/env bash
# A warning box of the real demo on an X server without core fonts (only the server's
# built-in "fixed" and "cursor", so SDL's own message box could not be drawn): with one
# texture missing from the data pack, the demo shows "ERROR" with the warning icon, the
# text and OK in front of its window, waits, goes on after Enter, and ends with ESC.
# A screenshot of the box and one of the whole screen are left in the artefact folder.
set -u
program=$1
orchard=$2
fixture=$3
cache=$4
artefacts=$5
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/data_pack.sh"

work=$(mktemp -d)
pid=
xvfb=
trap '{ kill -9 $pid; kill $xvfb; wait; } 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$artefacts"
ensure_data_pack "$orchard" "$cache" || fail "the data pack could not be made"

# Our own X server, with the built-in fonts only.
start_x_server "$work" -fp built-ins -screen 0 1280x1024x24
xvfb=$X_SERVER
[ -z "$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null)" ] ||
  fail "this X server has core fonts"
unset ORCHARD_MESSAGEBOX

demo_root "$work/root" "$cache" "$fixture" 2>/dev/null
rm "$work/root/Data/moench.jpg"
cd "$work/root"
"$program" 2>"$work/stderr" &
pid=$!
pass_settings_dialog_windowed || fail "no settings dialog: $(cat "$work/stderr")"

wait_for 60 window_named '^ERROR$' || fail "no warning box: $(cat "$work/stderr")"
box=$(window_named '^ERROR$')
eval "$(xdotool getwindowgeometry --shell "$box")"
BX=$X BY=$Y BW=$WIDTH BH=$HEIGHT
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the demo did not wait for the box"
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "${BW}x${BH}+${BX}+${BY}" +repage "$artefacts/message_box.png"
cp "$work/screen.png" "$artefacts/message_box_screen.png"

# box_pixel X Y: "r,g,b" of a pixel of the box's client area.
box_pixel() {
  convert "$artefacts/message_box.png" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n 1
}
is_yellow() { IFS=, read -r r g b <<<"$(box_pixel "$1" "$2")"; [ "$r" -gt 200 ] && [ "$g" -gt 160 ] && [ "$b" -lt 80 ]; }
is_dark() { IFS=, read -r r g b <<<"$(box_pixel "$1" "$2")"; [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ]; }
# dark_in X Y W H: how many dark pixels the rectangle holds.
dark_in() {
  convert "$artefacts/message_box.png" -crop "$3x$4+$1+$2" +repage -colorspace gray \
    -threshold 30% -negate -format '%[fx:round(mean*w*h)]' info:
}

# The icon: 32 x 32 at (11, 11), a yellow triangle with a black exclamation mark.
is_yellow 20 36 && is_yellow 33 36 || fail "no yellow triangle where the icon belongs"
is_dark 27 25 && is_dark 27 36 || fail "no exclamation mark on the icon"
# The text, right of the icon: one line ("Error loading Texture: Data\moench.jpg").
text_ink=$(dark_in 55 11 $((BW - 66)) 32)
[ "$text_ink" -gt 60 ] || fail "no text beside the icon ($text_ink dark pixels)"
# OK: 75 x 23, centred at the bottom, with the black frame of the default button.
ok_left=$(((BW - 75) / 2)) ok_top=$((BH - 11 - 23))
is_dark "$ok_left" $((ok_top + 11)) && is_dark $((ok_left + 74)) $((ok_top + 11)) ||
  fail "no default button frame at the bottom"
ok_ink=$(dark_in $((ok_left + 20)) $((ok_top + 5)) 35 13)
[ "$ok_ink" -gt 15 ] || fail "no OK on the button ($ok_ink dark pixels)"
window_named '^ZR_Stage' >/dev/null || fail "the demo window is gone while the box waits"
grep -q "^ERROR: " "$work/stderr" && fail "the warning went to stderr instead of the box: $(cat "$work/stderr")"

# Enter answers the box; the demo goes on and shows its frame rate.
xdotool mousemove --sync $((BX + BW / 2)) $((BY + BH / 2))
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
wait_for 5 sh -c "! xdotool search --onlyvisible --name '^ERROR\$'" || fail "Enter did not close the box"
demo_title() { xdotool search --name '^ZR_Stage    FPS: [1-9]' >/dev/null 2>&1; }
wait_for 20 demo_title || fail "the demo did not go on after the box: $(cat "$work/stderr")"
window_named '^ERROR$' >/dev/null && fail "a second box came up"

main=$(window_named '^ZR_Stage')
xdotool mousemove --sync 200 200
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key Escape
wait_exit "$pid" 15
pid=
[ "$EXIT_CODE" = 0 ] || fail "exit code after ESC: $EXIT_CODE: $(cat "$work/stderr")"
echo "message box: ok (screenshot: $artefacts/message_box.png)"
