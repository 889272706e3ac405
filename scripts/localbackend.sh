#!/usr/bin/env bash
# Starts the local backend of the run command, with its data, keys and demo password kept in the
# user's data folder, or reuses the one already serving on its port. Does not build.
# Prints SUPABASE_URL=, SUPABASE_ANON_KEY=, VELTO_DEMO_EMAIL=, VELTO_DEMO_PASSWORD= lines and, when it
# started a backend, VELTO_LOCALBACKEND_PID=. The backend's own output (one-time codes) goes to stderr.
# VELTO_LOCALBACKEND_PORT (default 54321), VELTO_LOCALBACKEND_DATA_DIR, VELTO_LOCALBACKEND_MEMORY=1
# (start empty, keep nothing), VELTO_DEMO_EMAIL and VELTO_DEMO_PASSWORD change what it starts.
#
# A backend that keeps its data is also kept for a Velto started without the run command, at login:
# Supabase.json in Velto's config folder names it (written when there is none), and the backend's own
# autostart entry runs this script with --at-login, which starts it only when Velto's own autostart
# entry (Settings > General > Launch at Login) is there and on, and prints nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
at_login=""
[ "${1:-}" != --at-login ] || at_login=1
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
if [ -n "$at_login" ]; then
    velto_entry="$config_home/autostart/com.fernlake.Velto.desktop"
    grep -qx 'X-Velto-LaunchAtLogin=true' "$velto_entry" 2>/dev/null || exit 0
    ! grep -qix 'Hidden=true' "$velto_entry" || exit 0
    ! grep -qix 'X-GNOME-Autostart-enabled=false' "$velto_entry" || exit 0
    # The settings carry the demo password: the session's log gets none of them.
    exec >/dev/null
fi
build_dir=$(cd "${VELTO_BUILD_DIR:-build}" 2>/dev/null && pwd) || {
    echo "No build in ${VELTO_BUILD_DIR:-build}: run scripts/run.sh once to build the local backend." >&2
    exit 1
}
backend="$build_dir/tools/localbackend/velto-localbackend"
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

# For a Velto started at login, without the run command's variables: Supabase.json names this backend
# (one that names another is left alone), and the backend's own autostart entry starts it first.
keep_for_login() {
    [ "${VELTO_LOCALBACKEND_MEMORY:-}" != 1 ] || return 0
    local folder="$config_home/fernlake/Velto" file
    file="$folder/Supabase.json"
    if [ ! -e "$file" ]; then
        mkdir -p "$folder"
        (umask 077 && printf '{\n  "SUPABASE_URL": "%s",\n  "SUPABASE_ANON_KEY": "%s"\n}\n' "$url" "$anon_key" \
            > "$file.tmp") && mv "$file.tmp" "$file"
        echo "Wrote $file: a Velto started without the run command (at login, from the menu) uses this backend." >&2
    elif ! grep -qF "\"$url\"" "$file"; then
        echo "Note: $file names another backend; Velto reads it before SUPABASE_URL." >&2
    fi
    # shellcheck source=scripts/desktop-exec-word.sh
    source scripts/desktop-exec-word.sh
    local words=(env "VELTO_BUILD_DIR=$build_dir" "VELTO_LOCALBACKEND_PORT=$port")
    [ -z "${VELTO_LOCALBACKEND_DATA_DIR:-}" ] || words+=("VELTO_LOCALBACKEND_DATA_DIR=$(realpath "$VELTO_LOCALBACKEND_DATA_DIR")")
    [ -z "${VELTO_DEMO_EMAIL:-}" ] || words+=("VELTO_DEMO_EMAIL=$VELTO_DEMO_EMAIL")
    words+=(bash "$PWD/scripts/localbackend.sh" --at-login)
    local exec_line="" word
    for word in "${words[@]}"; do
        exec_line+="${exec_line:+ }$(desktop_exec_word "$word")"
    done
    local autostart="$config_home/autostart" entry
    entry="$autostart/com.fernlake.Velto.LocalBackend.desktop"
    local wanted
    wanted=$(printf '[Desktop Entry]\nType=Application\nName=Velto local backend\nComment=The backend of Velto'"'"'s run command, started at login when Velto is\nExec=%s\nNoDisplay=true\nTerminal=false\nX-Velto-LocalBackend=true\n' "$exec_line")
    if [ "$(cat "$entry" 2>/dev/null)" != "$wanted" ]; then
        mkdir -p "$autostart"
        printf '%s\n' "$wanted" > "$entry.tmp" && mv "$entry.tmp" "$entry"
    fi
}

if port_taken; then
    if [ "${VELTO_LOCALBACKEND_MEMORY:-}" != 1 ] && ours; then
        [ -n "$at_login" ] || keep_for_login
        [ -n "$at_login" ] || echo "Reusing the local backend already running on port $port." >&2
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
        [ -n "$at_login" ] || keep_for_login
        printf '%s\nVELTO_LOCALBACKEND_PID=%s\n' "$settings" "$pid"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
echo "The local backend did not start on port $port." >&2
exit 1
