#!/usr/bin/env bash
# The orchard tool's command line: help, unknown commands, bad arguments, and results it
# cannot write.
set -u
orchard=$1
. "$(dirname "$0")/lib.sh"

"$orchard" --help | grep -q '^  trace ' || fail "orchard --help does not list trace"
"$orchard" trace --help | grep -q -- '--root DIR' || fail "orchard trace --help does not explain --root"

expect_usage_error() {
  local err
  err=$("$orchard" "$@" 2>&1 >/dev/null); local code=$?
  [ "$code" = 2 ] || fail "orchard $* exited $code, not 2"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "orchard $*: error is not one line: $err"
}
expect_usage_error frobnicate
expect_usage_error trace
expect_usage_error trace --bogus 1
expect_usage_error trace 12abc
expect_usage_error trace --root

# Negative times are times, and -- ends the options.
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
"$orchard" trace --root "$work" -- -1 >"$work/a" 2>/dev/null || fail "trace -- -1 failed"
"$orchard" trace --root "$work" -1 >"$work/b" 2>/dev/null || fail "trace -1 failed"
cmp -s "$work/a" "$work/b" || fail "trace -1 and trace -- -1 differ"
grep -q '"op":"Frame","t":-1' "$work/a" || fail "no frame line for t = -1"

# A result that cannot reach the standard output (here one open only for reading, as a full
# disk would refuse it) fails the command, and says why.
err=$("$orchard" trace --root "$work" -- 0 2>&1 1</dev/null); code=$?
[ "$code" = 1 ] || fail "trace into an unwritable output exited $code, not 1"
printf '%s\n' "$err" | grep -q '^orchard trace: cannot write the standard output: Bad file descriptor$' ||
  fail "trace into an unwritable output did not say why: $err"
"$orchard" frame --root "$work" --size 64x48 -o "$work/no/such/f.png" 0 >/dev/null 2>"$work/err"
[ $? = 1 ] || fail "frame into a missing folder did not fail"
grep -qx "orchard frame: cannot write $work/no/such/f.png: No such file or directory" "$work/err" ||
  fail "frame into a missing folder did not say why: $(cat "$work/err")"

# bench --per-frame: a header, then a line per timed frame, at the frames' demo times.
"$orchard" bench --root "$work" --size 64x48 --frames 3 --per-frame "$work/frames.tsv" >"$work/bench.json" 2>/dev/null ||
  fail "bench --per-frame failed"
grep -q '"frames":3,' "$work/bench.json" || fail "bench did not time 3 frames: $(cat "$work/bench.json")"
[ "$(head -n 1 "$work/frames.tsv")" = "$(printf 'time_ms\tframe_ms\tstate_ms\tsubmit_ms\twait_ms\tdraws\ttriangles')" ] ||
  fail "bench --per-frame header: $(head -n 1 "$work/frames.tsv")"
[ "$(tail -n +2 "$work/frames.tsv" | cut -f 1 | tr '\n' ' ')" = "0 98000 196000 " ] ||
  fail "bench --per-frame times: $(cat "$work/frames.tsv")"
"$orchard" bench --root "$work" --size 64x48 --frames 3 --per-frame "$work/no/such/f.tsv" >/dev/null 2>"$work/err"
[ $? = 1 ] || fail "bench --per-frame into a missing folder did not fail"
grep -qx "orchard bench: cannot write $work/no/such/f.tsv: No such file or directory" "$work/err" ||
  fail "bench --per-frame into a missing folder did not say why: $(cat "$work/err")"
echo "orchard command line: ok"
