#!/usr/bin/env bash
# Without any display the demo does not play unseen: it says so in one line, ends with a
# non-zero code within a second, and starts no music.
#   no_display.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
started=$(date +%s.%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  timeout 10 "$program" >"$work/stdout" 2>"$work/stderr"
code=$?
seconds=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
[ "$code" != 0 ] && [ "$code" != 124 ] || fail "exit code $code"
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "not one line on stderr: $(cat "$work/stderr")"
grep -q '^quiet-orchard: no display: set DISPLAY or WAYLAND_DISPLAY$' "$work/stderr" ||
  fail "unexpected words: $(cat "$work/stderr")"
[ ! -e "$work/audio.raw" ] || fail "music was started"
awk -v t="$seconds" 'BEGIN { exit !(t < 1.0) }' || fail "took $seconds s"
echo "no display: one line, exit code $code, $seconds s"
