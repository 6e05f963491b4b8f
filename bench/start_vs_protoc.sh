#!/bin/sh
# Process start: `wirekit-cli decode --binary` of a 10-byte message beside
# `protoc --decode_raw` of the same bytes, each as `sh -c 'exec ... < FILE'`
# (hyperfine -N, median of RUNS, default 200; the shell's own start, measured
# as `exec true`, is taken off): wall time, peak resident set
# (/usr/bin/time -v, median of 5) and the shared libraries the program loads
# (ldd). Give a second wirekit-cli (a copy of an earlier build) to set it
# beside the current one in the same run.
#
# usage: bench/start_vs_protoc.sh [BUILD_DIR] [EARLIER_WIREKIT_CLI]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
earlier=${2:-}
runs=${RUNS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Field 1 varint 150, field 2 "abc", field 3 varint 1: 10 bytes.
printf '\010\226\001\022\003abc\030\001' > "$work/message.bin"

peak_kb() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
  done | sort -n | sed -n 3p
}

median_ms() {
  hyperfine -N --warmup 10 --runs "$runs" --export-json "$work/t.json" "sh -c '$1'" >/dev/null
  python3 -c "import json; print('%.3f' % (json.load(open('$work/t.json'))['results'][0]['median'] * 1e3))"
}

row() {  # NAME COMMAND... (the command reads the message on standard input)
  name=$1
  shift
  median=$(median_ms "exec $* < $work/message.bin > /dev/null")
  median=$(echo "$median - $shell" | bc -l)
  peak=$(peak_kb sh -c "exec $* < $work/message.bin")
  libraries=$(ldd "$1" | grep -c '=>\|ld-linux')
  printf '| %s | %.2f ms | %.1f MB | %s |\n' "$name" "$median" "$(echo "$peak / 1024" | bc -l)" "$libraries"
}

shell=$(median_ms "exec true")
printf '| program | median wall | peak RSS | shared libraries |\n|---|---:|---:|---:|\n'
[ -n "$earlier" ] && row "wirekit-cli (earlier)" "$earlier" decode --binary
row "wirekit-cli" "$build/cli/wirekit-cli" decode --binary
row "protoc --decode_raw" "$(command -v protoc)" --decode_raw
