#!/usr/bin/env bash
# Builds the fuzzers (fuzz/, a CMake project of its own, with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each target for a
# bounded time. Prints, per target, the executions, the coverage reached and
# the result; exits 1 if any target found a crash or a violated property.
# Not part of the test command.
#
# usage: scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-c] [TARGET...]
#   -t SECONDS  time per target (default: $FUZZ_SECONDS, else 60)
#   -j JOBS     run each target in libFuzzer's fork mode on JOBS processes
#               (CPU time is about JOBS x SECONDS); default 1, no fork
#   -c          afterwards, replay each target's corpus in a build with source
#               coverage (build/fuzz-cov) and print llvm-cov's report of src/
#   TARGET      fuzz_row_line fuzz_text_to_int fuzz_profile fuzz_skin fuzz_startup
#               (default: all)
#
# Each target reads its committed seeds (fuzz/corpus/<target>, never written)
# and keeps what it learns in build/fuzz/corpus/<target>, so later runs go on
# from there. fuzz_startup and fuzz_profile are seeded with the hostile
# corpus as well (scripts/make-hostile-corpus.py --scale fuzz, written to
# build/fuzz/seeds/hostile), and run with a memory limit of 2 GB and inputs
# of up to 256 KB, so a load whose time or memory grows faster than its
# file shows up as a timeout or an out-of-memory. Crashing inputs go to
# build/fuzz/artifacts/<target>/, the full output to
# build/fuzz/logs/<target>.log. Reproduce one with
#   build/fuzz/<target> build/fuzz/artifacts/<target>/crash-...
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
ALL_TARGETS=(fuzz_row_line fuzz_text_to_int fuzz_profile fuzz_skin fuzz_startup)

seconds="${FUZZ_SECONDS:-60}"
jobs=1
coverage_report=0
while getopts "t:j:ch" option; do
    case "$option" in
        t) seconds="$OPTARG" ;;
        j) jobs="$OPTARG" ;;
        c) coverage_report=1 ;;
        h) sed -n '2,26p' "$0"; exit 0 ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: the time must be a whole number of seconds, not '$seconds'" >&2
    exit 2
fi
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: the number of jobs must be a whole number, not '$jobs'" >&2
    exit 2
fi

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")
for target in "${targets[@]}"; do
    if ! printf '%s\n' "${ALL_TARGETS[@]}" | grep -qxF -- "$target"; then
        echo "fuzz.sh: unknown target '$target' (known: ${ALL_TARGETS[*]})" >&2
        exit 2
    fi
done

cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" --target "${targets[@]}"

hostile="$BUILD/seeds/hostile"
rm -rf "$hostile"
python3 "$ROOT/scripts/make-hostile-corpus.py" "$hostile" --scale fuzz

# A report of UndefinedBehaviorSanitizer shows where it happened.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=0
summary=()
for target in "${targets[@]}"; do
    work="$BUILD/corpus/$target"
    artifacts="$BUILD/artifacts/$target"
    log="$BUILD/logs/$target.log"
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    dict="$ROOT/fuzz/dict/$target.dict"
    [ -f "$dict" ] && options+=(-dict="$dict")
    [ "$jobs" -gt 1 ] && options+=(-fork="$jobs")
    seeds=()
    [ -d "$ROOT/fuzz/corpus/$target" ] && seeds+=("$ROOT/fuzz/corpus/$target")
    case "$target" in
        fuzz_startup | fuzz_profile)
            # Both read a whole data file: the data file seeds serve both.
            options+=(-rss_limit_mb=2048 -max_len=262144)
            [ "$target" = fuzz_profile ] || seeds+=("$ROOT/fuzz/corpus/fuzz_profile")
            seeds+=("$hostile")
            ;;
    esac

    echo "== $target: ${seconds} s on $jobs job(s)"
    status=0
    "$BUILD/$target" "${options[@]}" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?

    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)"
    corpus="$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -n 1 || true)"
    if [ "$jobs" -gt 1 ]; then
        # Fork mode reports per job: "#<runs>: cov: .. corp: .. exec/s ..
        # oom/timeout/crash: 0/0/0 time: ..".
        last="$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)"
        executions="$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')"
        corpus="$(echo "$last" | grep -o 'corp: [0-9]*' || true)"
        faults="$(echo "$last" | grep -o 'oom/timeout/crash: [0-9/]*' || true)"
        corpus="$corpus${faults:+, $faults}"
    fi
    if [ "$status" -eq 0 ]; then
        result="ok"
    else
        failed=1
        unit="$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)"
        reason="$(grep -m 1 -E 'property violated|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$log" || true)"
        result="FAILED (exit $status): ${reason:-see $log}${unit:+; input: $unit}"
    fi
    line="$target: ${executions:-?} executions in ${seconds} s, ${coverage:-no coverage line}, ${corpus:-}; $result"
    echo "$line"
    summary+=("$line")
done

# Replays every corpus once (-runs=0 mutates nothing) in a build instrumented
# for source coverage, and reports the lines of src/ that were reached.
report_coverage() {
    local cov="$ROOT/build/fuzz-cov"
    cmake -S "$ROOT/fuzz" -B "$cov" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DHETIAN_FUZZ_COVERAGE=ON >/dev/null
    cmake --build "$cov" --target "${targets[@]}" >/dev/null
    rm -rf "$cov/profiles"
    mkdir -p "$cov/profiles"
    local objects=()
    for target in "${targets[@]}"; do
        LLVM_PROFILE_FILE="$cov/profiles/$target.profraw" "$cov/$target" -runs=0 \
            "$BUILD/corpus/$target" "$ROOT/fuzz/corpus/$target" "$BUILD/seeds/hostile" \
            >/dev/null 2>&1 || true
        objects+=(-object "$cov/$target")
    done
    llvm-profdata merge -sparse "$cov"/profiles/*.profraw -o "$cov/profiles/all.profdata"
    echo
    echo "Source coverage of src/ reached by the corpus:"
    llvm-cov report "${objects[@]:1}" -instr-profile="$cov/profiles/all.profdata" "$ROOT/src"
}

echo
echo "Summary:"
printf '  %s\n' "${summary[@]}"
[ "$coverage_report" -eq 0 ] || report_coverage
exit "$failed"
