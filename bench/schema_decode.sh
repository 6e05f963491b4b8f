#!/bin/sh
# Decoding with a schema against decoding the same message without one:
# `wirekit-cli decode --binary --proto bench/gen_protobuf.proto --type
# Response` against `wirekit-cli decode --binary --full` (a schema implies
# every wire type) on the 10 MB benchmark message; wall and CPU time
# (hyperfine, mean; CPU is user + system, steadier on a loaded machine).
#
# usage: bench/schema_decode.sh [BUILD_DIR] [WORK_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
work=${2:-/tmp/wirekit-protobuf-bench}
cli=$build/cli/wirekit-cli
mkdir -p "$work"
file=$work/message_10MB.bin
[ -f "$file" ] || python3 "$here/gen_protobuf.py" 10000000 "$file"
# protoc reads the message with the same .proto: the schema declares every field.
protoc -I"$here" --decode=bench.Response "$here/gen_protobuf.proto" < "$file" > /dev/null
hyperfine --warmup 1 --runs 5 --export-json "$work/schema.json" \
  "$cli decode --binary --full --input $file > /dev/null" \
  "$cli decode --binary --proto $here/gen_protobuf.proto --type Response --input $file > /dev/null" >/dev/null
python3 -c "
import json
r = json.load(open('$work/schema.json'))['results']
cpu = [x['user'] + x['system'] for x in r]
print('| decode of 10 MB | wall | CPU |')
print('|---|---:|---:|')
print('| without a schema (--full) | %.1f ms | %.1f ms |' % (r[0]['mean'] * 1e3, cpu[0] * 1e3))
print('| with a schema declaring every field | %.1f ms | %.1f ms |' % (r[1]['mean'] * 1e3, cpu[1] * 1e3))
print('| ratio | %.2fx | %.2fx |' % (r[1]['mean'] / r[0]['mean'], cpu[1] / cpu[0]))"
