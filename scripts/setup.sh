#!/usr/bin/env bash
# Installs the Debian packages a command needs, and only the missing ones.
# Usage: scripts/setup.sh GROUP...   (groups: build, ui, package, schemas, probe, fuzz, bench, look)
set -euo pipefail

packages_of() {
  case "$1" in
    build) echo build-essential cmake ninja-build libicu-dev libxerces-c-dev libxml2-dev libgtest-dev libgmock-dev nlohmann-json3-dev libcurl4-openssl-dev ;;
    ui)    echo qt6-base-dev librsvg2-bin ;;
    package) echo desktop-file-utils appstream man-db bsdextrautils dpkg-dev ;;
    schemas) echo opensaml-schemas xmltooling-schemas ;;
    probe) echo valgrind ;;
    fuzz)  echo clang libclang-rt-14-dev ;;
    bench) echo libxml2-utils hyperfine valgrind ;;
    look)  echo xvfb xauth xdotool xclip imagemagick fonts-dejavu-core ;;
    *) echo "setup.sh: unknown group '$1'" >&2; exit 2 ;;
  esac
}

missing=()
for group in "$@"; do
  for package in $(packages_of "$group"); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup.sh: these packages are missing and there is no sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
