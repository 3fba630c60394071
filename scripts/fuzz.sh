#!/usr/bin/env bash
# Builds the fuzzers (fuzz/, a CMake project of its own, with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each target for a
# bounded time. Prints, per target, the executions, the coverage reached and
# the result; exits 1 if any target found a crash or a violated property.
# Not part of the test command.
#
# usage: scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-m BYTES] [-c] [TARGET...]
#   -t SECONDS  time per target (default: $FUZZ_SECONDS, else 60)
#   -j JOBS     run each target in libFuzzer's fork mode on JOBS processes
#               (CPU time is about JOBS x SECONDS); default 1, no fork
#   -m BYTES    the largest input of the data file targets (default 1024;
#               -m 262144 fuzzes at the hostile corpus's own size, some
#               thirty times slower)
#   -c          afterwards, replay each target's corpus in a build with source
#               coverage (build/fuzz-cov) and print llvm-cov's report of src/
#   TARGET      fuzz_row_line fuzz_text_to_int fuzz_profile fuzz_profile_batch
#               fuzz_skin fuzz_startup (default: all)
#
# Each target reads its committed seeds (fuzz/corpus/<target>, never written)
# and keeps what it learns in build/fuzz/corpus/<target>, so later runs go on
# from there. The data file targets (fuzz_startup, fuzz_profile,
# fuzz_profile_batch) share the data file seeds and dictionary and are seeded
# with the hostile corpus as well (scripts/make-hostile-corpus.py --scale
# fuzz, written to build/fuzz/seeds/hostile). They fuzz inputs of up to
# -m bytes (libFuzzer cuts longer seeds to that), which keeps them above a
# thousand executions a second; first, the hostile files run once whole (up
# to 256 KB) through every check with a memory limit of 2 GB, so a load whose
# time or memory grows faster than its file shows up as a timeout or an
# out-of-memory. Crashing inputs go to build/fuzz/artifacts/<target>/, the
# full output to build/fuzz/logs/<target>.log (the hostile files' run:
# <target>.hostile.log). Reproduce one with
#   build/fuzz/<target> build/fuzz/artifacts/<target>/crash-...
#
# Installs clang, its libFuzzer and sanitizer runtimes and the LLVM tools
# with apt-get when they are missing (the test command does not need them).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
ALL_TARGETS=(fuzz_row_line fuzz_text_to_int fuzz_profile fuzz_profile_batch fuzz_skin fuzz_startup)
HOSTILE_MAX_LEN=262144  # the hostile files' size at --scale fuzz

seconds="${FUZZ_SECONDS:-60}"
jobs=1
max_len=1024
coverage_report=0
while getopts "t:j:m:ch" option; do
    case "$option" in
        t) seconds="$OPTARG" ;;
        j) jobs="$OPTARG" ;;
        m) max_len="$OPTARG" ;;
        c) coverage_report=1 ;;
        h) sed -n '2,36p' "$0"; exit 0 ;;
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
if ! [[ "$max_len" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: the largest input must be a whole number of bytes, not '$max_len'" >&2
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

# clang with libFuzzer and the sanitizer runtimes; llvm-profdata and llvm-cov
# for -c; root rights asked for only when something is missing.
missing=()
for p in clang libclang-rt-dev llvm cmake ninja-build python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "fuzz.sh: install ${missing[*]} (as root)" >&2; exit 1; }
        sudo=sudo
    fi
    echo "fuzz.sh: installing ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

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
    seeds=()
    [ -d "$ROOT/fuzz/corpus/$target" ] && seeds+=("$ROOT/fuzz/corpus/$target")
    status=0
    case "$target" in
        fuzz_startup | fuzz_profile | fuzz_profile_batch)
            # All three read a whole data file: they share its seeds and
            # dictionary, and the hostile files.
            dict="$ROOT/fuzz/dict/fuzz_profile.dict"
            [ "$target" = fuzz_profile ] || seeds+=("$ROOT/fuzz/corpus/fuzz_profile")
            seeds+=("$hostile")
            options+=(-rss_limit_mb=2048 -max_len="$max_len")
            # The hostile files whole, once, through every check (-runs=0
            # runs the given inputs and mutates nothing).
            echo "== $target: the hostile files whole"
            "$BUILD/$target" -runs=0 -timeout=10 -rss_limit_mb=2048 -max_len="$HOSTILE_MAX_LEN" \
                -artifact_prefix="$artifacts/" "$hostile" >"${log%.log}.hostile.log" 2>&1 ||
                status=$?
            ;;
    esac
    [ -f "$dict" ] && options+=(-dict="$dict")
    [ "$jobs" -gt 1 ] && options+=(-fork="$jobs")

    if [ "$status" -eq 0 ]; then
        echo "== $target: ${seconds} s on $jobs job(s)"
        "$BUILD/$target" "${options[@]}" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
    else
        # The hostile files' failure is the result.
        cp "${log%.log}.hostile.log" "$log"
    fi

    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)"
    corpus="$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -n 1 || true)"
    if [ "$jobs" -gt 1 ]; then
        # Fork mode reports per job: "#<runs>: cov: .. corp: .. exec/s ..
        # oom/timeout/crash: 0/0/0 time: ..".
        last="$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)"
        executions="$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')"
        # All jobs together (the line's exec/s is the last job's alone).
        [ -n "$executions" ] && rate=$((executions / seconds))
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
    line="$target: ${executions:-?} executions in ${seconds} s${rate:+ ($rate/s)}, ${coverage:-no coverage line}, ${corpus:-}; $result"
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
        local corpora=()
        for dir in "$BUILD/corpus/$target" "$ROOT/fuzz/corpus/$target" "$BUILD/seeds/hostile"; do
            [ -d "$dir" ] && corpora+=("$dir")
        done
        LLVM_PROFILE_FILE="$cov/profiles/$target.profraw" "$cov/$target" -runs=0 \
            -max_len="$HOSTILE_MAX_LEN" "${corpora[@]}" >/dev/null 2>&1 || true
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
