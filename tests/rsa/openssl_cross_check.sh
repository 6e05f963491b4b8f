#!/usr/bin/env bash
# Signatures made by wirekit-cli verify with `openssl dgst -sha512 -verify`
# (public key derived from the test key), and signatures made by
# `openssl dgst -sha512 -sign` verify with wirekit-cli, for every PEM test key
# and for empty, ASCII, Chinese and multi-line content. The contents are the
# GBK bytes an edit box holds (CR LF line breaks), handed over with --raw.
#   usage: openssl_cross_check.sh WIREKIT_CLI FIXTURES_DIR
set -euo pipefail
cli=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '' >"$work/empty"
printf 'hello, wirekit' >"$work/ascii"
printf '协议分析工具' | iconv -f UTF-8 -t GBK >"$work/chinese"
printf '第一行\r\nline 2\r\n\r\nend\r\n' | iconv -f UTF-8 -t GBK >"$work/multiline"

failures=0
checks=0
for key in "$fixtures"/*.pem; do
  case $key in *public*) continue ;; esac
  openssl pkey -in "$key" -pubout -out "$work/pub.pem"
  for content in empty ascii chinese multiline; do
    data=$work/$content
    checks=$((checks + 1))
    "$cli" sign --raw --key "$key" --input "$data" >"$work/ours.b64"
    base64 -d "$work/ours.b64" >"$work/ours.bin"
    if ! openssl dgst -sha512 -verify "$work/pub.pem" -signature "$work/ours.bin" "$data" >/dev/null; then
      echo "FAIL: openssl rejects our signature: $(basename "$key") $content"
      failures=$((failures + 1))
    fi
    openssl dgst -sha512 -sign "$key" -out "$work/theirs.bin" "$data"
    base64 -w0 "$work/theirs.bin" >"$work/theirs.b64"
    if ! "$cli" verify --raw --key "$key" --signature-file "$work/theirs.b64" --input "$data" >/dev/null; then
      echo "FAIL: wirekit-cli rejects openssl's signature: $(basename "$key") $content"
      failures=$((failures + 1))
    fi
  done
done
echo "$checks key/content pairs, $failures failures"
[[ $failures -eq 0 && $checks -gt 0 ]]
