#!/usr/bin/env bash
# Times `xxd -p` (encode) and `xxd -r -p` (decode) on 64 MiB inputs and, when
# bench_hex is built, compares them with wirekit's HexEncode and HexDecode on
# inputs of the same size: 64 MiB of bytes to encode, 64 MiB of plain
# hexadecimal text to decode. Rates are input bytes per second of CPU time
# (user + system, 1 GB = 1e9 B), best of $RUNS runs: CPU time holds up on a
# loaded machine where wall-clock time does not.
#
# usage: bench/hex_vs_xxd.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
bench="$build_dir/bench/bench_hex"
runs=${RUNS:-3}
size=$((64 << 20))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c "$size" /dev/urandom >"$work/bytes"
head -c $((size / 2)) /dev/urandom | xxd -p | tr -d '\n' >"$work/text"

# Best CPU seconds (user + system) of $runs runs of the command.
best_seconds() {
  local best="" TIMEFORMAT="%U %S" t
  for _ in $(seq "$runs"); do
    t=$( { time "$@" >/dev/null; } 2>&1 )
    best=$(awk -v t="$t" -v best="$best" \
      'BEGIN { split(t, p, " "); s = p[1] + p[2]; if (best == "" || s < best) best = s; print best }')
  done
  echo "$best"
}

rate() { awk -v bytes="$1" -v seconds="$2" 'BEGIN { printf "%.3f", bytes / seconds / 1e9 }'; }

xxd_encode=$(rate "$size" "$(best_seconds xxd -p "$work/bytes")")
xxd_decode=$(rate "$size" "$(best_seconds xxd -r -p "$work/text")")
echo "xxd -p     (encode, 64 MiB bytes): $xxd_encode GB/s"
echo "xxd -r -p  (decode, 64 MiB text):  $xxd_decode GB/s"

if [[ ! -x "$bench" ]]; then
  echo "($bench not built: no comparison)"
  exit 0
fi

# Best CPU-time rate of the named benchmark over $runs repetitions (its input
# is $size bytes).
wirekit_rate() {
  "$bench" --benchmark_filter="^$1/" --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$1/real_time\"" -v size="$size" \
      '$1 == name && $5 == "ms" { if (best == "" || $4 < best) best = $4 }
       END { printf "%.3f", size / (best / 1000) / 1e9 }'
}

ours_encode=$(wirekit_rate EncodeHex)
ours_decode=$(wirekit_rate DecodeHex/plain)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo "HexEncode  (64 MiB bytes):         $ours_encode GB/s  = $(ratio "$ours_encode" "$xxd_encode") x xxd -p"
echo "HexDecode  (64 MiB text):          $ours_decode GB/s  = $(ratio "$ours_decode" "$xxd_decode") x xxd -r -p"
