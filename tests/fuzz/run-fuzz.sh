#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer and sanitizers into a temporary folder and
# fuzzes it for a while, starting from its seeds.
#   run-fuzz.sh SOURCE_DIR TARGET [SECONDS] [ARTIFACT_DIR] [-- LIBFUZZER_OPTIONS...]
# TARGET: xfile (the .X reader, from memory and from files), jpeg (decode, colour key, mip
# chain) or mp3 (decoder, rate conversion, the capture's span). Seeds: the hand-made ones
# and fixtures of the target, and the shared corpus of real files when it is present.
# Inputs that crash, leak or hang are copied to ARTIFACT_DIR (default: the current folder).
# Exits 77 (skipped) when clang's fuzzer runtime is missing.
set -euo pipefail

src=${1:?usage: run-fuzz.sh SOURCE_DIR TARGET [SECONDS] [ARTIFACT_DIR] [-- OPTIONS]}
target=${2:?usage: run-fuzz.sh SOURCE_DIR TARGET [SECONDS] [ARTIFACT_DIR] [-- OPTIONS]}
seconds=${3:-60}
artifacts=${4:-$PWD}
shift $(($# < 4 ? $# : 4))
[ "${1:-}" = "--" ] && shift
extra=("$@")
here="$src/tests/fuzz"
shared="$src/../shared/corpus"

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found; skipping the fuzz run" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/seeds" "$work/corpus"

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I "$src")
options=(-max_len=65536)
case "$target" in
  xfile)
    sources=("$src/platform/d3dx/xfile_reader.cpp" "$src"/platform/d3dx/xfile/*.cpp
             "$src/platform/d3d8/matrix.cpp" "$src/platform/win32/bounded_file.cpp")
    libs=(-lz)
    cp "$here"/xfile_seeds/* "$work/seeds/"
    options+=(-dict="$here/xfile.dict")
    ;;
  jpeg)
    sources=("$src/platform/d3dx/jpeg_decoder.cpp" "$src/platform/d3dx/color_key.cpp"
             "$src/platform/d3dx/mip_chain.cpp")
    libs=(-ljpeg)
    cp "$src"/tests/fixtures/jpeg/*.jpg "$src"/tests/fixtures/scenes/*.jpg "$work/seeds/"
    [ -d "$shared/jpeg" ] && cp "$shared"/jpeg/*.jpg "$work/seeds/"
    ;;
  mp3)
    sources=("$src/platform/sound/mp3_decoder.cpp" "$src/platform/sound/transcoder.cpp"
             "$src/platform/win32/bounded_file.cpp" "$src/tools/audio_span.cpp" "$src/tools/file_writer.cpp")
    read -r -a sdl <<<"$(pkg-config --cflags --libs sdl2)"
    libs=(-lmpg123 "${sdl[@]}")
    cp "$src"/tests/fixtures/mp3/*.mp3 "$work/seeds/"
    [ -d "$shared/mp3" ] && cp "$shared"/mp3/*.mp3 "$work/seeds/"
    ;;
  *)
    echo "unknown fuzz target '$target'" >&2
    exit 2
    ;;
esac

if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer - -o "$work/probe" 2>/dev/null; then
  echo "clang's libFuzzer runtime is missing (libclang-rt-dev); skipping the fuzz run" >&2
  exit 77
fi

echo "building the $target fuzzer..." >&2
clang++ "${flags[@]}" "${sources[@]}" "$here/${target}_fuzzer.cpp" "${libs[@]}" -o "$work/fuzzer"

if [ "$target" = xfile ]; then
  # Every fixture once under the sanitizers first, the deeply nested and oversized ones too.
  fixtures=("$src"/tests/fixtures/xfile/*.x "$src"/tests/fixtures/xfile/broken/*.x)
  if ! "$work/fuzzer" -rss_limit_mb=2048 "${fixtures[@]}" >"$work/fixtures.log" 2>&1; then
    tail -n 60 "$work/fixtures.log" >&2
    echo "a fixture fails under the sanitizers" >&2
    exit 1
  fi
  echo "ran ${#fixtures[@]} fixtures under the sanitizers" >&2
fi

# New inputs go to the temporary corpus; the seed folder is only read.
set +e
"$work/fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
  -print_final_stats=1 -artifact_prefix="$work/" "${extra[@]}" "$work/corpus" "$work/seeds" \
  >"$work/log" 2>&1
status=$?
set -e
grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" \
  "$work/log" || true
if [ "$status" -ne 0 ]; then
  echo "the fuzzer found a problem (exit $status); the end of its log:" >&2
  tail -n 80 "$work/log" >&2
  mkdir -p "$artifacts"
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*; do
    [ -e "$artifact" ] || continue
    cp "$artifact" "$artifacts/"
    echo "kept $artifacts/$(basename "$artifact")" >&2
  done
  exit 1
fi
