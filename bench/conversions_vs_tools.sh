#!/usr/bin/env bash
# Whole wirekit-cli commands of the conversions page against the usual tools,
# on the same data, with hyperfine (wall clock, mean of $RUNS runs after one
# warm-up; output to /dev/null):
#   hex-to-bytes  20 MiB of hex text (10 MiB of random bytes)   vs  xxd -r -p
#   bytes-to-hex  the byte list {..} of the same 10 MiB (37 MB), and the
#                 first 10 MiB of that list (2.8 MiB of bytes)   vs  xxd -p of the raw 10 MiB
#   stats         100 MB of text without a comma                vs  md5sum
# wirekit-cli runs with --raw (bytes as they are, no UTF-8 conversion) and in
# its default mode (UTF-8 in and out). When bench_conversions is built, the MD5
# part of stats is also timed in process on 100 MB of the same kind of text.
#
# usage: bench/conversions_vs_tools.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cli="$build_dir/cli/wirekit-cli"
bench="$build_dir/bench/bench_conversions"
runs=${RUNS:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((10 << 20)) /dev/urandom >"$work/bytes"
xxd -p "$work/bytes" | tr -d '\n' >"$work/hex"
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.write("{" + ",".join(map(str, d)) + "}")' \
  "$work/bytes" >"$work/list"
head -c $((10 << 20)) "$work/list" >"$work/list-10MiB"  # a byte list file as large as the raw bytes
head -c 75000000 /dev/urandom | base64 -w 0 | head -c 100000000 >"$work/text"

compare() {  # name, then the commands
  local name=$1
  shift
  hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/$name.json" "$@" >/dev/null
  python3 - "$work/$name.json" "$work" "$cli" <<'PY'
import json, sys
path, work, cli = sys.argv[1:]
results = json.load(open(path))["results"]
base = results[-1]
base_cpu = base["user"] + base["system"]
for r in results:
    command = r["command"].replace(work + "/", "").replace(cli, "wirekit-cli")
    cpu = r["user"] + r["system"]
    print(f"| `{command}` | {r['mean']*1000:.0f} ± {r['stddev']*1000:.0f} ms | {cpu*1000:.0f} ms "
          f"| {r['mean']/base['mean']:.2f}x | {cpu/base_cpu:.2f}x |")
PY
}

echo "| command | wall clock (mean ± σ) | CPU (user + sys) | wall vs tool | CPU vs tool |"
echo "|---|---|---|---|---|"
compare hex_to_bytes \
  "$cli hex-to-bytes --raw --input $work/hex" "$cli hex-to-bytes --input $work/hex" "xxd -r -p $work/hex"
compare bytes_to_hex \
  "$cli bytes-to-hex --raw --input $work/list" "$cli bytes-to-hex --input $work/list" \
  "$cli bytes-to-hex --raw --input $work/list-10MiB" "$cli bytes-to-hex --input $work/list-10MiB" "xxd -p $work/bytes"
compare stats \
  "$cli stats --raw --input $work/text" "$cli stats --input $work/text" "md5sum $work/text"

if [[ -x "$bench" ]]; then
  echo
  "$bench" --benchmark_filter='^Md5/' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E 'Md5.*(mean|median)'
fi
