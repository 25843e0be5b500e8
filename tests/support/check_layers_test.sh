#!/usr/bin/env bash
# The structure check on small trees laid beside the project's own layer table: a clean
# tree passes; each form of an upward include fails with the file, the line and both
# layers, an include through a macro and a source folder the table does not place fail
# naming them, and so does a source file over the size limit.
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
  'encfwtool/Tool.cpp|#include "encfwtool/Own.h"\n#include "Communication/Link.h"\n#include "platform/Port.h"\n' \
  'Scope/Page/Page.cpp|#include "../Scope.h"\n#include "../../device/Dev.h"\n#include <QWidget>\n#include <gtest/gtest.h>\n' \
  'Scope/main/Shadow.h|#pragma once\n' \
  'Scope/Shadowed.cpp|#include "main/Shadow.h"\n' \
  'encfwtool/app/Dlg.h|#pragma once\n' \
  'encfwtool/update/Update.cpp|#include "app/Dlg.h"\n' \
  'tests/app/test_log.cpp|#include "main/Main.h"\n' \
  'bench/bench_main.cpp|#include "main/Main.h"\n' \
  'build-x/gen/Gen.cpp|#include "main/Main.h"\n' \
  'notes/readme.txt|no sources here\n')
expect "a tree whose includes all point down, looked up as the compiler does" "$clean" 0

# Each form the compiler takes reaches the folder it names: a path beside the file that
# leads out of its folder, "./", <...>, ".." inside the path, no blank after include.
forms=$(lay_tree forms \
  'main/Main.h|#pragma once\n' \
  'Scope/Up.cpp|#include "../main/Main.h"\n' \
  'Scope/Up_Unlaid.cpp|#include "../main/Gone.h"\n' \
  'Scope/Dot.cpp|#include "./main/Main.h"\n' \
  'app/Angle.cpp|#include <device/Dev.h>\n' \
  'param/Page/Deep.cpp|#include "../../Scope/../main/Main.h"\n' \
  'stream/Tight.h|#include"param/Set.h"\n')
expect "every form of an upward include" "$forms" 1 \
  'Scope/Up.cpp:1: includes "../main/Main.h" (layer 6 main) from layer 5 Scope' \
  'Scope/Up_Unlaid.cpp:1: includes "../main/Gone.h" (layer 6 main) from layer 5 Scope' \
  'Scope/Dot.cpp:1: includes "./main/Main.h" (layer 6 main) from layer 5 Scope' \
  'app/Angle.cpp:1: includes <device/Dev.h> (layer 4 device) from layer 1 app' \
  'param/Page/Deep.cpp:1: includes "../../Scope/../main/Main.h" (layer 6 main) from layer 4 param' \
  'stream/Tight.h:1: includes "param/Set.h" (layer 4 param) from layer 2 stream' \
  'check-layers: 6 includes from a layer above'

macro=$(lay_tree macro \
  'app/Pick.cpp|#define PICKED "device/Dev.h"\n#include PICKED // the device header\n' \
  'tests/app/test_pick.cpp|#include TEST_HEADER\n')
expect "an include through a macro" "$macro" 1 \
  'app/Pick.cpp:2: includes through a macro (PICKED), which the check cannot read' \
  'check-layers: 1 include through a macro'

unplaced=$(lay_tree unplaced \
  'app/Log.h|#pragma once\n' \
  'newpart/deep/Part.h|#include "app/Log.h"\n')
expect "a source folder the table does not place" "$unplaced" 1 \
  'newpart/: holds C or C++ sources, but the layer table (docs/ARCHITECTURE.md) does not place it' \
  'check-layers: 1 folder the table does not place'

# A text of n lines.
lines() { printf '//\\n%.0s' $(seq "$1"); }
# The size cases run a copy of the check whose list of known exceptions holds one file,
# as the project's own list does while a file waits for its split.
listed="$work/check-listed.sh"
sed 's|^known_large=()$|known_large=("Scope/ArithmeticParser.cpp 1607")|' "$check" > "$listed"
grep -q '^known_large=("Scope' "$listed" || fail "the check's list of known exceptions is not where the test expects it"
whole_check=$check
check=$listed
sizes=$(lay_tree sizes \
  "app/At_Limit.cpp|$(lines 1500)" \
  "app/Over.cpp|$(lines 1501)" \
  "tests/ui/Big_Fixture.h|$(lines 1501)" \
  "tests/sim/Sim_Big.cpp|$(lines 1600)" \
  "tests/ui/support/Big_Steps.cpp|$(lines 1600)" \
  "tests/ui/app/test_long.cpp|$(lines 1600)" \
  "Scope/ArithmeticParser.cpp|$(lines 1700)")
expect "source files over the size limit" "$sizes" 1 \
  'app/Over.cpp: 1501 lines, over the 1500' \
  'tests/ui/Big_Fixture.h: 1501 lines, over the 1500' \
  'tests/sim/Sim_Big.cpp: 1600 lines, over the 1500' \
  'tests/ui/support/Big_Steps.cpp: 1600 lines, over the 1500' \
  'check-layers: 4 files over the size limit or wrongly listed'
out=$(bash "$check" "$sizes" 2>&1)
for quiet in app/At_Limit.cpp tests/ui/app/test_long.cpp Scope/ArithmeticParser.cpp; do
  grep -qF "$quiet" <<<"$out" && fail "sizes: named $quiet, which may be that long; printed: $out"
done

split=$(lay_tree split "Scope/ArithmeticParser.cpp|$(lines 900)")
expect "a known exception split below the limit" "$split" 1 \
  'Scope/ArithmeticParser.cpp: 900 lines, no longer over 1500: take it off the known exceptions'
check=$whole_check

upward=$(lay_tree upward \
  'app/Log.h|#pragma once\n#include "platform/Clock.h"\n' \
  'app/Registry.cpp|#include "Registry.h"\n\n  #  include "device/DEVICE_APP.h"\n' \
  'device/Dev.cpp|#include "app/Log.h"\n')
expect "the bottom services including the device" "$upward" 1 \
  'app/Registry.cpp:3: includes "device/DEVICE_APP.h" (layer 4 device) from layer 1 app' \
  'check-layers: 1 include from a layer above'

sideways=$(lay_tree sideways \
  'Communication/Link.cpp|#include "PrEncode/Enc.h"\n#include "Scope/Scope.h"\n#include "stream/Queue.h"\n' \
  'encfwtool/Tool.cpp|#include "Communication/Link.h"\n#include "app/ErrMsg.h"\n')
expect "a link including the scope, and the firmware tool a service" "$sideways" 1 \
  'Communication/Link.cpp:2: includes "Scope/Scope.h" (layer 5 Scope) from layer 3 Communication' \
  'encfwtool/Tool.cpp:2: includes "app/ErrMsg.h" (layer 1 app) from encfwtool' \
  'check-layers: 2 includes from a layer above'

notable=$(lay_tree notable 'app/Log.h|#include "device/Dev.h"\n')
sed -i '/^```layers/,/^```$/d' "$notable/docs/ARCHITECTURE.md"
expect "a document without the table" "$notable" 2 'has no ```layers block'

if [[ $failures -ne 0 ]]; then echo "$failures case(s) failed"; exit 1; fi
echo "every case passed"
