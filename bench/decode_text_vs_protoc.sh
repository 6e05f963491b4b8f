#!/bin/sh
# Compares `wirekit-cli decode --text --binary` (the message as protoscope
# text) with `protoc --decode_raw` on generated messages of about 1 MB and
# 10 MB: wall time (hyperfine, one run of each command interleaved: mean over
# RUNS) and peak memory (/usr/bin/time -v, maximum resident set) against the
# input's size. Then checks the round trip: `encode --to binary` of the text
# gives back exactly the message (cmp), when this build has `encode`.
#
# usage: bench/decode_text_vs_protoc.sh [BUILD_DIR] [WORK_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=${2:-/tmp/wirekit-decode-text-bench}
cli=$build/cli/wirekit-cli
runs=${RUNS:-5}
mkdir -p "$work"

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }

printf '| message | bytes | text bytes | decode --text mean | protoc mean | time ratio | peak | peak / input | round trip |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---|\n'
for entry in 1000000:1MB 10000000:10MB; do
  size=${entry%%:*}
  name=${entry#*:}
  file=$work/message_$name.bin
  text=$work/message_$name.txt
  [ -f "$file" ] || python3 "$here/gen_protobuf.py" "$size" "$file"
  bytes=$(stat -c %s "$file")
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
    "$cli decode --text --binary --input $file > /dev/null" "protoc --decode_raw < $file > /dev/null" >/dev/null
  means=$(python3 -c "import json; r=json.load(open('$work/$name.json'))['results']; print(' '.join('%.4f' % x['mean'] for x in r))")
  w=${means% *}
  p=${means#* }
  wk=$(peak_kb "$cli" decode --text --binary --input "$file")
  "$cli" decode --text --binary --input "$file" > "$text"
  text_bytes=$(stat -c %s "$text")
  if "$cli" encode --help >/dev/null 2>&1; then
    if "$cli" encode --to binary --input "$text" | cmp -s - "$file"; then trip=same; else trip=DIFFERENT; fi
  else
    trip="no encode"
  fi
  python3 -c "
w,p,wk,b=$w,$p,$wk,$bytes
print('| $name | %d | $text_bytes | %.1f ms | %.1f ms | %.2fx | %.1f MB | %.1fx | $trip |' % (b, w*1e3, p*1e3, w/p, wk/1024, wk*1024/b))"
done
