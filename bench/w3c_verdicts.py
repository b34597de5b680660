#!/usr/bin/env python3
# Runs the XSD 1.0 cases of the W3C XML Schema test suite (its sun, ms,
# boeing and ibm sets; not nist) through one ostrel-check, two at a time,
# and writes one line per case: NAME EXPECTED GOT, where a schema test is
# valid when the schema loads (exit 0) and an instance test is valid,
# invalid, or schemafail (exit 2: its schema did not load).
# Usage: bench/w3c_verdicts.py SUITE_FOLDER OSTREL_CHECK OUTPUT_FILE
import concurrent.futures as cf
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

root = sys.argv[1]; prog = sys.argv[2]; out = sys.argv[3]
TS = '{http://www.w3.org/XML/2004/xml-schema-test-suite/}'
XL = '{http://www.w3.org/1999/xlink}href'
def v10(e):
    v = e.get('version')
    return v is None or '1.0' in v.split() or not any(t.startswith('1.1') for t in v.split())
def expected(e):
    for x in e.findall(TS+'expected'):
        if v10(x): return x.get('validity')
    return None
cases = []
suite = ET.parse(os.path.join(root, 'suite.xml')).getroot()
for ref in suite.findall(TS+'testSetRef'):
    h = ref.get(XL)
    if not h.split('/')[0] in ('sunMeta', 'msMeta', 'boeingMeta', 'ibmMeta'): continue
    p = os.path.join(root, h)
    try: ts = ET.parse(p).getroot()
    except Exception: continue
    if not v10(ts): continue
    base = os.path.dirname(p)
    for g in ts.findall(TS+'testGroup'):
        if not v10(g): continue
        st = g.find(TS+'schemaTest')
        docs = []
        if st is not None:
            if not v10(st): continue
            docs = [os.path.normpath(os.path.join(base, d.get(XL))) for d in st.findall(TS+'schemaDocument')]
            ex = expected(st)
            if ex: cases.append((ts.get('name')+'/'+g.get('name')+'/'+st.get('name'), docs, None, ex))
        for it in g.findall(TS+'instanceTest'):
            if not v10(it) or not docs: continue
            inst = os.path.normpath(os.path.join(base, it.find(TS+'instanceDocument').get(XL)))
            ex = expected(it)
            if ex: cases.append((ts.get('name')+'/'+g.get('name')+'/'+it.get('name'), docs, inst, ex))
def run(c):
    name, docs, inst, ex = c
    args = [prog, '--no-system-catalog', '--format=brief', '-j1']
    for d in docs: args += ['-s', d]
    if inst: args.append(inst)
    try:
        r = subprocess.run(args, capture_output=True, timeout=60, env=dict(os.environ, XML_CATALOG_FILES=''))
        code = r.returncode
        got = 'valid' if code == 0 else ('invalid' if code in (1, 2) else 'error%d' % code)
        if inst and code == 2: got = 'schemafail'
    except subprocess.TimeoutExpired:
        got = 'timeout'
    return name, ex, got
with cf.ThreadPoolExecutor(2) as pool, open(out, 'w') as f:
    for name, ex, got in pool.map(run, cases):
        f.write('%s %s %s\n' % (name, ex, got))
print(len(cases), 'cases')
