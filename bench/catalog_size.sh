#!/usr/bin/env bash
# How the size of an XML catalog weighs on a run: ostrel-check on one small
# document whose schema imports a URL that a --catalog file maps, with
# catalogs of growing numbers of entries (the mapping the last of them),
# each timed with hyperfine beside the same run with no catalog. libxml2
# reads a catalog's entries at the first look-up. Prints, per size, the
# median time and how much of it the catalog adds.
#
#   bench/catalog_size.sh [BUILD_FOLDER]     default: build/default
#
# Environment: SIZES (default "1000 5000 10000 20000"), RUNS (default 3).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build/default}"
program="$(cd "$build" && pwd)/cli/ostrel-check"
sizes="${SIZES:-1000 5000 10000 20000}"
runs="${RUNS:-3}"

command -v hyperfine >/dev/null || { echo "catalog_size.sh: hyperfine is needed" >&2; exit 2; }
[[ -x "$program" ]] || { echo "catalog_size.sh: no $program; build first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat >codes.xsd <<'SCHEMA'
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:codes">
  <xs:simpleType name="Code"><xs:restriction base="xs:string"/></xs:simpleType>
</xs:schema>
SCHEMA
cat >main.xsd <<'SCHEMA'
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:c="urn:codes">
  <xs:import namespace="urn:codes" schemaLocation="http://example.org/codes/last.xsd"/>
  <xs:element name="code" type="c:Code"/>
</xs:schema>
SCHEMA
echo '<code>ABC</code>' >doc.xml
cat >none.xml <<'CATALOG'
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">
  <uri name="http://example.org/codes/last.xsd" uri="codes.xsd"/>
</catalog>
CATALOG

export XML_CATALOG_FILES=""
check="$program --no-system-catalog -s main.xsd doc.xml --catalog"
commands=("$check none.xml")
for size in $sizes; do
  python3 - "$size" >"c$size.xml" <<'CATALOG'
import sys
size = int(sys.argv[1])
print('<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">')
for i in range(size - 1):
    print(f'  <uri name="http://example.org/codes/{i}.xsd" uri="codes.xsd"/>')
print('  <uri name="http://example.org/codes/last.xsd" uri="codes.xsd"/>')
print('</catalog>')
CATALOG
  commands+=("$check c$size.xml")
done
$check none.xml >/dev/null || { echo "catalog_size.sh: the run without a large catalog failed" >&2; exit 2; }

hyperfine -N --warmup 1 --runs "$runs" --export-json times.json "${commands[@]}" >/dev/null

python3 - times.json $sizes <<'REPORT'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
sizes = sys.argv[2:]
base = results[0]["median"]
print(f"one entry (yardstick): {base*1000:.0f} ms")
for size, r in zip(sizes, results[1:]):
    print(f"{int(size):>6} entries: {r['median']*1000:7.0f} ms, the catalog adds {(r['median']-base)*1000:7.0f} ms")
REPORT
