#!/usr/bin/env bash
# Installs the Debian 12 packages wirekit needs, only those that are missing.
# Quiet when everything is already there.
#   scripts/setup.sh          build, test and run
#   scripts/setup.sh --bench  also the tools the benchmarks compare against
#   scripts/setup.sh --fuzz   also clang and its sanitizer runtimes for the fuzzers
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev qt6-declarative-dev libssl-dev libpcre2-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk zlib1g-dev
          protobuf-compiler libprotobuf-dev libprotoc-dev  # .proto files; the tests compare with protoc
          qt6-translations-l10n)  # Qt's own dialogs and menus in the user's language
packages+=(librsvg2-bin                                  # the icon's PNG sizes, drawn from its SVG
           dpkg-dev file desktop-file-utils appstream)  # the package: its dependencies and its checks
case "${1:-}" in
  --bench) packages+=(xxd openssl hyperfine time xvfb xauth)
           command -v npm >/dev/null || packages+=(npm) ;;  # installs rawproto for infer_vs_rawproto.sh
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "setup: installing ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
