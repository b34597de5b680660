#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a
# desktop and a package manager would see it: both programs run, the window
# finds its schema in the data folder, the desktop entry, the AppStream
# metadata, the man pages, the icons and the bash completion.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
prefix=$(mktemp -d)
# man may read the pages as another user.
chmod 755 "$prefix"
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null
prefix=$(realpath "$prefix")

expected_files=(
  bin/ostrel
  bin/ostrel-check
  share/ostrel/FileMapping.xsd
  share/applications/ostrel.desktop
  share/metainfo/org.ostrel.Ostrel.metainfo.xml
  share/icons/hicolor/scalable/apps/ostrel.svg
  share/icons/hicolor/48x48/apps/ostrel.png
  share/icons/hicolor/128x128/apps/ostrel.png
  share/icons/hicolor/256x256/apps/ostrel.png
  share/man/man1/ostrel.1
  share/man/man1/ostrel-check.1
  share/bash-completion/completions/ostrel-check
)
for file in "${expected_files[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -e "$prefix/bin/FileMapping.xsd" ] && fail "a schema among the programs in bin/"
[ "$failures" -eq 0 ] || exit 1

# Run with no display at all: these answers must not need one.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

check_version() {
  local program=$1 printed
  printed=$("${no_display[@]}" "$prefix/bin/$program" --version) || fail "$program --version failed"
  [ "$printed" = "$program $version" ] || fail "$program --version printed '$printed'"
}
check_version ostrel
check_version ostrel-check

schema=$("${no_display[@]}" "$prefix/bin/ostrel" --print-default-schema) || fail "no default schema found"
[ "$schema" = "$prefix/share/ostrel/FileMapping.xsd" ] || fail "the window offers '$schema'"

# The installed window starts and stays up, here on the offscreen platform.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/ostrel" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the installed window ended with status $status instead of staying up"

desktop=$prefix/share/applications/ostrel.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=ostrel %f' "$desktop" || fail "the desktop entry does not hand a file to the window"
grep -qx 'MimeType=application/xml;text/xml;application/xsd+xml;' "$desktop" || fail "MimeType"

appstreamcli validate --no-net "$prefix/share/metainfo/org.ostrel.Ostrel.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$prefix" >/dev/null || fail "appstreamcli validate-tree"

# A PNG gives its width and height as big-endian numbers at bytes 16 to 23.
for size in 48 128 256; do
  read -r width height < <(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/ostrel.png" |
    awk '{ print ($1*16777216 + $2*65536 + $3*256 + $4), ($5*16777216 + $6*65536 + $7*256 + $8) }')
  [ "$width $height" = "$size $size" ] || fail "the ${size} px icon is ${width}x${height}"
done

# Clean under man's warnings, and every option the program's help names is
# in its page.
for program in ostrel ostrel-check; do
  page=$prefix/share/man/man1/$program.1
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot show $program.1"
  [ -z "$warnings" ] || fail "man warns on $program.1: $warnings"
  rendered=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -bx)
  for option in $("${no_display[@]}" "$prefix/bin/$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qF -- "$option" <<<"$rendered" || fail "$program.1 does not document $option"
  done
  grep -q 'EXIT STATUS' <<<"$rendered" || fail "$program.1 has no exit statuses"
done
check_page=$(MANWIDTH=200 man -l "$prefix/share/man/man1/ostrel-check.1" 2>/dev/null | col -bx)
for format in report brief gnu json sarif junit; do
  grep -qE "^ +$format( |\$)" <<<"$check_page" || fail "ostrel-check.1 does not describe --format=$format"
done

bash "$(dirname "$0")/check_completion.sh" "$prefix/share/bash-completion/completions/ostrel-check" ||
  fail "bash completion"

[ "$failures" -eq 0 ] && echo "installed tree: all checks passed"
[ "$failures" -eq 0 ]
