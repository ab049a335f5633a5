#!/usr/bin/env bash
# Sets up, builds and runs every test headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" --tests
bash "$root/scripts/check-format.sh"
bash "$root/scripts/build.sh"
# CTest starts the throwaway PostgreSQL cluster of the server tests and stops
# it after them; should the run itself be stopped, it goes here too. Its
# folder is the one tests/CMakeLists.txt names after this build folder.
server_folder="$(cat "$root/build/test-server-folder")"
trap 'bash "$root/scripts/test-server.sh" stop "$server_folder"' EXIT
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
