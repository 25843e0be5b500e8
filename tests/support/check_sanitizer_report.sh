#!/usr/bin/env bash
# A sanitizer build's reports name the source file and line of their frames: the planted
# fault program (planted_faults.cpp) is run with the sanitizer options of the caller's
# environment, the stage's own, and its report must name a line marked "planted: KIND".
#
#   check_sanitizer_report.sh PROGRAM KIND SOURCE
set -uo pipefail
program=$1 kind=$2 source=$3

out=$("$program" "$kind" 2>&1)
rc=$?
if ((rc == 0)); then
  echo "FAIL: the planted $kind ran to its end without a report; printed: $out"
  exit 1
fi
if ! grep -qE 'ERROR: AddressSanitizer|WARNING: ThreadSanitizer' <<<"$out"; then
  echo "FAIL: the planted $kind exited $rc without a sanitizer report; printed: $out"
  exit 1
fi
name=$(basename "$source")
while read -r line; do
  if grep -qE "[/ ]$name:$line([^0-9]|$)" <<<"$out"; then
    echo "the report of the planted $kind names $name:$line"
    exit 0
  fi
done < <(grep -n "planted: $kind\$" "$source" | cut -d: -f1)
echo "FAIL: the report of the planted $kind names no marked line of $name (the lines marked"
echo "'planted: $kind' there); without llvm-symbolizer-16 (Debian's llvm-16) the runtime prints"
echo "bare addresses. It printed:"
echo "$out"
exit 1
