#!/usr/bin/env bash
# Builds the Debian package from a build directory, unpacks it into a fresh
# root outside the build tree (so an installed program cannot fall back to
# anything the build made) and checks it as a user gets it: the installed
# wirekit-cli prints its version, decodes a message as the build's does, lists
# a JSON array through the installed script worker and infers a .proto through
# the installed schema program (wirekit-cli itself links no libprotobuf); the
# desktop entry starts the installed window; the desktop entry and the AppStream data
# validate, and every icon name they give is in the icon theme.
#   scripts/check_install.sh [BUILD_DIR]   (default build; built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

rm -f "$build"/wirekit_*.deb
log=$(cd "$build" && cpack -G DEB 2>&1) || { echo "$log" >&2; exit 1; }
package=$(ls "$build"/wirekit_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
usr=$root/usr
fail() { echo "check_install: $*" >&2; exit 1; }

# The programs, from the unpacked root.
version=$(sed -n 's/^project(wirekit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $("$usr/bin/wirekit-cli" --version) == "wirekit-cli $version" ]] || fail "wirekit-cli --version"
message=0A0A089601120568656C6C6F1A06E4BDA0E5A5BD
[[ $("$usr/bin/wirekit-cli" decode "$message") == "$("$build/cli/wirekit-cli" decode "$message")" ]] ||
  fail "the installed decode differs from the build's"
listed=$(cd "$root" && "$usr/bin/wirekit-cli" json-list '[1,"a",{"b":2}]') || fail "json-list: no script worker"
[[ $listed == '1,"a",{"b":2},' ]] || fail "json-list printed: $listed"
printf '\x08\x96\x01' >"$root/sample.bin"
inferred=$(cd "$root" && "$usr/bin/wirekit-cli" infer sample.bin) || fail "infer: no schema program"
[[ $inferred == *"optional int32 field_1 = 1;"* ]] || fail "infer printed: $inferred"
[[ $(readelf -d "$usr/bin/wirekit-cli") != *libprotobuf* ]] || fail "wirekit-cli links libprotobuf"

# The desktop entry's command starts the installed window.
entry=$usr/share/applications/org.wirekit.Wirekit.desktop
desktop-file-validate "$entry"
command=$(sed -n 's/^Exec=//p' "$entry")
PATH=$usr/bin:$PATH QT_QPA_PLATFORM=offscreen $command --screenshot "$root/shots" >/dev/null 2>&1 ||
  fail "the desktop entry's command ($command) did not run"
[[ -s $root/shots/wirekit-page0.png ]] || fail "the installed window drew nothing"

# AppStream: the metainfo, its desktop entry and its icon as installed.
log=$(appstreamcli validate-tree --no-net "$root" 2>&1) || { echo "$log" >&2; exit 1; }
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $usr/share/icons/hicolor/scalable/apps/$icon.svg && -f $usr/share/icons/hicolor/256x256/apps/$icon.png ]] ||
  fail "the icon $icon is not in the hicolor theme"
echo "check_install: $(basename "$package") installs and runs"
