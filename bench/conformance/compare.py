#!/usr/bin/env python3
"""Two runs of run.sh case by case: the totals, then every case one passed
and the other did not, by id. Exits 1 when a case that passed before fails.
usage: compare.py BEFORE.jsonl AFTER.jsonl"""
import json
import sys


def load(path):
    with open(path) as lines:
        return {case['id']: case for case in map(json.loads, lines)}


before, after = load(sys.argv[1]), load(sys.argv[2])
print('before: %d of %d passed' % (sum(c['passed'] for c in before.values()), len(before)))
print('after:  %d of %d passed' % (sum(c['passed'] for c in after.values()), len(after)))
lost = sorted(i for i, c in before.items() if c['passed'] and not after.get(i, {}).get('passed'))
won = sorted(i for i, c in after.items() if c['passed'] and not before.get(i, {}).get('passed'))
for name, ids in (('lost', lost), ('won', won)):
    print('%s: %d' % (name, len(ids)))
    for i in ids:
        print('  ' + i)
sys.exit(1 if lost else 0)
