#!/bin/sh
# `wirekit-cli infer` over 1,000 samples of about 1 kB (gen_feed_samples.py:
# replies of a feed service, as protoc writes them) beside the npm package
# rawproto's getProto over the same files (rawproto_infer.mjs: one .proto per
# sample, in one node process). Wall time: hyperfine, median of RUNS
# (default 10), and CPU (user + system, mean). Then what each output is worth to protoc: whether it accepts
# the file(s), and for wirekit how many samples decode with no unknown field
# and come back byte for byte.
#
# rawproto is installed into bench/node (npm, once; not part of the
# repository). The samples are kept in BUILD_DIR/bench-infer-samples.
#
# usage: bench/infer_vs_rawproto.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${RUNS:-10}
samples=$build/bench-infer-samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -f "$here/node/node_modules/rawproto/package.json" ]; then
  npm install --prefix "$here/node" --no-audit --no-fund --loglevel=error rawproto@0.7.15 >/dev/null
fi
[ -f "$samples/s0999.bin" ] || python3 "$here/gen_feed_samples.py" "$samples" 1000
bytes=$(cat "$samples"/*.bin | wc -c)
echo "1000 samples, $bytes bytes ($((bytes / 1000)) bytes each on average)"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/t.json" \
  "$build/cli/wirekit-cli infer $samples/*.bin > /dev/null" \
  "node $here/rawproto_infer.mjs $samples > /dev/null" >/dev/null
python3 - "$work/t.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
w, n = r[0]["median"], r[1]["median"]
wc, nc = r[0]["user"] + r[0]["system"], r[1]["user"] + r[1]["system"]
print("| program | median wall | ratio | CPU (mean) | ratio |\n|---|---:|---:|---:|---:|")
print("| wirekit-cli infer (one .proto for all) | %.0f ms | 1.00× | %.0f ms | 1.00× |" % (w * 1e3, wc * 1e3))
print("| rawproto getProto (a .proto per sample) | %.0f ms | %.2f× | %.0f ms | %.2f× |" % (n * 1e3, n / w, nc * 1e3, nc / wc))
PY

# What protoc makes of the outputs.
"$build/cli/wirekit-cli" infer "$samples"/*.bin > "$work/inferred.proto"
protoc -I "$work" inferred.proto -o /dev/null && echo "protoc accepts wirekit's file"
clean=0; back=0
for f in "$samples"/s00[0-4]?.bin; do
  protoc -I "$work" --decode=Message inferred.proto < "$f" > "$work/d.txt"
  grep -qE '^ *[0-9]+[:{ ]' "$work/d.txt" || clean=$((clean + 1))
  protoc -I "$work" --encode=Message --deterministic_output inferred.proto < "$work/d.txt" | cmp -s - "$f" && back=$((back + 1))
done
echo "of the first 50 samples: $clean decode with no unknown field, $back come back byte for byte"
mkdir "$work/raw"
node "$here/rawproto_infer.mjs" "$samples" "$work/raw" > /dev/null
accepted=0
for p in "$work"/raw/s00[0-4]?.proto; do
  protoc -I "$work/raw" "$(basename "$p")" -o /dev/null 2>/dev/null && accepted=$((accepted + 1))
done
echo "protoc accepts $accepted of rawproto's first 50 files"
