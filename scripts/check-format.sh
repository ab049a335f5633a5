#!/usr/bin/env bash
# Checks that every C++ source is formatted as .clang-format says; with --fix,
# formats them in place. Tables that keep one row per line sit between
# "// clang-format off" and "// clang-format on".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                                       'fuzz/*.cpp' 'fuzz/*.h' 'docs/*.cpp')
else
  mapfile -t files < <(find src tests bench fuzz docs -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/rotamondo-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/rotamondo-format.$$ | cut -d: -f1 | sort -u | sed 's/^/non formattato: /' >&2
  rm -f /tmp/rotamondo-format.$$
  echo "Formattare con: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/rotamondo-format.$$
