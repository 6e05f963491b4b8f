#!/usr/bin/env bash
# Compares wirekit's in-process RSA-2048 signing and verification (SignData /
# VerifySignature with SHA-512 on a key imported once, bench_rsa) with
# `openssl speed rsa2048` (which also signs and verifies with a key set up
# once). Both count CPU time. Runs are interleaved $RUNS times and the
# median of each figure is reported, since the machine may be shared.
#
# usage: bench/rsa_vs_openssl.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
bench="$build_dir/bench/bench_rsa"
runs=${RUNS:-5}
seconds=${SECONDS_PER_RUN:-2}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for _ in $(seq "$runs"); do
  # ops/s from CPU time, as `openssl speed` counts them.
  "$bench" --benchmark_filter='^(Sign|Verify)/2048$' --benchmark_min_time="$seconds" \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"Sign\/2048"/ { print 1e6 / $4 >> "'"$work"'/ws" }
             /^"Verify\/2048"/ { print 1e6 / $4 >> "'"$work"'/wv" }'
  openssl speed -seconds "$seconds" rsa2048 2>/dev/null |
    awk '/^rsa 2048 bits/ { print $6 >> "'"$work"'/os"; print $7 >> "'"$work"'/ov" }'
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ws=$(median "$work/ws"); wv=$(median "$work/wv")
os=$(median "$work/os"); ov=$(median "$work/ov")
printf '%-28s %10s %10s\n' "" "sign/s" "verify/s"
printf '%-28s %10.0f %10.0f\n' "openssl speed rsa2048" "$os" "$ov"
printf '%-28s %10.0f %10.0f\n' "wirekit (SHA-512, PKCS#1)" "$ws" "$wv"
awk -v os="$os" -v ov="$ov" -v ws="$ws" -v wv="$wv" \
  'BEGIN { printf "%-28s %9.2fx %9.2fx\n", "openssl / wirekit", os / ws, ov / wv }'
