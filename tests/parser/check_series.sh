#!/usr/bin/env bash
# The check that the parser's tree is upstream's release plus our series:
# it passes on the tree as it is, and fails, saying why, when a line that a
# patch changed or a file that no patch touches is changed in the tree alone.
# It works on a copy of the tree and the series.
# Usage: tests/parser/check_series.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/third_party"
cp "$source_dir/scripts/xerces-patches.sh" "$work/scripts/"
cp -a "$source_dir/third_party/xerces-c" "$source_dir/third_party/patches" "$work/third_party/"
tree=$work/third_party/xerces-c

check() { XERCES_PATCHES_TOP=$work bash "$work/scripts/xerces-patches.sh" check 2>&1; }

expect_refused() {
  local what=$1 reason=$2 said
  if said=$(check); then
    echo "FAIL: $what, and the check passed: $said"
    exit 1
  fi
  if ! grep -qF "$reason" <<<"$said"; then
    echo "FAIL: $what, and the check said: $said"
    exit 1
  fi
  echo "refused as it should be, $what: $(tail -n 1 <<<"$said")"
}

said=$(check) || { echo "FAIL: the tree as it is: $said"; exit 1; }
echo "passed as it should: $said"

file=$tree/src/xercesc/internal/ReaderMgr.cpp
cp "$file" "$work/kept"
sed -i 's/The reader, and the entity when it is adopted, are ours/The reader and its entity are ours/' "$file"
cmp -s "$file" "$work/kept" && { echo "FAIL: the patched line to edit was not found"; exit 1; }
expect_refused "a line of patch 0039 edited in the tree alone" "does not hold 0039-reader-manager-owns-reader.patch"
cp "$work/kept" "$file"

echo "// a local change" >>"$tree/src/xercesc/util/Base64.cpp"
expect_refused "a file that no patch touches edited" "a file was changed outside the series"
