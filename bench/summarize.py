#!/usr/bin/env python3
"""Prints the table and the ratios of one bench/run.sh run.

usage: summarize.py RESULTS_FOLDER DOCUMENT...

For each DOCUMENT name the folder holds NAME.json (hyperfine's export),
NAME.rss (lines "LABEL KILOBYTES", peak resident set of one run each) and
NAME.size (the document's size in bytes). CPU time (user + system, the mean
over the runs: hyperfine keeps no per-run figure) is printed beside wall time: it moves less when other work shares the machine. Labels are A to E, as run.sh
names its contenders.
"""
import json
import statistics
import sys
from pathlib import Path

CONTENDERS = {
    "A": "Ostrel engine (window's run)",
    "B": "raw Xerces, validating",
    "B+arena": "raw Xerces, validating, pooled memory",
    "C": "xmllint --stream --schema",
    "D": "raw Xerces, well-formedness only",
    "E": "cat > /dev/null",
}
RATIOS = (("A", "B"), ("A", "C"))


def load(folder, name):
    runs = json.loads((folder / f"{name}.json").read_text())["results"]
    medians = {r["command"]: statistics.median(r["times"]) for r in runs}
    spreads = {r["command"]: (min(r["times"]), max(r["times"]), len(r["times"]),
                              r["user"] + r["system"])
               for r in runs}
    rss = {}
    for line in (folder / f"{name}.rss").read_text().split("\n"):
        if line.strip():
            label, kilobytes = line.split()
            rss[label] = int(kilobytes)
    size = int((folder / f"{name}.size").read_text())
    return medians, spreads, rss, size


def print_table(name, medians, spreads, rss, size):
    print(f"\n{name}: {size / 1e6:.1f} MB")
    print(f"  {'':8} {'contender':38} {'median s':>9} {'min-max s':>13} {'runs':>4} {'MB/s':>8} {'CPU s':>7}"
          f" {'peak RSS MB':>11}")
    for label, median in medians.items():
        low, high, count, cpu = spreads[label]
        peak = rss.get(label)
        peak_text = f"{peak / 1024:.1f}" if peak is not None else "-"
        print(f"  {label:8} {CONTENDERS.get(label, ''):38} {median:9.3f} {low:6.2f}-{high:6.2f} {count:4}"
              f" {size / 1e6 / median:8.1f} {cpu:7.2f} {peak_text:>11}")


def print_ratios(name, medians, spreads, rss):
    for top, bottom in RATIOS:
        if top not in medians or bottom not in medians:
            continue
        time_ratio = medians[top] / medians[bottom]
        cpu_ratio = spreads[top][3] / spreads[bottom][3]
        memory = ""
        if top in rss and bottom in rss:
            memory = f", memory {rss[top] / rss[bottom]:.2f}"
        print(f"  {name:24} {top}/{bottom}: time {time_ratio:.3f}, CPU time {cpu_ratio:.3f}{memory}")


def main(argv):
    folder = Path(argv[1])
    names = argv[2:]
    loaded = {name: load(folder, name) for name in names}
    for name, (medians, spreads, rss, size) in loaded.items():
        print_table(name, medians, spreads, rss, size)
    print("\nRatios (median wall time; mean user + system CPU time; memory is peak RSS):")
    for name, (medians, spreads, rss, _) in loaded.items():
        print_ratios(name, medians, spreads, rss)


if __name__ == "__main__":
    main(sys.argv)
