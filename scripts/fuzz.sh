#!/usr/bin/env bash
# Runs one fuzz target with clang's libFuzzer, AddressSanitizer and UBSan:
#   bash scripts/fuzz.sh TARGET SECONDS
#   bash scripts/fuzz.sh --list            (the targets)
# The target starts from its seed corpus in fuzz/corpus/TARGET; what it finds
# goes to build-fuzz/corpus/TARGET, a failing input to build-fuzz/crashes/TARGET.
# An input worth keeping is copied into fuzz/corpus/TARGET by hand: the normal
# test run replays every file there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=$(sed -n '/^set(ROTAMONDO_FUZZ_TARGETS/,/^)/p' "$root/fuzz/CMakeLists.txt" | sed '1d;$d' | tr -d ' ')

if [ "${1:-}" = "--list" ]; then
  echo "$targets"
  exit 0
fi
if [ $# -ne 2 ] || ! echo "$targets" | grep -qx "$1"; then
  echo "uso: bash scripts/fuzz.sh TARGET SECONDI   (TARGET: $(echo $targets))" >&2
  exit 2
fi
target=$1
seconds=$2

bash "$root/scripts/setup.sh"
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DROTAMONDO_FUZZ=ON >/dev/null
cmake --build "$build" --target "fuzz_$target" --parallel "$(nproc)"

mkdir -p "$build/corpus/$target" "$build/crashes/$target"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=8192 \
  -artifact_prefix="$build/crashes/$target/" "$build/corpus/$target" "$root/fuzz/corpus/$target"
