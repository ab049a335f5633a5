#!/usr/bin/env bash
# Installs the program into its portable folder, outside the build tree:
#   the executable, the manual, and the password store with the initial password.
# The password store and every data file already in the folder are never overwritten,
# so a user's password and archives survive an update.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:-$HOME/Rotamondo}"
mkdir -p "$dest"
install -m 0755 "$root/build/src/rotamondo" "$dest/rotamondo"
if [ -f "$root/build/docs/Guida.pdf" ]; then
  install -m 0644 "$root/build/docs/Guida.pdf" "$dest/Guida.pdf"
fi
if [ ! -e "$dest/unins000.dll" ]; then
  install -m 0644 "$root/install/unins000.dll" "$dest/unins000.dll"
fi
echo "$dest"
