#!/usr/bin/env bash
# Installs what is missing, builds, starts the local backend with a demo account, and runs Velto
# against it. Set SUPABASE_URL and SUPABASE_ANON_KEY to run against another backend instead.
set -euo pipefail
cd "$(dirname "$0")/.."
VELTO_BUILD_TARGETS="velto velto-localbackend" bash scripts/build.sh -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_BENCHMARKS=OFF
build_dir=${VELTO_BUILD_DIR:-build}

if [ -z "${SUPABASE_URL:-}" ]; then
    # Fresh keys for every run: the local backend has no built-in secrets.
    export VELTO_LOCALBACKEND_ANON_KEY=${VELTO_LOCALBACKEND_ANON_KEY:-$(head -c 24 /dev/urandom | base64 | tr -d '/+=')}
    export VELTO_LOCALBACKEND_JWT_SECRET=${VELTO_LOCALBACKEND_JWT_SECRET:-$(head -c 48 /dev/urandom | base64 | tr -d '/+=')}
    port=${VELTO_LOCALBACKEND_PORT:-54321}
    # The backend keeps its data in memory and prints the demo account's fresh password.
    demo_args=(--demo --demo-email "${VELTO_DEMO_EMAIL:-demo@velto.local}")
    [ -z "${VELTO_DEMO_PASSWORD:-}" ] || demo_args+=(--demo-password "$VELTO_DEMO_PASSWORD")
    "$build_dir/tools/localbackend/velto-localbackend" --port "$port" --data :memory: "${demo_args[@]}" &
    backend_pid=$!
    trap 'kill "$backend_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
        sleep 0.1
    done
    export SUPABASE_URL="http://127.0.0.1:$port"
    export SUPABASE_ANON_KEY="$VELTO_LOCALBACKEND_ANON_KEY"
fi

"$build_dir/src/app/velto" "$@"
