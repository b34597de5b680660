#!/usr/bin/env python3
"""Runs whole commands in turn and prints each one's CPU time against the last.

usage: bench/paired.py RUNS NAME=COMMAND ... NAME=YARDSTICK

Each round runs every command once, in the order given; a command's CPU time
(user + system, from wait4) is taken per run. Printed for each command: the
median CPU time and the median over the rounds of its ratio to the last
command's time in the same round (lower is better), with the quartiles of
those ratios. Pairing each run with the yardstick's run of the same round
keeps the ratio meaningful while the machine's speed drifts. A COMMAND is
split as a shell splits words (no pipes or redirections); leading KEY=VALUE
words set its environment.
"""
import os
import shlex
import statistics
import subprocess
import sys


def parse(argument):
    name, _, command = argument.partition("=")
    words = shlex.split(command)
    environment = dict(os.environ)
    while words and "=" in words[0] and not words[0].startswith(("/", ".")):
        key, _, value = words.pop(0).partition("=")
        environment[key] = value
    if not name or not words:
        sys.exit(f"paired.py: '{argument}' is not NAME=COMMAND")
    return name, words, environment


def cpu_seconds(words, environment):
    child = subprocess.Popen(words, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
    _, _, usage = os.wait4(child.pid, 0)
    return usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    rounds = int(sys.argv[1])
    commands = [parse(argument) for argument in sys.argv[2:]]
    times = {name: [] for name, _, _ in commands}
    for _ in range(rounds):
        for name, words, environment in commands:
            times[name].append(cpu_seconds(words, environment))
    yardstick = commands[-1][0]
    for name, _, _ in commands:
        median = statistics.median(times[name])
        line = f"{name:>14}: median CPU time {median * 1000:9.2f} ms"
        if name != yardstick:
            ratios = [a / b for a, b in zip(times[name], times[yardstick]) if b > 0]
            quartiles = statistics.quantiles(ratios, n=4)
            line += (f"   {name} / {yardstick}: median of the rounds' ratios {statistics.median(ratios):.3f}"
                     f" (quartiles {quartiles[0]:.3f} to {quartiles[2]:.3f})")
        print(line)


if __name__ == "__main__":
    main()
