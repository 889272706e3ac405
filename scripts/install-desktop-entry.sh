#!/usr/bin/env bash
# Registers Velto with the desktop for the current user: a desktop entry in the user's applications
# folder that starts the given program for velto:// links, so a browser hands sign-in callbacks back,
# and offers Start, Stop and Resume Timer, the AI report actions and the two actions on selected text
# in the launcher's menu for Velto.
# Usage: scripts/install-desktop-entry.sh /absolute/path/to/velto
set -euo pipefail
program=$(realpath "${1:?path to the velto program}")
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
entry="$applications/com.fernlake.Velto.desktop"

# shellcheck source=scripts/desktop-exec-word.sh
source "$(dirname "$0")/desktop-exec-word.sh"

exec_word="$(desktop_exec_word "$program")"
exec_line="$exec_word %u"
mkdir -p "$applications"
# A later launch hands its URL to the running program and exits at once.
cat > "$entry.tmp" <<ENTRY
[Desktop Entry]
Type=Application
Name=Velto
Comment=Time tracker for freelancers and small teams
Exec=$exec_line
Terminal=false
Categories=Office;ProjectManagement;
MimeType=x-scheme-handler/velto;
Actions=StartTimer;StopTimer;ResumeTimer;GenerateAIReport;ViewAIReports;SummarizeSelection;GenerateReportFromSelection;

[Desktop Action StartTimer]
Name=Start Timer
Exec=$exec_word --start-timer

[Desktop Action StopTimer]
Name=Stop Timer
Exec=$exec_word --stop-timer

[Desktop Action ResumeTimer]
Name=Resume Timer
Exec=$exec_word --resume-timer

[Desktop Action GenerateAIReport]
Name=Generate AI Report
Exec=$exec_word velto://reports/generate

[Desktop Action ViewAIReports]
Name=View AI Reports
Exec=$exec_word velto://reports

[Desktop Action SummarizeSelection]
Name=Summarize Selection
Exec=$exec_word velto://services/summarize

[Desktop Action GenerateReportFromSelection]
Name=Generate Report from Selection
Exec=$exec_word velto://services/generate-report
ENTRY
mv "$entry.tmp" "$entry"
if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$applications" >/dev/null 2>&1 || true
fi
if command -v xdg-mime >/dev/null; then
    xdg-mime default com.fernlake.Velto.desktop x-scheme-handler/velto >/dev/null 2>&1 || true
fi
