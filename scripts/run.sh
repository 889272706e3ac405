#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velto.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${VELTO_BUILD_DIR:-build}
exec "$build_dir/src/app/velto" "$@"
