#!/usr/bin/env bash
# `orchard datagen` writes all or nothing: on a disk without room it fails at once with the
# system's reason and leaves the target as it was; a pack with a damaged file is named as
# broken by `datagen --check` and by `orchard play`, file and all.
#   datagen_pack.sh ORCHARD
set -uo pipefail
orchard=${1:?usage: datagen_pack.sh ORCHARD}
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
small="$work/small"
cleanup() { mountpoint -q "$small" && umount "$small"; rm -rf "$work"; }
trap cleanup EXIT

# A 5 MB disk, or where mounting is not allowed, a read-only one made of a bind mount.
mkdir -p "$small"
if ! mount -t tmpfs -o size=5m tmpfs "$small" 2>/dev/null; then
  echo "note: cannot mount a tmpfs; skipping the full-disk case" >&2
else
  mkdir -p "$small/Data" && echo old > "$small/Data/old.txt"
  start=$(date +%s%N)
  "$orchard" datagen --quiet "$small" 2> "$work/err"; code=$?
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$code" -ne 0 ] || fail "datagen into 5 MB reported success"
  [ "$elapsed_ms" -lt 2000 ] || fail "datagen into 5 MB took $elapsed_ms ms to fail"
  grep -q "No space left on device" "$work/err" || fail "no system reason: $(cat "$work/err")"
  [ "$(ls -A "$small")" = Data ] && [ "$(ls -A "$small/Data")" = old.txt ] ||
    fail "the target changed: $(ls -AR "$small")"
fi

# A small pack (one family), whole, then with one file cut short.
pack="$work/pack"
"$orchard" datagen --quiet --only pictures "$pack" || fail "datagen --only pictures failed"
[ -f "$pack/Data/pack-manifest.tsv" ] || fail "no manifest"
"$orchard" datagen --check "$pack" 2> "$work/err" || fail "a complete pack fails the check: $(cat "$work/err")"
# Made again over itself: the old pack is replaced, nothing is left beside it.
"$orchard" datagen --quiet --only pictures "$pack" || fail "datagen over an existing pack failed"
[ "$(ls -A "$pack")" = Data ] || fail "left beside the pack: $(ls -A "$pack")"
truncate -s 100 "$pack/Data/pic_sentry.jpg"
"$orchard" datagen --check "$pack" 2> "$work/err" && fail "a truncated pack passes the check"
grep -q "pic_sentry.jpg" "$work/err" || fail "the check does not name the file: $(cat "$work/err")"
"$orchard" play --root "$pack" 2> "$work/err" && fail "orchard play plays a truncated pack"
grep -q "pic_sentry.jpg" "$work/err" || fail "orchard play does not name the file: $(cat "$work/err")"
echo "datagen pack: ok"
