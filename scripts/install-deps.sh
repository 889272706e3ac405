#!/usr/bin/env bash
# Installs the Debian packages Velto builds and runs with, only those that are missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ lld pkg-config git curl
  qt6-base-dev qt6-declarative-dev qt6-websockets-dev qt6-svg-dev qt6-pdf-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libsqlite3-dev libqt6sql6-sqlite libgl-dev
  fonts-liberation2 fonts-dejavu-core poppler-utils qml6-module-qt-labs-folderlistmodel
  qt6-qpa-plugins qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtquick-dialogs
  libbenchmark-dev
  postgresql libqt6sql6-psql
  libx11-dev libxss-dev dbus xvfb
  libical-dev libecal2.0-dev evolution-data-server dbus-daemon
  xdg-utils desktop-file-utils
  fonts-open-sans
  python3-yaml
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The hosted edge functions' runtime, for their tests.
bash "$(dirname "$0")/install-deno.sh"
