#!/bin/sh
# Compares `wirekit-cli encode --to binary` of a message's protoscope text
# (what `decode --text` writes) with `protoc --decode_raw` reading the message
# itself, on generated messages of about 1 MB and 10 MB: wall time (hyperfine,
# both commands in one run, mean over RUNS), CPU time, and encode's peak
# memory (/usr/bin/time -v) against the text's size. Checks that the bytes
# encode writes are the message (cmp).
#
# usage: bench/encode_vs_protoc.sh [BUILD_DIR] [WORK_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=${2:-/tmp/wirekit-encode-bench}
cli=$build/cli/wirekit-cli
runs=${RUNS:-10}
mkdir -p "$work"

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }

printf '| message | bytes | text bytes | encode mean | protoc mean | time ratio | encode CPU | protoc CPU | CPU ratio | encode peak / text | same bytes |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n'
for entry in 1000000:1MB 10000000:10MB; do
  size=${entry%%:*}
  name=${entry#*:}
  file=$work/message_$name.bin
  text=$work/message_$name.txt
  [ -f "$file" ] || python3 "$here/gen_protobuf.py" "$size" "$file"
  "$cli" decode --text --binary --input "$file" > "$text"
  bytes=$(stat -c %s "$file")
  text_bytes=$(stat -c %s "$text")
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/$name.json" \
    "$cli encode --to binary --input $text > /dev/null" "protoc --decode_raw < $file > /dev/null" >/dev/null
  figures=$(python3 -c "
import json
r = json.load(open('$work/$name.json'))['results']
print(' '.join('%.4f %.4f' % (x['mean'], x['user'] + x['system']) for x in r))")
  set -- $figures
  wk=$(peak_kb "$cli" encode --to binary --input "$text")
  if "$cli" encode --to binary --input "$text" | cmp -s - "$file"; then same=yes; else same=NO; fi
  python3 -c "
w, wc, p, pc, wk, t = $1, $2, $3, $4, $wk, $text_bytes
print('| $name | $bytes | %d | %.1f ms | %.1f ms | %.2fx | %.1f ms | %.1f ms | %.2fx | %.1fx | $same |'
      % (t, w * 1e3, p * 1e3, w / p, wc * 1e3, pc * 1e3, wc / pc, wk * 1024 / t))"
done
