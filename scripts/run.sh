#!/usr/bin/env bash
# Installs what is missing, builds, starts the local backend with a demo account (or reuses the one
# already running), and runs Velto against it. Set SUPABASE_URL and SUPABASE_ANON_KEY to run against
# another backend instead. scripts/localbackend.sh lists the settings of the local backend.
set -euo pipefail
cd "$(dirname "$0")/.."
VELTO_BUILD_TARGETS="velto velto-localbackend" bash scripts/build.sh -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_BENCHMARKS=OFF
build_dir=${VELTO_BUILD_DIR:-build}
# The desktop hands velto:// links (browser sign-in callbacks, timer links) to this build.
bash scripts/install-desktop-entry.sh "$build_dir/src/app/velto"

demo_email="" demo_password="" backend_pid=""
if [ -z "${SUPABASE_URL:-}" ]; then
    settings=$(VELTO_BUILD_DIR="$build_dir" bash scripts/localbackend.sh)
    while IFS= read -r line; do
        case $line in
            SUPABASE_URL=*) export SUPABASE_URL=${line#*=} ;;
            SUPABASE_ANON_KEY=*) export SUPABASE_ANON_KEY=${line#*=} ;;
            VELTO_DEMO_EMAIL=*) demo_email=${line#*=} ;;
            VELTO_DEMO_PASSWORD=*) demo_password=${line#*=} ;;
            VELTO_LOCALBACKEND_PID=*) backend_pid=${line#*=} ;;
        esac
    done <<< "$settings"
    # A backend this run started stops with it; a reused one belongs to the run that started it.
    [ -z "$backend_pid" ] || trap 'kill "$backend_pid" 2>/dev/null || true' EXIT
fi

notice_pid=""
if [ -n "$demo_email" ]; then
    # Printed once the program's own start-up lines are out, so they do not push it out of view.
    {
        sleep 2
        echo
        echo "Local backend: $SUPABASE_URL"
        echo "Demo account:  $demo_email"
        echo "Password:      $demo_password"
        echo "One-time sign-in codes appear in this terminal, printed by the local backend."
        [ -n "$backend_pid" ] || echo "(This run reuses a backend started earlier: its codes appear in that run's terminal.)"
        echo
    } &
    notice_pid=$!
fi
# A restore or an import ends the program to apply it: it asks for its restart with status 75,
# and this command starts it again, so the backend it started keeps serving the new run.
export VELTO_RESTART_BY_CALLER=1
while :; do
    status=0
    "$build_dir/src/app/velto" "$@" || status=$?
    [ "$status" -eq 75 ] || break
    set --
done
[ -z "$notice_pid" ] || kill "$notice_pid" 2>/dev/null || true
exit "$status"
