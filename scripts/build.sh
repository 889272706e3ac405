#!/usr/bin/env bash
# Installs what is missing, then configures and builds Velto.
# VELTO_BUILD_DIR (default build/) and VELTO_BUILD_TYPE (default RelWithDebInfo) choose the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${VELTO_BUILD_DIR:-build}
# Let clones in other folders (CI's fresh checkout) reuse the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${VELTO_BUILD_TYPE:-RelWithDebInfo} "$@"
# VELTO_BUILD_TARGETS narrows the build to the named targets (space separated).
read -r -a targets <<< "${VELTO_BUILD_TARGETS:-}"
cmake --build "$build_dir" ${targets[@]/#/--target=}
