#!/usr/bin/env python3
"""Splits two callgrind profiles, A (the engine's run) and B (raw Xerces),
into where A spends its instructions and where it spends more than B.

usage: profile_split.py A.callgrind B.callgrind [TOP]

Reads `callgrind_annotate` tables of both (exclusive cost per function),
sorts A's functions into the engine's parts, the parser library and the C
and C++ runtimes, and prints: the totals, A's cost by part, A's top
functions, and the difference A - B by part and by function.
"""
import re
import subprocess
import sys

LINE = re.compile(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$")

# First match wins.
PARTS = (
    ("engine: HandlerBridge", r"HandlerBridge::|ParseLocator::|AttributesView::"),
    ("engine: ElementPath", r"ElementPath::"),
    ("engine: validator", r"TSAXValidator|TXMLFileReader::Do|Callback<|TSAXContentHandler|TSAXErrorHandler"),
    ("engine: text conversion, messages",
     r"ToNarrow|ToWide|AppendWide|AppendNarrow|TidyMessage|Located\(|AttributeConcerned|Tidied|"
     r"WithoutExceptionNames|Quoted|FormatValidation|MessageList|WithPosition"),
    ("engine: BoundedMemory", r"BoundedMemory::|operator new\(unsigned long, std::nothrow_t"),
    ("engine: ReportingParser overrides", r"ReportingParser::|ResourceResolver::"),
    ("parser's default memory manager", r"MemoryManagerImpl::"),
    ("C heap (malloc, free)", r"^(malloc|free|cfree|_int_free|_int_malloc|malloc_consolidate|unlink_chunk|"
                              r"operator new|operator delete|_int_realloc|realloc|calloc)"),
    ("engine: other own code", r"\[.*bench-engine\]$"),
    ("bench-xerces own code", r"\[.*bench-xerces\]$"),
    ("Xerces-C library", r"libxerces-c"),
    ("C and C++ runtime, loader", r"libc\.so|libstdc\+\+|ld-linux|libgcc"),
)


def part_of(function):
    for name, pattern in PARTS:
        if re.search(pattern, function):
            return name
    return "other"


def exclusive_costs(profile):
    table = subprocess.run(["callgrind_annotate", "--threshold=100", profile],
                           capture_output=True, text=True, check=True).stdout
    costs = {}
    for line in table.splitlines():
        match = LINE.match(line)
        if not match or match.group(2).startswith("PROGRAM TOTALS"):
            continue
        # "file:function [object]": the file is "???" or a source path.
        function = re.sub(r"^(\?\?\?|\S+?\.[chS]\w*):", "", match.group(2), count=1)
        costs[function] = costs.get(function, 0) + int(match.group(1).replace(",", ""))
    return costs


def by_part(costs):
    parts = {}
    for function, cost in costs.items():
        part = part_of(function)
        parts[part] = parts.get(part, 0) + cost
    return parts


def short(function, width=110):
    function = re.sub(r"\(.*\)", "()", function.split(" [")[0])
    return function if len(function) <= width else function[: width - 3] + "..."


def print_parts(title, parts, base):
    print(f"\n{title} (% of B's total)")
    for part, cost in sorted(parts.items(), key=lambda item: -abs(item[1])):
        if abs(cost) >= base * 0.0005:
            print(f"  {cost:>16,}  {100 * cost / base:6.2f}%  {part}")


def main(argv):
    a, b = exclusive_costs(argv[1]), exclusive_costs(argv[2])
    top = int(argv[3]) if len(argv) > 3 else 20
    total_a, total_b = sum(a.values()), sum(b.values())
    print(f"instructions: A {total_a:,}  B {total_b:,}  A/B {total_a / total_b:.4f}")

    print_parts("A by part", by_part(a), total_b)
    print(f"\nA's top {top} functions (exclusive)")
    for function, cost in sorted(a.items(), key=lambda item: -item[1])[:top]:
        print(f"  {cost:>16,}  {100 * cost / total_a:5.2f}%  {short(function)}")

    difference = {f: a.get(f, 0) - b.get(f, 0) for f in set(a) | set(b)}
    parts_a, parts_b = by_part(a), by_part(b)
    print_parts("A - B by part", {p: parts_a.get(p, 0) - parts_b.get(p, 0) for p in set(parts_a) | set(parts_b)},
                total_b)
    print(f"\nA - B, top {top} functions")
    for function, cost in sorted(difference.items(), key=lambda item: -item[1])[:top]:
        print(f"  {cost:>16,}  {100 * cost / total_b:6.2f}%  {short(function)}")


if __name__ == "__main__":
    main(sys.argv)
