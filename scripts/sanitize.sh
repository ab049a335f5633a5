#!/usr/bin/env bash
# Builds the program and its tests with the sanitizers and runs the tests
# headless: every test under AddressSanitizer with UndefinedBehaviorSanitizer
# (build-asan/), then the tests that run threads of their own under
# ThreadSanitizer (build-tsan/): the archive and its lock waits, the lists
# built in parts on several threads, the summary scan.
#
#   bash scripts/sanitize.sh           both runs
#   bash scripts/sanitize.sh asan      only AddressSanitizer + UBSan
#   bash scripts/sanitize.sh tsan      only ThreadSanitizer
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
which="${1:-all}"
bash "$root/scripts/setup.sh"

configure() { # dir sanitizers
  cmake -S "$root" -B "$root/$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROTAMONDO_WERROR=ON \
        -DROTAMONDO_SANITIZE="$2" -DROTAMONDO_BUILD_BENCH=OFF >/dev/null
}

# Qt is not built with the sanitizers: its own allocations that live until the
# process ends are not our leaks, and its atomics are invisible to TSan.
supp="$root/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

if [ "$which" = all ] || [ "$which" = asan ]; then
  configure build-asan "address,undefined"
  cmake --build "$root/build-asan" --parallel "$(nproc)"
  (cd "$root/build-asan" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
fi

if [ "$which" = all ] || [ "$which" = tsan ]; then
  threaded=(tst_storage_archive tst_storage_copies tst_shared_rules tst_summary_scan)
  configure build-tsan thread
  cmake --build "$root/build-tsan" --parallel "$(nproc)" --target "${threaded[@]}" archive_helper
  regex="^($(IFS='|'; echo "${threaded[*]}"))\$"
  (cd "$root/build-tsan" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" -R "$regex")
fi
