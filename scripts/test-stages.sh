#!/usr/bin/env bash
# Runs the three stages of `make test` one after another: the normal build and its tests,
# the sanitizer build and its tests with the fuzz runs, the ThreadSanitizer build and its
# tests. Called by the Makefile's `test` target, which passes MAKE, BUILD and JOBS.
#
# Most of a stage's test time is waiting (a link's time-out, a window's timer, a simulated
# drive's answer): on two cores the window tests keep the processors about half busy. So
# the next stage's build runs beside a stage's tests, at the lowest priority, and takes only
# the time the tests leave idle: the scheduler gives a nice-19 process about 1.5 % of a core
# that a test wants, so the tests see a machine nearly as quiet as without it (and a test
# that fails or slows under such a load fails under stress-ng too). The build runs in a
# session of its own, so that it can be stopped whole; where the kernel groups the
# processes of a session for the scheduler (autogroup), that group is given the lowest
# priority too, or a session of its own would take half the cores whatever its nice
# value. Its disk writes wait for the tests' (the idle I/O class). A build that the tests
# leave no time for finishes after them.
#
# The fuzz runs keep a core busy and wait for nothing, while the ThreadSanitizer tests, the
# last, leave about half the cores idle with no build left to fill them. So the fuzz runs
# start with the ThreadSanitizer tests, on half the cores (one of two), at the tests' own
# priority: an input held back behind the tests would look hung to libFuzzer's time-out.
# (Started as soon as the sanitizer tests were done, they took the core the rest of the
# ThreadSanitizer build would have had, and the tests again ran alone.) Their output is
# printed once the ThreadSanitizer tests are done.
#
# The first failing stage ends the run, as make's own order of targets would, and stops
# the work beside it; a failure of the fuzz runs fails the run once the ThreadSanitizer
# tests are done (a failure of those stops the fuzz runs). At the end, and at a failure, a table gives each stage's build and test
# time, the number of tests of each test stage and its ten slowest tests. The outputs of
# the work beside the tests are kept in $BUILD/stage-builds/ and those of the test stages
# in $BUILD/stage-tests/.
set -u
make=${MAKE:-make}
build=${BUILD:-build}
jobs=${JOBS:-$(nproc)}
fuzz_jobs=$(( jobs / 2 ))
[ "$fuzz_jobs" -ge 1 ] || fuzz_jobs=1
start=$(date +%s)
now() { echo $(( $(date +%s) - start )); }
mkdir -p "$build/stage-builds" "$build/stage-tests"

# The table: "<what>|<tests, or empty for a build>|<from>|<to>|<note>" a line, and the test
# logs ("<what>|<log>") whose ten slowest tests it names.
rows=()
test_logs=()

# The number of tests a ctest run ran ("... out of N"), and its ten slowest tests.
tests_run() { sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$1" | tail -n 1; }
slowest() {
    sed -n -E 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: (.*[^ ]) \.+ *(\*\*\*)?[A-Za-z: ]*[A-Za-z] +([0-9.]+) sec$/\3 \1/p' "$1" |
        sort -rn | head -n 10
}
report() {
    local r what n from to note
    echo "== where the time of make test went (seconds from its start, builds $jobs jobs at a time)"
    for r in "${rows[@]}"; do
        IFS='|' read -r what n from to note <<<"$r"
        printf '   %-56s %5s s  (%s to %s)%s\n' "$what${n:+, $n tests}" "$(( to - from ))" "$from" "$to" \
            "${note:+; $note}"
    done
    printf '   %-56s %5s s\n' "the three stages" "$(now)"
    for r in "${test_logs[@]}"; do
        IFS='|' read -r what n <<<"$r"
        echo "== the ten slowest $what (seconds)"
        slowest "$n" | sed 's/^/   /'
    done
}

# Work beside the tests: "<pid> <stamp file>" per name. The stamp file gets the second the
# work ended, so the table shows when it was done, not when it was waited for.
declare -A beside_pid beside_stamp beside_from
stop_beside() {
    local k
    for k in "${!beside_pid[@]}"; do
        kill -TERM -- "-${beside_pid[$k]}" 2>/dev/null
        wait "${beside_pid[$k]}" 2>/dev/null
    done
    beside_pid=()
}
trap stop_beside EXIT
trap 'exit 130' INT TERM
fail() {
    stop_beside
    report
    exit "$1"
}

# Starts `make <target> [variables]` beside the tests in a session of its own, whose end
# time goes to a stamp file. $1 is low (the lowest priority, for a build) or even (the
# tests' priority); $3 names the work in the table.
declare -A beside_what
start_beside() {
    local prio=$1 target=$2 log stamp
    beside_what[$target]=$3
    shift 3
    if [ "$prio" = low ]; then log=$build/stage-builds/$target.log; else log=$build/stage-tests/$target.log; fi
    stamp=$build/stage-builds/$target.end
    rm -f "$stamp"
    if [ "$prio" = low ]; then
        echo "== $target beside the tests, at the lowest priority (log: $log)"
        setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; s=$1; shift;
            nice -n 19 ionice -c 3 "$@"; rc=$?; date +%s >"$s"; exit $rc' _ \
            "$stamp" "$make" --no-print-directory "$target" "$@" >"$log" 2>&1 &
    else
        echo "== $target beside the other work, at the tests' priority (log: $log)"
        setsid bash -c 's=$1; shift; "$@"; rc=$?; date +%s >"$s"; exit $rc' _ \
            "$stamp" "$make" --no-print-directory "$target" "$@" >"$log" 2>&1 &
    fi
    beside_pid[$target]=$!
    beside_stamp[$target]=$stamp
    beside_from[$target]=$(now)
}

# Waits for work beside the tests: its exit status in w_rc, the second it ended in w_end.
wait_beside() {
    local target=$1
    wait "${beside_pid[$target]}"
    w_rc=$?
    unset "beside_pid[$target]"
    w_end=$(now)
    [ -s "${beside_stamp[$target]}" ] && w_end=$(( $(cat "${beside_stamp[$target]}") - start ))
}

# Waits for a build beside the tests, which ended at $2; its failure fails the run with
# the end of its log.
finish_build() {
    local target=$1 tests_end=$2 after
    wait_beside "$target"
    after=$(( w_end - tests_end ))
    [ $after -ge 0 ] || after=0
    rows+=("${beside_what[$target]}||${beside_from[$target]}|$w_end|$after s of it after the tests")
    if [ "$w_rc" -ne 0 ]; then
        echo "== $target failed (exit status $w_rc); the end of $build/stage-builds/$target.log:"
        tail -n 60 "$build/stage-builds/$target.log"
        fail "$w_rc"
    fi
    echo "== $target done"
}

# A build in the foreground; $2 names it in the table.
build_stage() {
    local from
    from=$(now)
    "$make" --no-print-directory "$1" || fail $?
    rows+=("$2||$from|$(now)|")
}

# A test stage in the foreground, its output kept in stage-tests/<target>.log too; $2
# names it in the table. Returns the stage's exit status.
test_stage() {
    local target=$1 what=$2 from rc log=$build/stage-tests/$1.log
    from=$(now)
    "$make" --no-print-directory "$target" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    rows+=("$what|$(tests_run "$log")|$from|$(now)|")
    test_logs+=("$what|$log")
    return "$rc"
}

build_stage build "normal build"
start_beside low asan-build "sanitizer build, beside the window tests"
test_stage run-tests-main "window tests" || fail $?
finish_build asan-build "$(now)"
start_beside low tsan-build "ThreadSanitizer build, beside the sanitizer tests"
test_stage run-tests-sanitizer "sanitizer tests" || fail $?
finish_build tsan-build "$(now)"
start_beside even run-tests-fuzz "fuzz runs" FUZZ_JOBS="$fuzz_jobs"
test_stage run-tests-tsan "ThreadSanitizer tests" || fail $?
wait_beside run-tests-fuzz
fuzz_log=$build/stage-tests/run-tests-fuzz.log
rows+=("fuzz runs, beside the ThreadSanitizer tests|$(tests_run "$fuzz_log")|${beside_from[run-tests-fuzz]}|$w_end|")
test_logs+=("fuzz runs|$fuzz_log")
echo "== the fuzz runs (log: $fuzz_log):"
cat "$fuzz_log"
[ "$w_rc" -eq 0 ] || { echo "== the fuzz runs failed (exit status $w_rc)"; fail "$w_rc"; }
report
