#!/usr/bin/env bash
# Configures and builds Velto into build/ (Release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${VELTO_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${VELTO_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build_dir"
