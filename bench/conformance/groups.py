#!/usr/bin/env python3
"""Counts, per subject, the W3C cases each run gets right.

usage: bench/conformance/groups.py SUITE NAME=RUN.jsonl...

A case is in a group when its id, or the suite's documentation of its test
group, names the subject (nil, fixed values, gMonth, regular expressions and
their hyphens, Unicode, empty content and CDATA, datatypes). Prints a
Markdown table: the group, its cases, and for each run the cases passed.
"""
import collections
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

NS = '{http://www.w3.org/XML/2004/xml-schema-test-suite/}'
GROUPS = ['nil', 'fixed', 'gMonth', 'regex hyphens', 'unicode', 'regex (all)', 'empty content / CDATA',
          'datatypes', 'all']


def load(path):
    with open(path) as lines:
        return {case['id']: case for case in map(json.loads, lines)}


class Documentation:
    """The suite's documentation of each test group, by test set."""

    def __init__(self, suite):
        self.suite = suite
        self.sets = {}

    def of(self, case_id):
        parts = case_id.split('/')
        test_set = '/'.join(parts[:2])
        if test_set not in self.sets:
            texts = {}
            try:
                root = ET.parse(os.path.join(self.suite, test_set)).getroot()
                for group in root.findall(NS + 'testGroup'):
                    texts[group.get('name')] = ' '.join(e.text or '' for e in group.iter(NS + 'documentation'))
            except (OSError, ET.ParseError):
                pass
            self.sets[test_set] = texts
        return self.sets[test_set].get(parts[2] if len(parts) > 2 else '', '')


def groups_of(case_id, text):
    low = (case_id + ' ' + text).lower()
    found = []
    if 'gmonth' in low: found.append('gMonth')
    if re.search(r'\bnil', low) or 'nillable' in low: found.append('nil')
    if 'fixed' in low: found.append('fixed')
    if 'Regex_w3c' in case_id: found.append('regex (all)')
    if re.search(r"pattern='[^']*\[[^']*-", text): found.append('regex hyphens')
    if 'Regex_w3c' in case_id and re.search(r"\\\\[dDpP]|\\[dDpP]|#x1[0-9A-F]{4}|surrogate", text, re.I):
        found.append('unicode')
    if 'cdata' in low or 'empty content' in low: found.append('empty content / CDATA')
    if 'DataTypes_w3c' in case_id or 'NIST' in case_id: found.append('datatypes')
    return found + ['all']


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    documentation = Documentation(argv[1])
    runs = [(name, load(path)) for name, path in (argument.split('=', 1) for argument in argv[2:])]
    counts = collections.defaultdict(collections.Counter)
    for case_id in runs[0][1]:
        for group in groups_of(case_id, documentation.of(case_id)):
            counts[group]['cases'] += 1
            for name, run in runs:
                counts[group][name] += bool(run.get(case_id, {}).get('passed'))
    print('| group | cases | ' + ' | '.join(name for name, _ in runs) + ' |')
    print('|---' * (len(runs) + 2) + '|')
    for group in GROUPS:
        row = counts[group]
        print(f'| {group} | {row["cases"]:,} | ' + ' | '.join(f'{row[name]:,}' for name, _ in runs) + ' |')


if __name__ == '__main__':
    main(sys.argv)
