#!/usr/bin/env bash
# The run command's backend, started twice against one data folder: the demo account signs in both
# times, a row written in the first run is there in the second, and a second start while the first
# backend runs reuses it. A port held by another server stops it with a message.
# Needs VELTO_BUILD_DIR (set by CTest); uses a temporary home and loopback only.
set -Eeuo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
# A command that stops the script under set -e says which one, so a failure is never silent.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?" >&2' ERR
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
unset VELTO_LOCALBACKEND_DATA_DIR VELTO_LOCALBACKEND_MEMORY VELTO_DEMO_PASSWORD
unset VELTO_LOCALBACKEND_ANON_KEY VELTO_LOCALBACKEND_JWT_SECRET SUPABASE_URL SUPABASE_ANON_KEY
folder="$XDG_DATA_HOME/fernlake/velto-localbackend"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A port outside the range the system hands out for outgoing connections: one inside it can be
# taken by any connection (curl's own) between this check and the backend's start.
free_port() {
    local low high first span port
    read -r low high < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || { low=32768; high=60999; }
    if [ "$low" -gt 11024 ]; then
        first=10000 span=$((low - 10000))
    else
        first=$((high + 1)) span=$((65535 - high))
    fi
    [ "$span" -gt 0 ] || fail "no port range outside the ephemeral one ($low-$high)"
    for _ in $(seq 50); do
        port=$((first + RANDOM % span))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
    fail "no free port"
}
export VELTO_LOCALBACKEND_PORT=$(free_port)

# Starts (or reuses) the backend and sets url, key, email, password, pid from what it prints.
start_backend() {
    local settings
    settings=$(bash "$repo/scripts/localbackend.sh") || return 1
    url=$(sed -n 's/^SUPABASE_URL=//p' <<< "$settings")
    key=$(sed -n 's/^SUPABASE_ANON_KEY=//p' <<< "$settings")
    email=$(sed -n 's/^VELTO_DEMO_EMAIL=//p' <<< "$settings")
    password=$(sed -n 's/^VELTO_DEMO_PASSWORD=//p' <<< "$settings")
    pid=$(sed -n 's/^VELTO_LOCALBACKEND_PID=//p' <<< "$settings")
    [ -z "$pid" ] || started+=("$pid")
}

stop_backend() {
    kill "$1"
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "backend $1 did not stop"
}

call() { # method path [token] [body]
    curl -s --max-time 5 -X "$1" -H "apikey: $key" -H "Content-Type: application/json" \
        ${3:+-H "Authorization: Bearer $3"} ${4:+-d "$4"} "$url$2"
}

sign_in() {
    call POST "/auth/v1/token?grant_type=password" "" "{\"email\":\"$email\",\"password\":\"$password\"}" \
        | sed -n 's/.*"access_token":"\([^"]*\)".*/\1/p'
}

# First run: a new folder, the demo account and its seeded work.
start_backend || fail "first start"
[ -n "$pid" ] || fail "the first start reported no backend of its own"
token=$(sign_in)
[ -n "$token" ] || fail "demo account did not sign in on the first run"
workspace=$(call GET "/rest/v1/workspaces?select=id" "$token" | sed -n 's/.*"id":"\([^"]*\)".*/\1/p')
[ -n "$workspace" ] || fail "no demo workspace"
projects=$(call GET "/rest/v1/projects?select=id" "$token" | grep -o '"id"' | wc -l)
[ "$projects" -eq 2 ] || fail "demo seed has $projects projects, not 2"
call POST "/rest/v1/clients" "$token" "{\"workspace_id\":\"$workspace\",\"name\":\"Kept across runs\"}" >/dev/null
first=("$url" "$key" "$password" "$pid")

# A second start while the first runs reuses it.
start_backend || fail "start while the first runs"
[ -z "$pid" ] || fail "a second backend was started instead of reusing the first"
[ "$url $key $password" = "${first[0]} ${first[1]} ${first[2]}" ] || fail "the reused backend's settings differ"

# Only the user may read the folder and its files.
[ "$(stat -c %a "$folder")" = 700 ] || fail "data folder mode is $(stat -c %a "$folder")"
for file in "$folder"/*; do
    [ "$(stat -c %a "$file")" = 600 ] || fail "$(basename "$file") mode is $(stat -c %a "$file")"
done

stop_backend "${first[3]}"

# Second run: same folder, same keys and password, the row is still there, the seed not repeated.
start_backend || fail "second start"
[ -n "$pid" ] || fail "the second start reported no backend of its own"
[ "$key $password" = "${first[1]} ${first[2]}" ] || fail "keys or demo password changed between runs"
token=$(sign_in)
[ -n "$token" ] || fail "demo account did not sign in on the second run"
call GET "/rest/v1/clients?select=name&name=eq.Kept%20across%20runs" "$token" | grep -q '"Kept across runs"' \
    || fail "the row written in the first run is gone"
projects=$(call GET "/rest/v1/projects?select=id" "$token" | grep -o '"id"' | wc -l)
[ "$projects" -eq 2 ] || fail "demo seed ran again: $projects projects"
stop_backend "$pid"

# A port held by another server (here a backend with other keys) stops it with a message.
"$VELTO_BUILD_DIR/tools/localbackend/velto-localbackend" --memory --port "$VELTO_LOCALBACKEND_PORT" \
    --anon-key other-key --jwt-secret "another-secret-of-at-least-32-characters" >/dev/null 2>&1 &
started+=("$!")
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$VELTO_LOCALBACKEND_PORT") 2>/dev/null && break
    sleep 0.1
done
if message=$(bash "$repo/scripts/localbackend.sh" 2>&1 >/dev/null); then
    fail "started against a port held by another server"
fi
[[ $message == *"held by another program"* ]] || fail "unclear message: $message"
echo "PASS"
