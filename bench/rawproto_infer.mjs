// The npm package rawproto's getProto over every sample file in a folder:
// one .proto per sample (it reads one message at a time), printed to
// standard output. The peer of `wirekit-cli infer` in infer_vs_rawproto.sh.
//
// usage: node rawproto_infer.mjs DIR [OUT]   (with OUT: each .proto also
//        written to OUT/NAME.proto)
// (rawproto installed in bench/node by infer_vs_rawproto.sh; its package
// names a CommonJS entry that holds ES module code, so the module build is
// imported by its path)
import { readdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'

const { getProto } = await import(new URL('./node/node_modules/rawproto/dist/rawproto.module.js', import.meta.url))

const [folder, out_folder] = process.argv.slice(2)
let out = ''
for (const name of readdirSync(folder).filter((n) => n.endsWith('.bin')).sort()) {
  const proto = getProto(readFileSync(join(folder, name)))
  if (out_folder) writeFileSync(join(out_folder, name.replace(/\.bin$/, '.proto')), proto)
  out += proto + '\n'
}
process.stdout.write(out)
