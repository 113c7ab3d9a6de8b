#!/usr/bin/env bash
# Installs every Debian package that building, testing and taking screenshots need.
# Packages that are already installed are left alone, so a second run is quick.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libsqlite3-dev sqlite3
  postgresql-15 libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fontconfig
  poppler-utils
  glabels-data
  libcups2-dev cups-daemon cups-client
  xvfb xauth x11-utils imagemagick xdotool openbox
  dpkg-dev desktop-file-utils appstream librsvg2-bin libglib2.0-bin man-db
  lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
