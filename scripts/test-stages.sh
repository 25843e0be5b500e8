#!/usr/bin/env bash
# Runs the three stages of `make test` one after another: the normal build and its tests,
# the sanitizer build and its tests with the fuzz runs, the ThreadSanitizer build and its
# tests. Called by the Makefile's `test` target, which passes MAKE and BUILD.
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
# The build's output goes to a log in the normal build folder, printed when it fails.
#
# The first failing stage ends the run, as make's own order of targets would, and stops
# the build beside it.
set -u
make=${MAKE:-make}
build=${BUILD:-build}

bg_pid=
bg_log=
stop_background() {
    if [ -n "$bg_pid" ]; then
        kill -TERM -- "-$bg_pid" 2>/dev/null
        wait "$bg_pid" 2>/dev/null
        bg_pid=
    fi
}
trap stop_background EXIT
trap 'exit 130' INT TERM

# Starts `make <target>` in a process group of its own at the lowest priority.
start_background() {
    bg_log=$build/stage-builds/$1.log
    mkdir -p "$build/stage-builds"
    echo "== $1 beside the tests, at the lowest priority (log: $bg_log)"
    setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 ionice -c 3 "$@"' _ \
        "$make" --no-print-directory "$1" >"$bg_log" 2>&1 &
    bg_pid=$!
}

# Waits for the background build; its failure fails the run with the end of its log.
finish_background() {
    local target=$1 rc
    wait "$bg_pid"
    rc=$?
    bg_pid=
    if [ $rc -ne 0 ]; then
        echo "== $target failed (exit status $rc); the end of $bg_log:"
        tail -n 60 "$bg_log"
        exit $rc
    fi
    echo "== $target done"
}

run() { "$make" --no-print-directory "$@" || exit $?; }

run build
start_background asan-build
run run-tests-main
finish_background asan-build
start_background tsan-build
run run-tests-asan
finish_background tsan-build
run run-tests-tsan
