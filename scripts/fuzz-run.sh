#!/usr/bin/env bash
# Runs every fuzz target of a clang sanitizer build for a while, several at a time, and
# prints what each did: seconds, executions, executions a second, units added to its
# corpus and the result. Used by `make fuzz`.
#
#   scripts/fuzz-run.sh <build folder> <seconds per target> <targets at a time>
#
# Each target fuzzes its corpus folder <build>/fuzz-work/<name>/corpus, which grows from
# run to run, with the checked-in seeds of fuzz/corpus/<name> as a second folder: libFuzzer
# writes new units to the first folder only, so nothing is written into the source tree.
# Its output goes to <build>/fuzz-work/<name>/fuzz.log, an input that fails to
# <build>/fuzz-work/<name>/ (crash-, leak-, timeout-, oom-...). A crash, leak, time-out,
# memory overrun or sanitizer report in any target fails the run (exit status 1), naming
# the target and the input. The sanitizer options come from the caller's environment.
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 <build folder> <seconds per target> <targets at a time>" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
jobs=$3
root=$(cd "$(dirname "$0")/.." && pwd)
list=$build/fuzz-work/targets.txt
if [ ! -s "$list" ]; then
    echo "$list is missing or empty: $build is not a clang build with fuzz targets" >&2
    exit 2
fi
mapfile -t targets < <(grep -v '^$' "$list")

run_one() {
    local name=$1
    local work=$build/fuzz-work/$name
    local seeds=$root/fuzz/corpus/$name
    local corpora=("$work/corpus")
    [ -d "$seeds" ] && corpora+=("$seeds")
    mkdir -p "$work/corpus"
    local start end rc
    start=$(date +%s%N)
    # The limit of `timeout` is a safety net for a target that does not end by itself
    # (libFuzzer's own -timeout catches an input that hangs).
    timeout --kill-after=30 $((seconds * 2 + 120)) "$build/bin/$name" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "${corpora[@]}" >"$work/fuzz.log" 2>&1
    rc=$?
    end=$(date +%s%N)
    echo "$rc $(((end - start + 500000000) / 1000000000))" >"$work/fuzz.result"
}

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time (logs in $build/fuzz-work/<target>/fuzz.log)"
running=0
for name in "${targets[@]}"; do
    if [ ! -x "$build/bin/$name" ]; then
        echo "$build/bin/$name is not built" >&2
        exit 2
    fi
    rm -f "$build/fuzz-work/$name/fuzz.result"
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run_one "$name" &
    running=$((running + 1))
done
wait

stat_of() { # the value of a -print_final_stats line, or "-"
    local v
    v=$(sed -n "s/^stat::$2: *//p" "$1" | tail -n 1)
    echo "${v:--}"
}

# What went wrong in a log, in libFuzzer's and the sanitizers' own words.
failure_of() {
    local log=$1 rc=$2
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then echo timeout
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then echo out-of-memory
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then echo leak
    elif grep -q 'ERROR: AddressSanitizer' "$log"; then echo "AddressSanitizer: $(sed -n 's/.*ERROR: AddressSanitizer: \([^ ]*\).*/\1/p' "$log" | head -n 1)"
    elif grep -q 'runtime error:' "$log"; then echo "undefined behaviour"
    elif grep -q 'ERROR: libFuzzer: deadly signal' "$log"; then echo crash
    elif grep -q 'SUMMARY: ' "$log"; then sed -n 's/^SUMMARY: //p' "$log" | head -n 1
    elif [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then echo "did not end"
    elif [ "$rc" -ne 0 ]; then echo "exit status $rc"
    fi
}

failed=()
printf '\n%-30s %8s %12s %9s %10s  %s\n' target seconds executions exec/s 'new units' result
for name in "${targets[@]}"; do
    work=$build/fuzz-work/$name
    log=$work/fuzz.log
    rc=1 secs=-
    [ -f "$work/fuzz.result" ] && read -r rc secs <"$work/fuzz.result"
    what=$(failure_of "$log" "$rc")
    if [ -n "$what" ]; then
        result="FAILED ($what)"
        input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        failed+=("$name: $what; input: ${input:-none written}; log: $log")
    else
        result=ok
    fi
    printf '%-30s %8s %12s %9s %10s  %s\n' "$name" "$secs" "$(stat_of "$log" number_of_executed_units)" \
        "$(stat_of "$log" average_exec_per_sec)" "$(stat_of "$log" new_units_added)" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo
    for f in "${failed[@]}"; do echo "FAILED $f"; done
    exit 1
fi
