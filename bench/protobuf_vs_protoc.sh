#!/bin/sh
# Compares `wirekit-cli decode --binary` with `protoc --decode_raw` on
# generated messages of about 100 B, 1 MB, 10 MB and 50 MB: wall time
# (hyperfine, mean) and peak memory (/usr/bin/time -v, maximum resident set).
#
# usage: bench/protobuf_vs_protoc.sh [BUILD_DIR] [WORK_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=${2:-/tmp/wirekit-protobuf-bench}
cli=$build/cli/wirekit-cli
mkdir -p "$work"

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }

printf '| message | bytes | wirekit mean | protoc mean | time ratio | wirekit peak | protoc peak | wirekit peak / input |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|\n'
for entry in 100:100B 1000000:1MB 10000000:10MB 50000000:50MB; do
  size=${entry%%:*}
  name=${entry#*:}
  file=$work/message_$name.bin
  [ -f "$file" ] || python3 "$here/gen_protobuf.py" "$size" "$file"
  bytes=$(stat -c %s "$file")
  runs=10
  [ "$size" -ge 10000000 ] && runs=5
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
    "$cli decode --binary --input $file > /dev/null" "protoc --decode_raw < $file > /dev/null" >/dev/null
  means=$(python3 -c "import json,sys; r=json.load(open('$work/$name.json'))['results']; print(' '.join('%.4f' % x['mean'] for x in r))")
  w=${means% *}
  p=${means#* }
  wk=$(peak_kb "$cli" decode --binary --input "$file")
  pk=$(peak_kb sh -c "protoc --decode_raw < $file")
  python3 -c "
w,p,wk,pk,b=$w,$p,$wk,$pk,$bytes
print('| $name | %d | %.1f ms | %.1f ms | %.2fx | %.1f MB | %.1f MB | %.1fx |' % (b, w*1e3, p*1e3, w/p, wk/1024, pk/1024, wk*1024/b))"
done
