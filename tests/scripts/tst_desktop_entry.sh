#!/usr/bin/env bash
# The desktop entry as a minimal desktop meets it: installed into a temporary data folder, a velto://
# link opened with xdg-open (its generic mode, no desktop environment) reaches a stand-in program with
# the link as its one argument. Paths the desktop-entry format makes us quote give an entry
# desktop-file-validate accepts and that GLib's launcher (gio, where installed) starts.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in xdg-open xdg-mime desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh installs it"
done

# A stand-in for the program in folder $1: it writes its arguments, one a line, beside itself.
stand_in() {
    mkdir -p "$1"
    # Written aside and moved in: a reader waiting for the file never sees it half written.
    printf '#!/bin/sh\nd=$(dirname "$0")\nprintf "%%s\\n" "$@" > "$d/arguments.part" && mv "$d/arguments.part" "$d/arguments"\n' > "$1/velto"
    chmod +x "$1/velto"
}

# Fresh per case: a home, data and configuration folders, and no desktop environment to defer to.
use_desktop() {
    export HOME="$scratch/$1/home" XDG_DATA_HOME="$scratch/$1/data" XDG_CONFIG_HOME="$scratch/$1/config"
    export XDG_DATA_DIRS="$scratch/$1/system" XDG_CURRENT_DESKTOP=X-Generic DISPLAY=:99
    unset DBUS_SESSION_BUS_ADDRESS BROWSER KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DESKTOP_SESSION
    mkdir -p "$HOME"
    entry="$XDG_DATA_HOME/applications/com.fernlake.Velto.desktop"
}

# The everyday case: a path without reserved characters, opened with xdg-open.
use_desktop plain
program_dir="$scratch/plain/build/src/app"
stand_in "$program_dir"
bash "$repo/scripts/install-desktop-entry.sh" "$program_dir/velto"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $(grep Exec= "$entry")"
grep -qx "Exec=$program_dir/velto %u" "$entry" || fail "unexpected $(grep Exec= "$entry")"
[ "$(xdg-mime query default x-scheme-handler/velto)" = com.fernlake.Velto.desktop ] \
    || fail "xdg-mime does not name the entry for velto:// links"
link='velto://timer/start?task=Write%20report&project=Client%20A'
xdg-open "$link" || fail "xdg-open $link failed"
[ "$(cat "$program_dir/arguments" 2>/dev/null)" = "$link" ] \
    || fail "the program got '$(cat "$program_dir/arguments" 2>/dev/null)' instead of $link"

# The launcher's report actions hand the program their link, as a link would.
for action in 'GenerateAIReport|Generate AI Report|velto://reports/generate' 'ViewAIReports|View AI Reports|velto://reports' \
    'SummarizeSelection|Summarize Selection|velto://services/summarize' \
    'GenerateReportFromSelection|Generate Report from Selection|velto://services/generate-report'; do
    IFS='|' read -r id name link <<< "$action"
    section=$(sed -n "/^\[Desktop Action $id\]/,/^\[/p" "$entry")
    grep -qx "Name=$name" <<< "$section" || fail "action $id is not named $name"
    grep -qx "Exec=$program_dir/velto $link" <<< "$section" || fail "action $id does not open $link"
done

# Paths that need quoting: the entry stays valid and a launcher that parses quotes finds the program.
cases=('with space' 'dollar$sign' 'double"quote' 'back\slash' 'back`tick' "single'quote")
for i in "${!cases[@]}"; do
    use_desktop "quoted$i"
    program_dir="$scratch/quoted$i/${cases[$i]}"
    stand_in "$program_dir"
    bash "$repo/scripts/install-desktop-entry.sh" "$program_dir/velto"
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $(grep Exec= "$entry")"
    grep -q '^Exec="' "$entry" || fail "a path with ${cases[$i]} is not quoted: $(grep Exec= "$entry")"
    if command -v gio >/dev/null; then
        gio launch "$entry" velto://timer/stop || fail "gio cannot launch $(grep Exec= "$entry")"
        for _ in $(seq 50); do [ -e "$program_dir/arguments" ] && break; sleep 0.1; done
        [ "$(cat "$program_dir/arguments" 2>/dev/null)" = velto://timer/stop ] \
            || fail "the program at ${cases[$i]} did not get the link"
    fi
done
echo "desktop entry: ok"
