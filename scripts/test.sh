#!/usr/bin/env bash
# Builds wirekit and runs every test: once in the normal build (then checks its
# Debian package as installed), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests of threaded code under
# ThreadSanitizer, then each fuzz target briefly.
# WIREKIT_SKIP_SANITIZERS=1 / WIREKIT_SKIP_FUZZ=1 leave a stage out (for quick local runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
bash scripts/check_install.sh build   # the Debian package, unpacked into a fresh root and run from there

if [[ "${WIREKIT_SKIP_SANITIZERS:-0}" != 1 ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWIREKIT_SANITIZE=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

  # ThreadSanitizer over the tests of threaded code: a large message decoded
  # and printed in pieces on two threads (the tests also run wirekit-cli, built
  # the same way), and the disassembler's pieces on several. The suppressions
  # cover glibc's own locking only.
  threaded_tests=(piece_printing_tests protoscope_tests)
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKIT_TSAN=ON >/dev/null
  cmake --build build-tsan -j "$jobs" --target "${threaded_tests[@]}"
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -R "^($(IFS='|'; echo "${threaded_tests[*]}"))\$"
fi

# A short pass of every fuzz target over its seed corpus.
if [[ "${WIREKIT_SKIP_FUZZ:-0}" != 1 ]]; then
  bash bench/fuzz.sh "${WIREKIT_FUZZ_SECONDS:-30}"
fi
