#!/usr/bin/env bash
# Installs what is missing, then configures and builds Velto.
# VELTO_BUILD_DIR (default build/) and VELTO_BUILD_TYPE (default RelWithDebInfo) choose the build.
# VELTO_FAIL_ON_WARNINGS=1 (the test command sets it, so CI does) fails the build when the compiler or
# the linker printed a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${VELTO_BUILD_DIR:-build}
# Let clones in other folders (CI's fresh checkout) reuse the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${VELTO_BUILD_TYPE:-RelWithDebInfo} "$@"
# VELTO_BUILD_TARGETS narrows the build to the named targets (space separated).
read -r -a targets <<< "${VELTO_BUILD_TARGETS:-}"
if [ "${VELTO_FAIL_ON_WARNINGS:-0}" != 1 ]; then
    exec cmake --build "$build_dir" ${targets[@]/#/--target=}
fi

# The compiler cache replays a cached compile's warnings, so a fresh build folder shows every warning
# whether or not the objects came from the cache.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
cmake --build "$build_dir" ${targets[@]/#/--target=} 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
if grep -q ': warning: ' "$log"; then
    echo
    echo "The build printed warnings; it must be free of them:"
    grep ': warning: ' "$log" | sort -u
    # An unchanged source is not compiled again, so the next build would not print its warning:
    # touch the sources of this tree that warned, so it does.
    grep -o '^[^ :]*\.\(cpp\|h\)' "$log" | sort -u | while read -r file; do
        case $file in
            "$PWD"/*) [ -f "$file" ] && touch "$file" ;;
            /*) ;;
            *) [ -f "$file" ] && touch "$file" ;;
        esac
    done
    exit 1
fi
