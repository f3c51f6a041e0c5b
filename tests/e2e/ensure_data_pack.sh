#!/usr/bin/env bash
# The build tree's data pack, made when it is missing, broken or made by other generator
# sources, for the test programs that read it in-process.
set -u
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/data_pack.sh"
ensure_data_pack "$1" "$2" || fail "orchard datagen failed"
