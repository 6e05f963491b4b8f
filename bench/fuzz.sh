#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for SECONDS (default 30)
# over its committed seed corpus (tests/fuzz/corpus/TARGET) plus a working corpus
# in build-fuzz/corpus/TARGET. A crash leaves its input in build-fuzz/artifacts/.
#   bench/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
bash scripts/setup.sh --fuzz

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=($(sed -n 's/^wirekit_add_fuzzer(\([a-z_0-9]*\) .*/\1/p' tests/fuzz/CMakeLists.txt))
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREKIT_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t"
  echo "== $t: ${seconds}s" >&2
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 \
      "build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
      -artifact_prefix="build-fuzz/artifacts/$t-" -print_final_stats=1 \
      "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" 2>"build-fuzz/$t.log"; then
    echo "!! $t found a failure; see build-fuzz/$t.log and build-fuzz/artifacts/" >&2
    tail -40 "build-fuzz/$t.log" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "build-fuzz/$t.log" | tail -2 >&2 || true
  fi
done
exit $status
