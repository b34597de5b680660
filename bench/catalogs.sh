#!/usr/bin/env bash
# What XML catalogs cost a run: ostrel-check on one small document with no
# catalog (the yardstick), with the system catalog (/etc/xml/catalog and the
# catalogs it delegates to), and with both plus a catalog on the command
# line; timed in the same hyperfine run. Prints each ratio against the
# yardstick (lower is better; 1 means no cost).
#
#   bench/catalogs.sh [BUILD_FOLDER]     default: build/default
#
# Environment: RUNS (default 40).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build/default}"
program="$(cd "$build" && pwd)/cli/ostrel-check"
runs="${RUNS:-40}"

command -v hyperfine >/dev/null || { echo "catalogs.sh: hyperfine is needed" >&2; exit 2; }
[[ -x "$program" ]] || { echo "catalogs.sh: no $program; build first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cat >"$work/extra.xml" <<'CATALOG'
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">
  <uri name="urn:ostrel:bench" uri="nowhere.xsd"/>
</catalog>
CATALOG
cd "$root/examples"

export XML_CATALOG_FILES=""
check="$program -s FileMapping.xsd valid.xml"
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  "$check --no-system-catalog" "$check" "$check --catalog $work/extra.xml" >/dev/null

python3 - "$work/times.json" <<'REPORT'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]
def cpu(r): return r["user"] + r["system"]
print(f"no catalog (yardstick): {base['median']*1000:.1f} ms, CPU {cpu(base)*1000:.1f} ms")
for name, r in zip(["system catalog", "system catalog + --catalog"], results[1:]):
    print(f"{name}: time {r['median']/base['median']:.2f}, CPU {cpu(r)/cpu(base):.2f}")
REPORT
