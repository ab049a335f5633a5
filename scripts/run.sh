#!/usr/bin/env bash
# Sets up, builds, installs the portable program folder and its application menu
# entry, and starts Rotamondo.
#   bash scripts/run.sh [FOLDER]     (default folder: ~/Rotamondo)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
dest="$(bash "$root/scripts/install-portable.sh" "${1:-$HOME/Rotamondo}")"
# The application menu entry starts this copy (removed with install-desktop-entry.sh --remove).
bash "$root/scripts/install-desktop-entry.sh" "$dest" >/dev/null || echo "Voce di menu non installata" >&2
echo "Avvio di Rotamondo da $dest"
exec "$dest/rotamondo"
