#!/usr/bin/env bash
# Makes the Debian package of the build with CPack and checks what it holds
# and what it asks of the machine it goes on.
# Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >/dev/null
package=$out/ostrel_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || { echo "FAIL: no $package" >&2; exit 1; }

contents=$(dpkg-deb --contents "$package" | awk '{ print $6 }')
for file in usr/bin/ostrel usr/bin/ostrel-check usr/share/ostrel/FileMapping.xsd \
            usr/share/applications/ostrel.desktop usr/share/metainfo/org.ostrel.Ostrel.metainfo.xml \
            usr/share/man/man1/ostrel.1 usr/share/man/man1/ostrel-check.1 \
            usr/share/bash-completion/completions/ostrel-check \
            usr/share/icons/hicolor/scalable/apps/ostrel.svg usr/share/icons/hicolor/256x256/apps/ostrel.png; do
  grep -qx "\./$file" <<<"$contents" || fail "the package lacks /$file"
done

# Every library the programs link to directly comes from a declared package,
# and so do libxml2 and ICU, which they load when first used.
depends=$(dpkg-deb --field "$package" Depends)
declared=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/ .*//')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxml2; do
  grep -qxF "$needed" <<<"$declared" || fail "Depends lacks $needed: $depends"
done
grep -qx 'libicu[0-9][0-9]*' <<<"$declared" || fail "Depends lacks ICU's library: $depends"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in ui/ostrel cli/ostrel-check; do
  for library in $(readelf -d "$build/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | awk -F: 'NR == 1 { print $1 }')
    [ -n "$owner" ] || fail "no package holds $library"
    grep -qxF "$owner" <<<"$declared" || fail "$program links $library from $owner, not in Depends"
  done
done

# libcurl is loaded, not linked, when remote schemas are fetched.
dpkg-deb --field "$package" Recommends | grep -qw libcurl4 || fail "Recommends lacks libcurl4"

# The declared dependencies can be met from what this machine has.
apt-get install --simulate --no-install-recommends "$package" >/dev/null 2>&1 ||
  fail "apt-get cannot install the package: $depends"

[ "$failures" -eq 0 ] && echo "package $(basename "$package"): all checks passed"
[ "$failures" -eq 0 ]
