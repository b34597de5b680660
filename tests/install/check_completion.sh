#!/usr/bin/env bash
# Runs the bash completion of ostrel-check on typed command lines in a
# folder of sample files and compares what it offers.
# Usage: check_completion.sh COMPLETION_FILE
set -euo pipefail

completion=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir sub
touch a.xml b.XML 'with space.xml' schema.xsd notes.txt -- -x.xml

# shellcheck source=/dev/null
source "$completion"

failures=0
# offers "WORD..." EXPECTED: completes the words as typed (the last one is the
# word being completed) and compares the sorted offers, one per line.
offers() {
  local typed=$1 expected=$2 line
  line="ostrel-check $typed"
  COMP_LINE=$line
  COMP_POINT=${#line}
  # bash splits words at = too, as it does for a real completion.
  read -r -a COMP_WORDS <<<"$(sed -e 's/=/ = /g' <<<"$line")"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  [[ $line == *= ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _ostrel_check ostrel-check
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$typed' offers '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

offers "--format=" "brief|gnu|json|junit|report|sarif"
offers "--format=j" "json|junit"
offers "--format " "brief|gnu|json|junit|report|sarif"
offers "-s " "schema.xsd|sub"
offers "--schema=s" "schema.xsd|sub"
offers "-s schema.xsd " "-x.xml|a.xml|b.XML|sub|with space.xml"
offers "-j " ""
offers "--sch" "--schema="
offers "--v" "--version"
offers "--ca" "--cache-info|--catalog="
offers "--re" "--refresh"
offers "-s schema.xsd -- -" "-x.xml"

[ "$failures" -eq 0 ]
