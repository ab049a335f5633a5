#!/usr/bin/env bash
# Configures and builds Rotamondo in build/ (Release with debug information).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTAMONDO_WERROR=ON >/dev/null
cmake --build "$root/build" --parallel "$(nproc)"
