#!/usr/bin/env bash
# The structure check on small trees laid beside the project's own layer table: a clean
# tree passes; each form of an upward include fails with the file, the line and both
# layers, an include through a macro and a source folder the table does not place fail
# naming them, and so does a source file over the size limit. The includes are read as
# the compiler reads them: each spelling the preprocessor takes, headers of any ending,
# bridge headers outside the product folders, symbolic links, what the CMake files add
# (include folders, made headers, forced and precompiled headers) and unity batches of
# more than one folder.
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
cp "$src/scripts/check_layers_includes.py" "$work/"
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

# ---- what the compiler reads ----
# Each of these is an include, from app/ (layer 1), of a header in main/ (layer 6) that the
# compiler takes.

# The preprocessor splices a backslash-newline, reads a comment as one blank, takes the
# digraph %: for # and #import and #include_next for #include, and skips a byte-order mark.
spelled=$(lay_tree spelled \
  'main/Main.h|#pragma once\n' \
  'app/Splice_Word.cpp|#inc\\\nlude "main/Main.h"\n' \
  'app/Splice_Name.cpp|int a;\n#include \\\n  "main/Main.h"\n' \
  'app/Digraph.cpp|%:include "main/Main.h"\n' \
  'app/Comment_Inside.cpp|#/**/include "main/Main.h"\n' \
  'app/Comment_Before.cpp|/* the main window */ #include "main/Main.h"\n' \
  'app/Comment_Lines.cpp|/* the main\n   window */ #include <main/Main.h>\n' \
  'app/Bom.cpp|\xef\xbb\xbf#include "main/Main.h"\n' \
  'app/Import.cpp|#import "main/Main.h"\n' \
  'app/Next.cpp|#include_next <main/Main.h>\n')
expect "an include spelled as the preprocessor still reads it" "$spelled" 1 \
  'app/Splice_Word.cpp:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Splice_Name.cpp:2: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Digraph.cpp:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Comment_Inside.cpp:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Comment_Before.cpp:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Comment_Lines.cpp:2: includes <main/Main.h> (layer 6 main) from layer 1 app' \
  'app/Bom.cpp:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Import.cpp:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Next.cpp:1: includes <main/Main.h> (layer 6 main) from layer 1 app' \
  'check-layers: 9 includes from a layer above'

# ... and what only looks like an include is none: a directive in a comment or a raw
# string, one behind code on its line, quotes in literals and digit separators.
unspelled=$(lay_tree unspelled \
  'main/Main.h|#pragma once\n' \
  'app/Texts.cpp|// #include "main/Main.h"\n/*\n#include "main/Main.h"\n*/\nconst char* a = "/*";\n#include "app/Texts.h"\nconst char* b = R"x(\n#include "main/Main.h"\n)x";\nint c = 1'"'"'000;\nchar d = '"'"'"'"'"';\nint e; /* x\n*/ #include "main/Main.h"\n' \
  'app/Texts.h|#pragma once\n' \
  'app/Line_Comment.cpp|// a comment that goes on \\\n#include "main/Main.h"\n')
expect "a directive hidden in a comment, a string or behind code" "$unspelled" 0

# Every file an include reaches is read, whatever its ending.
endings=$(lay_tree endings \
  'main/Main.h|#pragma once\n' \
  'app/Use.cpp|#include "Bridge.inl"\n#include "Bridge"\n#include "Bridge.part"\n' \
  'app/Bridge.inl|#include "main/Main.h"\n' \
  'app/Bridge|#pragma once\n\n#include "main/Main.h"\n' \
  'app/Bridge.part|#include "main/Main.h"\n' \
  'app/Unread.part|#include "main/Main.h"\n')
expect "headers with any ending" "$endings" 1 \
  'app/Bridge.inl:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Bridge:3: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Bridge.part:1: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'check-layers: 3 includes from a layer above'
grep -qF 'Unread.part' <<<"$(bash "$check" "$endings" 2>&1)" &&
  fail "endings: read app/Unread.part, which nothing includes and no compiler reads"

# A product file includes only product files: a bridge header elsewhere would carry any
# include across the layers.
bridges=$(lay_tree bridges \
  'main/Main.h|#pragma once\n' \
  'tests/Bridge.h|#include "main/Main.h"\n' \
  'bench/Bridge.h|#include "main/Main.h"\n' \
  'Bridge.h|#include "main/Main.h"\n' \
  '.hidden/Bridge.h|#include "main/Main.h"\n' \
  'build/Bridge.h|#include "main/Main.h"\n' \
  'app/Use.cpp|#include "tests/Bridge.h"\n#include "bench/Bridge.h"\n#include "Bridge.h"\n#include ".hidden/Bridge.h"\n#include "build/Bridge.h"\n#include <gtest/gtest.h>\n')
expect "bridge headers outside the product folders" "$bridges" 1 \
  'app/Use.cpp:1: includes "tests/Bridge.h", which lies in tests/, no product folder' \
  'app/Use.cpp:2: includes "bench/Bridge.h", which lies in bench/, no product folder' \
  'app/Use.cpp:3: includes "Bridge.h", which is Bridge.h at the top of the tree, in no product folder' \
  'app/Use.cpp:4: includes ".hidden/Bridge.h", which lies in the hidden folder .hidden/' \
  'app/Use.cpp:5: includes "build/Bridge.h", which lies in the build folder build/' \
  'check-layers: 5 includes of a file outside the product folders'

# A symbolic link hides the folder the compiler really reads.
links=$(lay_tree links 'main/Main.h|#pragma once\n' 'app/Use.cpp|#include "Link.h"\n#include "app/mains/Main.h"\n')
ln -s ../main/Main.h "$links/app/Link.h"
ln -s ../main "$links/app/mains"
ln -s main "$links/mains"
expect "symbolic links to a file and to folders" "$links" 1 \
  'app/Link.h: is a symbolic link' 'app/mains: is a symbolic link' 'mains: is a symbolic link' \
  'check-layers: 3 symbolic links'

# The CMake files: a folder a target searches, a header configure_file makes (from its
# template's folder, in the build folder), a header made in a build folder, a forced
# header and a precompiled one.
cmake_root='CMakeLists.txt|add_library(vadoz_core STATIC)\ntarget_include_directories(vadoz_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)\ntarget_precompile_headers(vadoz_core PRIVATE <string> <vector>)\nconfigure_file(app/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)\nadd_subdirectory(app)\n'
cmake_clean=$(lay_tree cmake_clean "$cmake_root" \
  'app/CMakeLists.txt|target_sources(vadoz_core PRIVATE Use.cpp)\n# -include main/Main.h would force it\n' \
  'app/Version.h.in|#pragma once\n#include "platform/Clock.h"\n' \
  'app/Use.cpp|#include "Version.h"\n#include <string>\n')
expect "a tree whose CMake files add only allowed headers" "$cmake_clean" 0

searched=$(lay_tree searched "$cmake_root" \
  'app/CMakeLists.txt|target_include_directories(vadoz_core PRIVATE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/main)\n' \
  'device/CMakeLists.txt|set(VADOZ_SHOWN ../main/shown)\ntarget_include_directories(vadoz_core PUBLIC $<BUILD_INTERFACE:${VADOZ_SHOWN}>)\n' \
  'tests/CMakeLists.txt|target_include_directories(vadoz_core PRIVATE ${CMAKE_SOURCE_DIR}/main/tested)\ninclude_directories(${CMAKE_SOURCE_DIR}/main/for_tests)\n' \
  'main/Main.h|#pragma once\n' 'main/shown/Shown.h|#pragma once\n' 'main/tested/Tested.h|#pragma once\n' \
  'main/for_tests/Test_Only.h|#pragma once\n' 'platform/Common.h|#pragma once\n' 'main/Common.h|#pragma once\n' \
  'app/Use.cpp|#include "Main.h"\n#include "Shown.h"\n#include "Tested.h"\n#include "Common.h"\n#include "Test_Only.h"\n')
expect "include folders that make a bare name resolve upward" "$searched" 1 \
  'app/Use.cpp:1: includes "Main.h" (layer 6 main) from layer 1 app' \
  'app/Use.cpp:2: includes "Shown.h" (layer 6 main) from layer 1 app' \
  'app/Use.cpp:3: includes "Tested.h" (layer 6 main) from layer 1 app' \
  'app/Use.cpp:4: includes "Common.h" (layer 6 main: main/Common.h; the name is found in platform/Common.h and main/Common.h) from layer 1 app' \
  'check-layers: 4 includes from a layer above'

made=$(lay_tree made "$cmake_root" \
  'main/CMakeLists.txt|configure_file(Made.h.in ${CMAKE_BINARY_DIR}/generated/Made.h)\n' \
  'app/Version.h.in|#pragma once\n#include "main/Main.h"\n' \
  'main/Made.h.in|#pragma once\n' 'main/Main.h|#pragma once\n' \
  'build-x/CMakeCache.txt|\n' 'build-x/generated/Built.h|#pragma once\n' \
  'app/Use.cpp|#include "Version.h"\n#include "Made.h"\n#include "Built.h"\n')
expect "headers made by configure_file or lying in a build folder" "$made" 1 \
  'app/Version.h.in:2: includes "main/Main.h" (layer 6 main) from layer 1 app' \
  'app/Use.cpp:2: includes "Made.h" (layer 6 main, made from main/Made.h.in) from layer 1 app' \
  'app/Use.cpp:3: includes "Built.h", which lies in the build folder build-x/' \
  'check-layers: 2 includes from a layer above' \
  'check-layers: 1 include of a file outside the product folders'

forced=$(lay_tree forced "$cmake_root" \
  'main/Main.h|#pragma once\n' 'main/Pch.h|#pragma once\n' \
  'app/CMakeLists.txt|target_compile_options(vadoz_core PRIVATE -include ${CMAKE_SOURCE_DIR}/main/Main.h)\nadd_compile_options("SHELL:-include main/Main.h")\nset_source_files_properties(Use.cpp PROPERTIES COMPILE_OPTIONS "-imacros;../main/Main.h")\n' \
  'main/CMakeLists.txt|target_precompile_headers(vadoz_core PRIVATE Pch.h)\n' \
  'tests/CMakeLists.txt|target_precompile_headers(vadoz_core PUBLIC ${CMAKE_SOURCE_DIR}/main/Main.h)\nadd_compile_options(-include main/Main.h)\n' \
  'app/Use.cpp|#include <string>\n')
expect "forced and precompiled headers" "$forced" 1 \
  'app/CMakeLists.txt:1: forces ${CMAKE_SOURCE_DIR}/main/Main.h into every file it compiles' \
  'app/CMakeLists.txt:2: forces main/Main.h into every file it compiles' \
  'app/CMakeLists.txt:3: forces ../main/Main.h into every file it compiles' \
  'main/CMakeLists.txt:1: forces Pch.h into every file it compiles' \
  'tests/CMakeLists.txt:1: forces ${CMAKE_SOURCE_DIR}/main/Main.h into every file it compiles' \
  'check-layers: 5 forced or precompiled headers'

# A unity batch of two folders lets a file use a name that only the other folder's file
# included: the build compiles it, the file alone does not.
batches=$(lay_tree batches 'Scope/A.cpp|\n' 'Communication/B.cpp|\n' 'Communication/C.cpp|\n')
mkdir -p "$batches/build/CMakeFiles/vadoz_core.dir/Unity" "$batches/build/tests/CMakeFiles/t.dir/Unity"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$batches" > "$batches/build/CMakeCache.txt"
printf '#include "%s/Scope/A.cpp"\n\n#include "%s/Communication/B.cpp"\n' "$batches" "$batches" \
  > "$batches/build/CMakeFiles/vadoz_core.dir/Unity/unity_0_cxx.cxx"
printf '#include "%s/Communication/B.cpp"\n#include "%s/Communication/C.cpp"\n' "$batches" "$batches" \
  > "$batches/build/tests/CMakeFiles/t.dir/Unity/unity_Communication_0_cxx.cxx"
# A batch an earlier configuration left behind, which the build file no longer compiles,
# is passed over.
printf '#include "%s/Scope/A.cpp"\n#include "%s/Communication/C.cpp"\n' "$batches" "$batches" \
  > "$batches/build/CMakeFiles/vadoz_core.dir/Unity/unity_1_cxx.cxx"
printf 'build CMakeFiles/vadoz_core.dir/Unity/unity_0_cxx.cxx.o: CXX %s/build/CMakeFiles/vadoz_core.dir/Unity/unity_0_cxx.cxx\nbuild tests/CMakeFiles/t.dir/Unity/unity_Communication_0_cxx.cxx.o: CXX tests/CMakeFiles/t.dir/Unity/unity_Communication_0_cxx.cxx\n' \
  "$batches" > "$batches/build/build.ninja"
out=$(bash "$check" --batches "$batches/build" 2>&1); rc=$?
[[ $rc -eq 1 ]] || fail "batches: exit $rc, expected 1; printed: $out"
for p in 'CMakeFiles/vadoz_core.dir/Unity/unity_0_cxx.cxx: one batch holds files of Scope/ and Communication/' \
         'check-layers: 1 unity batch of more than one folder'; do
  grep -qF -- "$p" <<<"$out" || fail "batches: did not print '$p'; printed: $out"
done
grep -qE 'unity_Communication_0|unity_1_' <<<"$out" && fail "batches: named a batch of one folder or one no longer built; printed: $out"

notable=$(lay_tree notable 'app/Log.h|#include "device/Dev.h"\n')
sed -i '/^```layers/,/^```$/d' "$notable/docs/ARCHITECTURE.md"
expect "a document without the table" "$notable" 2 'has no ```layers block'

if [[ $failures -ne 0 ]]; then echo "$failures case(s) failed"; exit 1; fi
echo "every case passed"
