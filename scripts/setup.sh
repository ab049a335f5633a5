#!/usr/bin/env bash
# Installs what building, running and testing Rotamondo need on Debian 12,
# but only what is missing. Uses sudo when not run as root.
# With --tests, also the PostgreSQL server the tests of the archives on a
# server start a throwaway cluster of (scripts/test-server.sh); the program
# itself needs only the client library.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-charts-dev libqt6charts6 libqt6opengl6-dev qt6-qpa-plugins
  qt6-translations-l10n qt6-image-formats-plugins libquazip1-qt6-dev libssl-dev libxlsxwriter-dev
  libical-dev khal libpq-dev
  fonts-liberation2 fonts-dejavu
  poppler-utils desktop-file-utils clang-format
  libreoffice-calc-nogui
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(postgresql-15)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installazione dei pacchetti mancanti: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
