#!/usr/bin/env bash
# Starts the local backend of the run command, with its data, keys and demo password kept in the
# user's data folder, or reuses the one already serving on its port. Does not build.
# Prints SUPABASE_URL=, SUPABASE_ANON_KEY=, VELTO_DEMO_EMAIL=, VELTO_DEMO_PASSWORD= lines and, when it
# started a backend, VELTO_LOCALBACKEND_PID=. The backend's own output (one-time codes) goes to stderr.
# VELTO_LOCALBACKEND_PORT (default 54321), VELTO_LOCALBACKEND_DATA_DIR, VELTO_LOCALBACKEND_MEMORY=1
# (start empty, keep nothing), VELTO_DEMO_EMAIL and VELTO_DEMO_PASSWORD change what it starts.
set -euo pipefail
cd "$(dirname "$0")/.."
backend="${VELTO_BUILD_DIR:-build}/tools/localbackend/velto-localbackend"
port=${VELTO_LOCALBACKEND_PORT:-54321}

demo_email=${VELTO_DEMO_EMAIL:-demo@velto.local}
args=(--port "$port" --demo --demo-email "$demo_email")
if [ "${VELTO_LOCALBACKEND_MEMORY:-}" = 1 ]; then
    # Fresh keys and password for a backend that keeps nothing.
    random() { head -c "$1" /dev/urandom | base64 | tr -d '/+='; }
    export VELTO_LOCALBACKEND_ANON_KEY=${VELTO_LOCALBACKEND_ANON_KEY:-$(random 24)}
    export VELTO_LOCALBACKEND_JWT_SECRET=${VELTO_LOCALBACKEND_JWT_SECRET:-$(random 48)}
    demo_password=${VELTO_DEMO_PASSWORD:-$(random 12)}
    args+=(--memory --demo-password "$demo_password")
    settings=$(printf 'SUPABASE_URL=http://127.0.0.1:%s\nSUPABASE_ANON_KEY=%s\nVELTO_DEMO_EMAIL=%s\nVELTO_DEMO_PASSWORD=%s' \
        "$port" "$VELTO_LOCALBACKEND_ANON_KEY" "$demo_email" "$demo_password")
else
    [ -z "${VELTO_DEMO_PASSWORD:-}" ] || args+=(--demo-password "$VELTO_DEMO_PASSWORD")
    [ -z "${VELTO_LOCALBACKEND_DATA_DIR:-}" ] || args+=(--data-dir "$VELTO_LOCALBACKEND_DATA_DIR")
    # Creates the folder and its keys on the first run; reads them on every later one.
    settings=$("$backend" --show "${args[@]}")
fi
anon_key=$(sed -n 's/^SUPABASE_ANON_KEY=//p' <<< "$settings")
url="http://127.0.0.1:$port"

port_taken() {
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

# Ours: a local backend that accepts this folder's anon key (no other server knows it).
ours() {
    local health
    health=$(curl -sf --max-time 2 -H "apikey: $anon_key" "$url/auth/v1/health" 2>/dev/null) || return 1
    [[ $health == *'"velto-localbackend"'* ]]
}

if port_taken; then
    if [ "${VELTO_LOCALBACKEND_MEMORY:-}" != 1 ] && ours; then
        echo "Reusing the local backend already running on port $port." >&2
        printf '%s\n' "$settings"
        exit 0
    fi
    echo "Port $port is held by another program, not by the local backend of this data folder." >&2
    echo "Stop that program, or choose another port with VELTO_LOCALBACKEND_PORT." >&2
    exit 1
fi

# Its stdout repeats the settings; its stderr carries the one-time codes of the local mailbox.
"$backend" "${args[@]}" >/dev/null &
pid=$!
for _ in $(seq 100); do
    if ours; then
        printf '%s\nVELTO_LOCALBACKEND_PID=%s\n' "$settings" "$pid"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
echo "The local backend did not start on port $port." >&2
exit 1
