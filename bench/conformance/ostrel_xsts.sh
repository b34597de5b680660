#!/bin/bash
# Adapter: runs ostrel-check the way xsts_run.py expects a validator to behave.
# Usage: ostrel_xsts.sh OSTREL_CHECK [-s SCHEMA]... [INSTANCE]
# Every -s goes to ostrel-check as given (it takes several since c913de1); with no
# INSTANCE, ostrel-check checks the schema set alone ("NAME: schema OK", exit 0;
# "NAME: schema INVALID (N error(s))", exit 2).
# Exit: 0 valid, 1 invalid, 2 schema failed to load, 3 other failure (a file that
# cannot be read, a wrong command line, ...); a signal that killed ostrel-check is
# raised again so that the harness sees a crash.

exe=$1; shift
args=() instance=
while [ $# -gt 0 ]; do
  if [ "$1" = -s ] && [ $# -ge 2 ]; then args+=(-s "$2"); shift 2
  else instance=$1; shift; fi
done
if [ -n "$instance" ]; then
  out=$("$exe" -j 1 --format=brief "${args[@]}" -- "$instance" 2>&1); rc=$?
  loadfail="*cannot be loaded*"          # the brief line "FILE: FAILED: ... cannot be loaded: ..."
else
  out=$("$exe" -j 1 --format=brief "${args[@]}" 2>&1); rc=$?
  loadfail="*: schema INVALID (*"        # the brief summary of a schema-only check
fi
printf '%s\n' "$out"
if [ $rc -gt 128 ]; then kill -s $((rc - 128)) $$; exit 3; fi
if [ $rc = 0 ]; then exit 0; fi
if [ $rc = 1 ] && [ -n "$instance" ]; then exit 1; fi
# shellcheck disable=SC2254
if [ $rc = 2 ]; then case "$out" in $loadfail) exit 2 ;; esac; fi
exit 3
