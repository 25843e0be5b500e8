#!/usr/bin/env bash
# The layer check on small trees laid beside the project's own layer table: a clean tree
# passes, and each kind of upward include fails with the file, the line and both layers.
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
check="$src/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tree holding the project's table and the given files ("path|text" pairs).
lay_tree() {
  local dir="$work/$1"; shift
  rm -rf "$dir"; mkdir -p "$dir/docs"
  cp "$src/docs/ARCHITECTURE.md" "$dir/docs/"
  local pair
  for pair in "$@"; do
    mkdir -p "$dir/$(dirname "${pair%%|*}")"
    printf '%b' "${pair#*|}" > "$dir/${pair%%|*}"
  done
  echo "$dir"
}

# expect NAME STATUS PATTERN... : the check on the tree exits STATUS and prints each pattern.
expect() {
  local name=$1 dir=$2 status=$3; shift 3
  local out rc
  out=$(bash "$check" "$dir" 2>&1); rc=$?
  [[ $rc -eq $status ]] || fail "$name: exit $rc, expected $status; printed: $out"
  local p
  for p in "$@"; do
    grep -qF -- "$p" <<<"$out" || fail "$name: did not print '$p'; printed: $out"
  done
}

clean=$(lay_tree clean \
  'app/Log.h|#pragma once\n#include <string>\n#include "platform/Clock.h"\n' \
  'device/Dev.cpp|#include "Dev.h"\n#include "app/Log.h"\n#include "Communication/Link.h"\n#include "param/Set.h"\n' \
  'main/Main.cpp|#include "Scope/Scope.h"\n#include "device/Dev.h"\n' \
  'encfwtool/Tool.cpp|#include "encfwtool/Own.h"\n#include "Communication/Link.h"\n#include "platform/Port.h"\n')
expect "a tree whose includes all point down" "$clean" 0

upward=$(lay_tree upward \
  'app/Log.h|#pragma once\n#include "platform/Clock.h"\n' \
  'app/Registry.cpp|#include "Registry.h"\n\n  #  include "device/DEVICE_APP.h"\n' \
  'device/Dev.cpp|#include "app/Log.h"\n')
expect "the bottom services including the device" "$upward" 1 \
  'app/Registry.cpp:3: includes "device/..." (layer 4 device) from layer 1 app' \
  'check-layers: 1 include from a layer above'

sideways=$(lay_tree sideways \
  'Communication/Link.cpp|#include "PrEncode/Enc.h"\n#include "Scope/Scope.h"\n#include "stream/Queue.h"\n' \
  'encfwtool/Tool.cpp|#include "Communication/Link.h"\n#include "app/ErrMsg.h"\n')
expect "a link including the scope, and the firmware tool a service" "$sideways" 1 \
  'Communication/Link.cpp:2: includes "Scope/..." (layer 5 Scope) from layer 3 Communication' \
  'encfwtool/Tool.cpp:2: includes "app/..." (layer 1 app) from encfwtool' \
  'check-layers: 2 includes from a layer above'

notable=$(lay_tree notable 'app/Log.h|#include "device/Dev.h"\n')
sed -i '/^```layers/,/^```$/d' "$notable/docs/ARCHITECTURE.md"
expect "a document without the table" "$notable" 2 'has no ```layers block'

if [[ $failures -ne 0 ]]; then echo "$failures case(s) failed"; exit 1; fi
echo "every case passed"
