#!/usr/bin/env bash
# The test command: installs what is missing, builds both trees (native and
# win32, everything: program, tests, benchmarks) and runs every test tier:
#   native    the unit tests of the portable core (build/native, ctest)
#   wine      the cross-built unit_tests, win32_tests, win32_handle_tests and
#             win32_clipboard_tests under Wine, each test case once under
#             code page 1252 and once under 936 (build/win32)
#   e2e       the real program under Xvfb + Wine (build/win32, label e2e)
# The last line it prints is "N passed, N failed", summed over all tiers; a
# failed build counts as one failure. The exit status is non-zero on any
# failure. Full ctest logs: build/test-results/.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
jobs=$(nproc)
results=$root/build/test-results
mkdir -p "$results"

passed=0
failed=0
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

if ! scripts/install-deps.sh; then
  echo "run-tests: installing the dependencies failed"
  failed=1
  finish
fi

# Builds one preset; a failure is counted, and the tree's tests still run
# (whatever did not build shows up as failed tests too).
build() {
  local preset=$1
  if ! cmake --preset "$preset" >"$results/$preset-configure.log" 2>&1; then
    cat "$results/$preset-configure.log"
    echo "run-tests: configuring $preset failed"
    return 2
  fi
  # -k 0: build everything that can be built, so one broken file hides no
  # unrelated test.
  if ! cmake --build --preset "$preset" -j "$jobs" -- -k 0 >"$results/$preset-build.log" 2>&1; then
    grep -E -B2 -A12 'FAILED:|error:' "$results/$preset-build.log" | head -n 200
    echo "run-tests: building $preset failed (full log: $results/$preset-build.log)"
    return 1
  fi
  echo "run-tests: built $preset"
}

# Runs a tree's tests and adds its results to the sums, per tier
# (scripts/tally-results.py): a test passes when ctest says so; a skipped or
# disabled test counts as neither; a test that could not run (missing
# program, failed fixture) counts as failed, as ctest itself counts it, and so
# does a test whose name's prefix is in no tier.
run_ctest() {
  local preset=$1 junit=$results/$1.xml
  rm -f "$junit"
  ctest --preset "$preset" -j "$jobs" --output-junit "$junit" 2>&1 |
    tee "$results/$preset-ctest.log" |
    grep -v -E '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$'
  if [ ! -s "$junit" ]; then
    echo "run-tests: ctest wrote no results for $preset"
    failed=$((failed + 1))
    return
  fi
  local counts
  counts=$(python3 "$root/scripts/tally-results.py" "$junit" "$preset")
  if [ -z "$counts" ]; then
    echo "run-tests: could not read $junit"
    failed=$((failed + 1))
    return
  fi
  grep '^#' <<<"$counts" | sed 's/^# /run-tests: /'
  local p f
  read -r p f < <(tail -n1 <<<"$counts")
  passed=$((passed + p))
  failed=$((failed + f))
}

for preset in native win32; do
  build "$preset"
  status=$?
  if [ "$status" -ne 0 ]; then failed=$((failed + 1)); fi
  # An unconfigured tree has no tests to run.
  if [ "$status" -ne 2 ]; then run_ctest "$preset"; fi
done

echo "run-tests: screenshots of the end-to-end tests: build/win32/e2e/screenshots/"
finish
