#!/usr/bin/env bash
# The floors hold: no header or source includes a floor above its own, and the build's
# include scopes make such an include a compile error rather than a convention.
#   check-floors.sh SOURCE_DIR BUILD_DIR CXX
set -euo pipefail
src=${1:?usage: check-floors.sh SOURCE_DIR BUILD_DIR CXX}
build=${2:?}
cxx=${3:?}
failed=0

# What the tree says: each pattern is an include that may not appear under the folders.
forbid() {  # forbid INCLUDE_PREFIX FOLDER...
  local prefix=$1; shift
  local found
  found=$(cd "$src" && grep -rn --include='*.h' --include='*.cpp' "#include \"$prefix" "$@" || true)
  if [ -n "$found" ]; then
    echo "includes of $prefix under $*:"; echo "$found"; failed=1
  fi
}
forbid app/ platform render scenes audio resources datagen
forbid scenes/ platform render audio resources datagen
forbid render/ platform audio resources datagen
forbid tools/ platform render scenes audio resources app datagen
forbid platform/d3dx/ platform/d3d8 platform/win32 platform/fonts platform/diagnostics platform/sound
forbid platform/d3d8/ platform/win32 platform/fonts platform/diagnostics platform/sound

# What the compiler says: in the device's scope its own floor is found and render/ is not.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scope="$build/include-scopes/qo_d3d8"
echo '#include "platform/d3d8/d3d8types.h"' > "$work/own_floor.cpp"
echo '#include "render/assets.h"' > "$work/upward.cpp"
if ! "$cxx" -std=c++20 -fsyntax-only -I "$scope" "$work/own_floor.cpp"; then
  echo "the device's own floor is not on its include path"; failed=1
fi
if "$cxx" -std=c++20 -fsyntax-only -I "$scope" "$work/upward.cpp" 2> "$work/upward.log"; then
  echo "an include of render/ compiled in the device's scope"; failed=1
elif ! grep -q 'render/assets.h: No such file' "$work/upward.log"; then
  echo "the upward include failed for another reason:"; cat "$work/upward.log"; failed=1
fi
[ $failed -eq 0 ] && echo "floors: every include points down"
exit $failed
