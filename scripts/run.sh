#!/usr/bin/env bash
# Sets up, builds, installs the portable program folder and starts Rotamondo.
#   bash scripts/run.sh [FOLDER]     (default folder: ~/Rotamondo)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
dest="$(bash "$root/scripts/install-portable.sh" "${1:-$HOME/Rotamondo}")"
echo "Avvio di Rotamondo da $dest"
exec "$dest/rotamondo"
