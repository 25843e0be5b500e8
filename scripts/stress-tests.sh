#!/usr/bin/env bash
# Runs a set of tests several passes over while a CPU load keeps every core busy, four tests
# to a core, and prints each test that failed at least once with its count. A test that
# waits on time rather than on its event shows here long before it fails on a small
# machine. Exits non-zero when any test failed.
#
#   scripts/stress-tests.sh [-B build-folder] [-L label] [-R regex] [-E regex] [-n passes]
#                           [-j tests-at-once]
#
#   -B  the build folder whose tests run (default: build)
#   -L  a CTest label (ui, sim, core, peer, slow, soak, gallery, fuzz)
#   -R  a regular expression of test names; -E one of test names left out
#   -n  the passes over the set (default: 3)
#   -j  tests at once (default: four to a core)
#
# The sanitizer builds run with the options `make test` gives them. Each pass's output
# is kept in <build-folder>/stress-logs/pass-<n>.log.
set -u

build=build
label=
regex=
exclude=
passes=3
jobs=$(( 4 * $(nproc) ))
while getopts "B:L:R:E:n:j:h" opt; do
    case $opt in
        B) build=$OPTARG ;;
        L) label=$OPTARG ;;
        R) regex=$OPTARG ;;
        E) exclude=$OPTARG ;;
        n) passes=$OPTARG ;;
        j) jobs=$OPTARG ;;
        *) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "no tests in '$build': build it first (make build, or the sanitizer builds of make test)" >&2
    exit 2
fi
if ! command -v stress-ng >/dev/null; then
    echo "stress-ng is missing: scripts/install-deps.sh installs it" >&2
    exit 2
fi
build=$(cd "$build" && pwd)

# The options `make test` runs each build's tests with.
cache=$build/CMakeCache.txt
if grep -q '^VADOZ_SANITIZE:BOOL=ON' "$cache" 2>/dev/null; then
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:suppressions=$root/tests/support/asan.supp}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
if grep -q '^VADOZ_TSAN:BOOL=ON' "$cache" 2>/dev/null; then
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
fi

select=()
[ -n "$label" ] && select+=(-L "$label")
[ -n "$regex" ] && select+=(-R "$regex")
[ -n "$exclude" ] && select+=(-E "$exclude")

count=$(cd "$build" && ctest -N "${select[@]}" | sed -n 's/^Total Tests: //p')
if [ -z "$count" ] || [ "$count" -eq 0 ]; then
    echo "no test matches in '$build'" >&2
    exit 2
fi

# The load: one busy worker per core for as long as the passes take.
stress-ng --cpu "$(nproc)" --timeout 24h >/dev/null 2>&1 &
load=$!
trap 'kill $load 2>/dev/null; wait $load 2>/dev/null' EXIT

logs=$build/stress-logs
mkdir -p "$logs"
declare -A failed=()
echo "$count tests, $passes passes, $jobs at once, under a load on $(nproc) cores"
for ((pass = 1; pass <= passes; ++pass)); do
    start=$(date +%s)
    rm -f "$build/Testing/Temporary/LastTestsFailed.log"   # ctest leaves the last one standing
    (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300 "${select[@]}") > "$logs/pass-$pass.log" 2>&1
    n=0
    if [ -f "$build/Testing/Temporary/LastTestsFailed.log" ]; then
        while IFS=: read -r _ name; do
            [ -n "$name" ] || continue
            failed[$name]=$(( ${failed[$name]:-0} + 1 ))
            n=$((n + 1))
        done < "$build/Testing/Temporary/LastTestsFailed.log"
    fi
    echo "pass $pass: $n failed in $(( $(date +%s) - start )) s ($logs/pass-$pass.log)"
done

if [ ${#failed[@]} -eq 0 ]; then
    echo "no test failed"
    exit 0
fi
printf '\n%-8s %s\n' "failures" "test"
for name in "${!failed[@]}"; do
    printf '%-8s %s\n' "${failed[$name]}/$passes" "$name"
done | sort -t/ -k1,1nr -k2
exit 1
