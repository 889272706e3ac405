#!/usr/bin/env bash
# Runs the randomized two-device sync test over many seeds, in shards side by side, and keeps the log
# of every shard that failed. Usage: scripts/two-device-seeds.sh [first seed] [seeds] [shards at once]
# (1, 10000 and twice the cores by default: a seed spends most of its time waiting for the program's
# own timers). VELTO_BUILD_DIR names the test build (build-test); logs go to VELTO_SEED_LOGS
# (two-device-seeds/ in the build folder); VELTO_SEED_NICE runs the shards at that niceness, on a
# machine shared with other work. Exits non-zero when a seed failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELTO_BUILD_DIR:-build-test}
program=$build_dir/tests/timer/tst_twodevicesync
[ -x "$program" ] || { echo "two-device-seeds: $program is not built" >&2; exit 2; }
first=${1:-1}
count=${2:-10000}
jobs=${3:-$(($(nproc) * 2))}
shard=50
logs=${VELTO_SEED_LOGS:-$build_dir/two-device-seeds}
rm -rf "$logs"
mkdir -p "$logs"
program=$(realpath "$program")
logs=$(realpath "$logs")

run_shard() {
    local start=$1 size=$2 state
    state=$(mktemp -d)
    local log=$logs/seeds-$start.txt
    local ok=0
    QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_LOGGING_RULES='*.debug=false' \
        XDG_STATE_HOME=$state QTEST_FUNCTION_TIMEOUT=3600000 VELTO_TWO_DEVICE_LOG=1 \
        VELTO_TWO_DEVICE_FIRST=$start VELTO_TWO_DEVICE_SEEDS=$size \
        nice -n "${VELTO_SEED_NICE:-0}" "$program" devicesAndServerConverge >"$log" 2>&1 || ok=$?
    # Seeds, not shards: a shard with one failed seed still passed the others.
    grep -a -c '^PASS   : TwoDeviceSyncTest::devicesAndServerConverge' "$log" >"$log.passed" || true
    if [ "$ok" = 0 ]; then rm -f "$log"; fi
    rm -rf "$state"
}
export -f run_shard
export program logs

started=$(date +%s)
last=$((first + count - 1))
for ((start = first; start <= last; start += shard)); do
    echo "$start $((last - start + 1 < shard ? last - start + 1 : shard))"
done | xargs -P "$jobs" -L 1 bash -c 'run_shard "$0" "$1"'
passed=$(cat "$logs"/*.passed 2>/dev/null | awk '{ n += $1 } END { print n + 0 }')
failed_logs=$(find "$logs" -name 'seeds-*.txt' | sort)
echo "$passed of $count seeds passed in $(( ($(date +%s) - started) / 60 )) min, $jobs shards at once"
if [ -n "$failed_logs" ]; then
    grep -a -h 'replay with' $failed_logs || true
    # Each broken rule with the number of seeds that broke it.
    grep -a -h -E '^FAIL!|^  ✗ ' $failed_logs | awk '
        /^FAIL!/ { delete seen; next }
        { rule = $0; sub(/^  ✗ /, "", rule); sub(/: .*/, "", rule); if (!(rule in seen)) { seen[rule] = 1; n[rule]++ } }
        END { for (r in n) printf "  %d seeds broke \"%s\"\n", n[r], r }' | sort -rn || true
    echo "logs of the failed shards: $failed_logs"
    exit 1
fi
