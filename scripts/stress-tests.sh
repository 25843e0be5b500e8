#!/usr/bin/env bash
# Runs a set of tests several passes over while a CPU load keeps the cores busy, and prints
# each test that failed at least once with its count. A test that waits on time rather than
# on its event shows here long before it fails on a small machine. Exits non-zero when any
# test failed.
#
#   scripts/stress-tests.sh [-B build-folder] [-L label] [-R regex] [-E regex] [-n passes]
#                           [-j tests-at-once] [-c cores] [-l load-percent]
#   scripts/stress-tests.sh --stage main|asan|tsan [-n passes] [-c cores] [-l load-percent]
#   scripts/stress-tests.sh --shuffle program --seed N [--seed M ...] [-B build-folder]
#                           [-c cores] [-l load-percent]
#
#   -B  the build folder whose tests run (default: build)
#   -L  a CTest label (ui, sim, core, peer, slow, soak, gallery, fuzz)
#   -R  a regular expression of test names; -E one of test names left out
#   -n  the passes over the set (default: 3)
#   -j  tests at once (default: four to a core; in a stage, make test's own share)
#   -c  the cores the tests and the load run on: a count (2: the first two cores) or a
#       list as taskset takes it (6,7 or 6-7); default: every core
#   -l  the load's share of each core in percent (default: 100, or 50 with -c, which on
#       two cores is about twice the work a quiet two-core CI machine has beside its tests)
#   --stage    the whole of one stage of `make test`, as it runs there: its build folder,
#              its complete test list, its sanitizer options, its time-out and its tests to
#              a core (the sanitizer stage's fuzz runs too, at its own share)
#   --shuffle  one test program run whole in one process, its tests in the order a seed
#              gives (--gtest_shuffle --gtest_random_seed), with the working folder and the
#              environment its CTest tests have, once per --seed, so that a test that leans
#              on what another left (or did not leave) behind shows; the log of each run is
#              <build-folder>/stress-logs/shuffle-<program>-<seed>.log. The tests that
#              `make test` leaves out of the build's stage are left out here too (in the
#              sanitizer build those that load a library into Python), and so are those
#              whose CTest names match -E
#
# Each pass's output is kept in <build-folder>/stress-logs/pass-<n>.log.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=
label=
regex=
exclude=
passes=3
jobs=
cores=
load=
stage=
shuffle=
seeds=()

usage() { sed -n '2,35p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
while [ $# -gt 0 ]; do
    case $1 in
        -B) build=$2; shift ;;
        -L) label=$2; shift ;;
        -R) regex=$2; shift ;;
        -E) exclude=$2; shift ;;
        -n) passes=$2; shift ;;
        -j) jobs=$2; shift ;;
        -c) cores=$2; shift ;;
        -l) load=$2; shift ;;
        --stage) stage=$2; shift ;;
        --shuffle) shuffle=$2; shift ;;
        --seed) seeds+=("$2"); shift ;;
        *) usage ;;
    esac
    [ $# -gt 0 ] || usage
    shift
done
if ! command -v stress-ng >/dev/null; then
    echo "stress-ng is missing: scripts/install-deps.sh installs it" >&2
    exit 2
fi

# The cores: a count takes the first ones the process may use; a list is taken as it is.
pin=()
if [ -n "$cores" ]; then
    if [[ $cores =~ ^[0-9]+$ ]]; then
        cpulist=$(taskset -cp $$ | sed 's/.*: //')
        all=$(python3 -c 'import sys
out = []
for part in sys.argv[1].split(","):
    a, _, b = part.partition("-")
    out += range(int(a), int(b or a) + 1)
print(",".join(map(str, out)))' "$cpulist")
        cores=$(echo "$all" | cut -d, -f1-"$cores")
    fi
    pin=(taskset -c "$cores")
fi
ncores=$("${pin[@]}" nproc)
[ -n "$load" ] || load=$([ ${#pin[@]} -gt 0 ] && echo 50 || echo 100)

# make test's own figures, read from the Makefile so that a stage here is the stage there.
make_value() { sed -n "s/^$1 *[:?]\{0,1\}= *//p" "$root/Makefile" | head -n 1; }
per_core=$(make_value TEST_JOBS | sed -n 's/.*\* *\([0-9][0-9]*\).*/\1/p')
per_core=${per_core:-3}

# Each entry is "<tests at once>|<ctest's arguments, quoted for eval>"; a pass runs them all.
ctest_runs=()
case $stage in
    "") ;;
    main)
        build=${build:-$root/$(make_value BUILD)}
        ctest_runs+=("$((ncores * per_core))|--timeout 300") ;;
    asan)
        build=${build:-$root/$(make_value ASAN_BUILD)}
        asan_exclude=$(make_value ASAN_EXCLUDE)
        ctest_runs+=("$((ncores * per_core))|$(printf '%q ' -L 'core|sim|peer' -E "$asan_exclude" --timeout 300)")
        ctest_runs+=("$ncores|-L fuzz") ;;
    tsan)
        build=${build:-$root/$(make_value TSAN_BUILD)}
        ctest_runs+=("$((ncores * per_core))|--timeout 300") ;;
    *) echo "no stage '$stage': main, asan or tsan" >&2; exit 2 ;;
esac
build=${build:-build}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "no tests in '$build': build it first (make build, or the sanitizer builds of make test)" >&2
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

logs=$build/stress-logs
mkdir -p "$logs"

# The load: one worker per core at its share, on the cores the tests run on.
start_load() {
    "${pin[@]}" stress-ng --cpu "$ncores" --cpu-load "$load" --timeout 24h >/dev/null 2>&1 &
    load_pid=$!
    trap 'kill $load_pid 2>/dev/null; wait $load_pid 2>/dev/null' EXIT
}

if [ -n "$shuffle" ]; then
    [ ${#seeds[@]} -gt 0 ] || { echo "--shuffle needs at least one --seed" >&2; exit 2; }
    # The working folder and environment of the program's tests, as CTest would run them:
    # the first test's folder, and every variable any of its tests is given (the first
    # value of each), since the whole program runs every one of those tests.
    setup=$(cd "$build" && ctest --show-only=json-v1 | python3 -c '
import json, sys
prog = sys.argv[1]
found, envs = None, {}
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command") or []
    if cmd and cmd[0].endswith("/" + prog):
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        if found is None:
            found = (cmd[0], props.get("WORKING_DIRECTORY", ""))
        for e in props.get("ENVIRONMENT", []):
            envs.setdefault(e.split("=", 1)[0], e)
if found:
    print(found[0])
    print(found[1])
    for e in envs.values():
        print(e)
' "$shuffle")
    if [ -z "$setup" ]; then
        echo "no CTest test runs a program named '$shuffle' in '$build'" >&2
        exit 2
    fi
    mapfile -t lines <<<"$setup"
    program=${lines[0]}
    workdir=${lines[1]:-$build}
    envs=("${lines[@]:2}")
    # The tests the stage leaves out, as a negative filter of the program's own names.
    leave_out=$exclude
    if grep -q '^VADOZ_SANITIZE:BOOL=ON' "$cache" 2>/dev/null; then
        leave_out=${leave_out:+$leave_out|}$(make_value ASAN_EXCLUDE)
    fi
    filter=()
    if [ -n "$leave_out" ]; then
        left=$("$program" --gtest_list_tests | python3 -c '
import re, sys
out, suite = [], ""
for line in sys.stdin:
    if not line.strip():
        continue
    name = line.split("#")[0].strip()
    if not line.startswith(" "):
        suite = name
    elif re.search(sys.argv[1], suite + name):
        out.append(suite + name)
print(":".join(out))
' "$leave_out")
        [ -n "$left" ] && filter=(--gtest_filter="-$left")
    fi
    start_load
    status=0
    echo "$shuffle whole in one process, ${#seeds[@]} seed(s), under a ${load} % load on $ncores core(s)"
    for seed in "${seeds[@]}"; do
        log=$logs/shuffle-$shuffle-$seed.log
        start=$(date +%s)
        (cd "$workdir" && env "${envs[@]}" "${pin[@]}" "$program" --gtest_shuffle --gtest_random_seed="$seed" "${filter[@]}") >"$log" 2>&1
        rc=$?
        ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log" | tail -n 1)
        mapfile -t bad < <(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$log" | sort -u | grep -v '^[0-9]')
        echo "seed $seed: ${ran:-?} tests, ${#bad[@]} failed, exit status $rc, $(( $(date +%s) - start )) s ($log)"
        for b in "${bad[@]}"; do echo "  $b"; done
        if [ $rc -ne 0 ] || [ ${#bad[@]} -gt 0 ]; then status=1; fi
    done
    exit $status
fi

if [ -z "$stage" ]; then
    select=()
    [ -n "$label" ] && select+=(-L "$label")
    [ -n "$regex" ] && select+=(-R "$regex")
    [ -n "$exclude" ] && select+=(-E "$exclude")
    ctest_runs+=("${jobs:-$((4 * ncores))}|--timeout 300 $(printf '%q ' "${select[@]}")")
fi

count=0
for run in "${ctest_runs[@]}"; do
    eval "args=(${run#*|})"
    n=$(cd "$build" && ctest -N "${args[@]}" | sed -n 's/^Total Tests: //p')
    count=$((count + ${n:-0}))
done
if [ "$count" -eq 0 ]; then
    echo "no test matches in '$build'" >&2
    exit 2
fi

start_load
declare -A failed=()
echo "$count tests, $passes passes, under a ${load} % load on $ncores core(s)${stage:+ (stage $stage)}"
for ((pass = 1; pass <= passes; ++pass)); do
    start=$(date +%s)
    : >"$logs/pass-$pass.log"
    n=0
    for run in "${ctest_runs[@]}"; do
        j=${jobs:-${run%%|*}}
        eval "args=(${run#*|})"
        rm -f "$build/Testing/Temporary/LastTestsFailed.log"   # ctest leaves the last one standing
        (cd "$build" && "${pin[@]}" ctest --output-on-failure -j "$j" "${args[@]}") >>"$logs/pass-$pass.log" 2>&1
        if [ -f "$build/Testing/Temporary/LastTestsFailed.log" ]; then
            while IFS=: read -r _ name; do
                [ -n "$name" ] || continue
                failed[$name]=$(( ${failed[$name]:-0} + 1 ))
                n=$((n + 1))
            done < "$build/Testing/Temporary/LastTestsFailed.log"
        fi
    done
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
