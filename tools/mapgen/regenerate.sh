#!/usr/bin/env bash
# Builds the map generator and regenerates map tests into data/.
#   tools/mapgen/regenerate.sh            every test in tools/mapgen/maps
#   tools/mapgen/regenerate.sh PM EG      only these tests
# GEODATA (default ../shared/geodata beside the repository), BUILD (default /tmp/build-mapgen)
# and PREVIEW (a folder for pictures with the boxes drawn in) may be set in the environment.
# The flag pictures need the npm package flag-icons: it is installed into FLAGS_PREFIX
# (default /tmp/mapgen-flag-icons, outside the repository) when missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${BUILD:-/tmp/build-mapgen}"
geodata="${GEODATA:-$repo/../shared/geodata}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAPGEN_GEODATA="$geodata" >/dev/null
cmake --build "$build" >/dev/null
defs=()
if [ $# -eq 0 ]; then
  for f in "$here"/maps/*.json; do defs+=("$f"); done
else
  for code in "$@"; do defs+=("$here/maps/$code.json"); done
fi
extra=()
[ -n "${PREVIEW:-}" ] && extra=(--preview "$PREVIEW")
flags_prefix="${FLAGS_PREFIX:-/tmp/mapgen-flag-icons}"
flags="$flags_prefix/node_modules/flag-icons/flags/4x3"
if grep -l '"kind": "flags"' "${defs[@]}" >/dev/null 2>&1 && [ ! -d "$flags" ]; then
  mkdir -p "$flags_prefix"
  npm install --prefix "$flags_prefix" --no-audit --no-fund --ignore-scripts flag-icons@7.6.0 >/dev/null
fi
extra+=(--flags "$flags")
"$build/mapgen" --geodata "$geodata" --out "$repo/data" "${extra[@]}" "${defs[@]}"
