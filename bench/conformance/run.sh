#!/usr/bin/env bash
# The W3C XML Schema test suite's XSD 1.0 cases through ostrel-check, on
# every core with a 10-second bound per case: one JSON line per case in
# OUT.jsonl, its tables in OUT.summary, the total on standard output, and,
# given the file of an earlier run, the cases won and lost by id (exit 1
# when one that passed fails now).
#
#   bench/conformance/run.sh SUITE [OSTREL_CHECK [OUT.jsonl [BEFORE.jsonl]]]
#
# SUITE is a checkout of the suite (git clone https://github.com/w3c/xsdtests);
# a copy without the NIST datatype set's large test-set file gets it rebuilt
# from the set's HTML reports. OSTREL_CHECK defaults to the default build's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
suite=$(cd "${1:?usage: run.sh SUITE [OSTREL_CHECK [OUT.jsonl [BEFORE.jsonl]]]}" && pwd)
check=$(realpath "${2:-$here/../../build/default/cli/ostrel-check}")
out=${3:-conformance.jsonl}
before=${4:-}
nist="$suite/nistMeta/NISTXMLSchemaDatatypes.testSet"
[ -s "$nist" ] || python3 "$here/nist_from_html.py" "$suite" "$nist"
python3 "$here/xsts_run.py" --suite "$suite/suite.xml" --jobs "$(nproc)" --timeout 10 --schema-error-codes 2 \
  --instance-cmd "$here/ostrel_xsts.sh $check {schemas:-s} {instance}" \
  --schema-cmd "$here/ostrel_xsts.sh $check {schemas:-s}" \
  --out "$out" > "${out%.jsonl}.summary"
python3 - "$out" <<'PY'
import json, sys
cases = [json.loads(line) for line in open(sys.argv[1])]
print('%d of %d XSD 1.0 cases as the suite expects' % (sum(c['passed'] for c in cases), len(cases)))
PY
[ -z "$before" ] || python3 "$here/compare.py" "$before" "$out"
