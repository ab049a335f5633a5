#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests, in a temporary folder, on a
# Unix socket only (no TCP port), trusting local connections.
#
#   scripts/test-server.sh start FOLDER   creates and starts it; prints the connection string
#   scripts/test-server.sh stop FOLDER    stops it and removes the folder
#
# Writes are not synced to the disk (a test server loses nothing worth
# keeping) unless ROTAMONDO_SERVER_FSYNC=on, as the benchmarks want it.
#
# PostgreSQL refuses to run as root: run as root, the cluster belongs to the
# unprivileged user "nobody"; otherwise to the user running the script.
set -euo pipefail

action="${1:-}"
folder="${2:-}"
if [ -z "$action" ] || [ -z "$folder" ]; then
  echo "uso: $0 start|stop CARTELLA" >&2
  exit 2
fi
bin="$(pg_config --bindir 2>/dev/null || true)"
if [ ! -x "$bin/pg_ctl" ]; then
  bin=/usr/lib/postgresql/15/bin
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  # A cluster left by a run that was killed goes first.
  bash "$0" stop "$folder"
  mkdir -p "$folder"
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$folder"; fi
  chmod 700 "$folder"
  as_owner "$bin/initdb" -D "$folder/data" -U rotamondo --auth=trust -E UTF8 --no-locale --no-sync >"$folder/initdb.log" 2>&1 \
    || { cat "$folder/initdb.log" >&2; exit 1; }
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $folder -c fsync=${ROTAMONDO_SERVER_FSYNC:-off} -c max_connections=200" start >/dev/null \
    || { cat "$folder/server.log" >&2; exit 1; }
  echo "host=$folder dbname=postgres user=rotamondo"
  ;;
stop)
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  ;;
*)
  echo "uso: $0 start|stop CARTELLA" >&2
  exit 2
  ;;
esac
