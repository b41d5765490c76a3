#!/usr/bin/env bash
# Builds the base-map tool and draws the maps without markers into data/.
# GEODATA (default ../shared/geodata beside the repository) and BUILD (default
# /tmp/build-basemaps) may be set in the environment.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${BUILD:-/tmp/build-basemaps}"
geodata="${GEODATA:-$repo/../shared/geodata}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
"$build/basemaps" --geodata "$geodata" --out "$repo/data" "$here/basemaps.json"
