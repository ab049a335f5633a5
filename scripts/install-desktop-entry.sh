#!/usr/bin/env bash
# Puts Rotamondo in the desktop's application menu, following the freedesktop
# conventions, for the current user only:
#   bash scripts/install-desktop-entry.sh FOLDER      the program installed in FOLDER
#   bash scripts/install-desktop-entry.sh --remove    takes the entry and the icon away
# The entry goes to $XDG_DATA_HOME/applications (default ~/.local/share/applications),
# the icon to $XDG_DATA_HOME/icons/hicolor/scalable/apps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
entry="$data/applications/rotamondo.desktop"
icon="$data/icons/hicolor/scalable/apps/rotamondo.svg"

refresh() {
  # Menus notice the change by themselves; these only speed it up where present.
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$data/applications" 2>/dev/null || true
  fi
  if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$data/icons/hicolor/index.theme" ]; then
    gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
  fi
}

if [ "${1:-}" = "--remove" ]; then
  rm -f "$entry" "$icon"
  refresh
  exit 0
fi

folder="$(cd "${1:?cartella del programma mancante}" && pwd)"
program="$folder/rotamondo"
if [ ! -x "$program" ]; then
  echo "install-desktop-entry: $program non esiste" >&2
  exit 1
fi

# Exec: the path in double quotes, with the characters the quoting reserves
# escaped (then every backslash doubled, as the string values of the file require)
# and "%" written "%%".
quoted="$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
install -m 0644 "$root/resources/logo.svg" "$icon"
tmp="$(mktemp "$entry.XXXXXX")"
cat >"$tmp" <<DESKTOP
[Desktop Entry]
Type=Application
Version=1.4
Name=Rotamondo
GenericName=Gestione parco automezzi
Comment=Schede dei veicoli, scadenze, registro viaggi e consumi di carburante
Exec="$quoted"
Path=$folder
Icon=rotamondo
Terminal=false
StartupNotify=true
Categories=Office;
Keywords=automezzi;veicoli;scadenze;viaggi;carburante;
DESKTOP
chmod 0644 "$tmp"
mv -f "$tmp" "$entry"
refresh
echo "$entry"
