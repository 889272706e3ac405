#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The test build has its own folder, without debug info: it is several times smaller and faster to link.
set -euo pipefail
cd "$(dirname "$0")/.."
export VELTO_BUILD_DIR=${VELTO_BUILD_DIR:-build-test}
VELTO_FAIL_ON_WARNINGS=1 VELTO_BUILD_TYPE=Test bash scripts/build.sh -DCMAKE_CXX_FLAGS_TEST="-O1"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
ctest --test-dir "$VELTO_BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 300
