#!/usr/bin/env python3
"""Sums a ctest JUnit file per test tier, for scripts/run-tests.sh.

    tally-results.py RESULTS.xml PRESET

prints one line "# <tier>: N passed, N failed[, N skipped]" per tier, then
"PASSED FAILED" summed. A test passes when ctest says so; a skipped or
disabled test counts as neither; a test that could not run counts as failed,
as ctest itself counts it. Each test belongs to the tier of its name's prefix
(the test program's name, as the CMake files give it); a test whose prefix is
in no tier below is counted as failed and named, so that a new test program
is given its tier rather than counted under the wrong one.
"""

import sys
import xml.etree.ElementTree as ET

# The tiers of each tree, by the prefix of the ctest names.
TIERS = {
    "native": (
        ("unit_tests.", "native unit tests"),
        ("layers.", "layer check"),
        ("texts.", "generated texts"),
    ),
    "win32": (
        ("layers.", "layer check"),
        ("unit_tests.", "unit tests under Wine"),
        ("win32_tests.", "window tests under Wine"),
        ("win32_handle_tests.", "handle counts under Wine"),
        ("win32_clipboard_tests.", "clipboard tests under Wine"),
        ("wine.", "Wine fixture"),
        ("e2e.", "end-to-end tests"),
    ),
}
NO_TIER = "tests of no known tier"


def tier(preset, name):
    for prefix, label in TIERS.get(preset, ()):
        if name.startswith(prefix):
            return label
    return None


def main(path, preset):
    tiers, unknown = {}, []
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name", "")
        status = case.get("status")
        skipped = case.find("skipped")
        message = skipped.get("message", "") if skipped is not None else ""
        if status == "run":
            verdict = "passed"
        elif status in ("notrun", "disabled") and (
            message.startswith("SKIP_") or message == "Disabled"
        ):
            verdict = "skipped"
        else:
            verdict = "failed"
        label = tier(preset, name)
        if label is None:
            unknown.append(name)
            label, verdict = NO_TIER, "failed"
        counts = tiers.setdefault(label, {"passed": 0, "failed": 0, "skipped": 0})
        counts[verdict] += 1

    if unknown:
        print(
            f"run-tests: {len(unknown)} test(s) of {preset} have a prefix that names no tier"
            " (give the test program its tier in scripts/tally-results.py), counted as failed:",
            file=sys.stderr,
        )
        for name in unknown[:10]:
            print(f"run-tests:   {name}", file=sys.stderr)
    total_passed = total_failed = 0
    for label, c in tiers.items():
        extra = f", {c['skipped']} skipped" if c["skipped"] else ""
        print(f"# {label}: {c['passed']} passed, {c['failed']} failed{extra}")
        total_passed += c["passed"]
        total_failed += c["failed"]
    print(total_passed, total_failed)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
