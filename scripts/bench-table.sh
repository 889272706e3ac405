#!/usr/bin/env bash
# Runs the benchmarks of a build and prints the README's performance table from their own output:
# every benchmark prints its rows ("| work | Velto | bare | ratio | budget |") next to its details.
# Usage: scripts/bench-table.sh [build folder, default build] [benchmark names...]
# VELTO_BENCH_SECONDS sets the CPU benchmark's stretch per state (20 seconds by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
benches=("$@")
if ((${#benches[@]} == 0)); then
    benches=(bench_store bench_timer_startstop bench_taxonomymerge bench_timeentry_decode
        bench_ledgergrouping bench_tasklist bench_app_cpu bench_app_memory)
fi
rows=()
failed=()
for name in "${benches[@]}"; do
    program=$(find "$build_dir/bench" -type f -name "$name" -perm -u+x | head -n 1)
    [ -n "$program" ] || { echo "bench-table: $name is not built in $build_dir" >&2; exit 1; }
    echo "running $name…" >&2
    # A benchmark over its budget exits with 1 and still prints its rows.
    output=$("$program" 2>/dev/null) || failed+=("$name")
    grep -v '^| ' <<< "$output" | grep -i 'budget' >&2 || true
    while IFS= read -r line; do
        rows+=("$line")
    done < <(grep '^| ' <<< "$output" || true)
done
echo "| work | Velto | bare | ratio | budget |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
if ((${#failed[@]})); then
    echo "bench-table: over budget or failed: ${failed[*]}" >&2
    exit 1
fi
