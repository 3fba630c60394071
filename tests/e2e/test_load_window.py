"""Load through the real window: bursts of quick real clicks under Wine.

The program starts on a seeded ledger whose row r carries r in its texts and
amounts that follow from r (ledger_file.campaign_row). Then, in rounds, one
xdotool run clicks a random burst of "添加一行数据", "保存数据" and
"重新计算" with gaps of 0 to 60 ms, while the test reads 数据.ini every few
milliseconds; between bursts it answers every "保存完成" box. Every version
of the file seen must parse, with every row 1..总数 present as 19 fields;
a seeded row's line must be that row's own (no line mixes two rows, no
recalculated cell lands in another row), an added row's line empty but for
the zeros a recalculation puts in its derived cells; "总数" never goes down; the stored
totals are those of the seeded rows. When the program is quiet again,
every click has had its effect: one row per add, one box per save. At the
end a save alone stores 总数 = the grid's rows, a recalculation alone the
expected totals, and a new start loads every row.

Settable by environment: HETIAN_LOAD_SEED (default random; printed),
HETIAN_LOAD_ROUNDS (default 20).
"""

import hashlib
import os
import random
import shutil
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WineSession  # noqa: E402
from ledger_file import (  # noqa: E402
    DERIVED_COLUMNS,
    campaign_row,
    campaign_totals,
    ledger_bytes,
    read_ledger,
)

SEED_ROWS = 300
BUTTONS = {"add": "按钮1", "save": "按钮2", "recalculate": "按钮3"}
WEIGHTS = {"add": 45, "save": 30, "recalculate": 25}
GAPS_MS = (0, 10, 30, 60)
BURST = (5, 16)  # clicks per round, at least and at most
SEEDED = [campaign_row(r) for r in range(1, SEED_ROWS + 1)]
TOTALS = dict(zip(("总收入", "支出", "利润"), (str(t) for t in campaign_totals(SEEDED))))


def added_row(cells):
    """An added row: empty cells, but for the derived ones, which a
    recalculation sets to 0 (a save while it runs may catch some set, some
    not yet: each cell is written on its own)."""
    return all(
        cell in (("", "0") if column in DERIVED_COLUMNS else ("",))
        for column, cell in enumerate(cells, start=1)
    )


def env_int(name, default):
    value = os.environ.get(name)
    return int(value) if value else default


class FileWatcher:
    """Reads the data file whenever it changes and checks every version."""

    def __init__(self, path):
        self.path = path
        self.seen = set()
        self.versions = 0
        self.last_count = SEED_ROWS
        self.faults = []
        self.max_rows = SEED_ROWS  # rows the grid can hold at most by now

    def poll(self):
        try:
            data = self.path.read_bytes()
        except FileNotFoundError:
            self.faults.append("the data file is gone")
            return
        digest = hashlib.sha1(data).digest()
        if digest in self.seen:
            return
        self.seen.add(digest)
        self.versions += 1
        fault = self.check(data)
        if fault:
            kept = self.path.with_name(f"fault-{self.versions}-{DATA_FILE}")
            kept.write_bytes(data)
            self.faults.append(f"version {self.versions} ({kept.name}): {fault}")

    def check(self, data):
        try:
            ledger = read_ledger(data)
        except AssertionError as fault:
            return str(fault)
        if ledger.count < self.last_count:
            return f"总数 went down from {self.last_count} to {ledger.count}"
        if ledger.count > self.max_rows:
            return f"总数={ledger.count}, more rows than were ever added ({self.max_rows})"
        self.last_count = ledger.count
        for r, cells in ledger.rows.items():
            if r <= SEED_ROWS and cells != SEEDED[r - 1]:
                return f"row {r} is not its own: {cells}"
            if r > SEED_ROWS and not added_row(cells):
                return f"row {r}, an added row, holds {cells}"
        for key, value in TOTALS.items():
            if key in ledger.items and ledger.items[key].decode() != value:
                return f"{key}={ledger.items[key]!r}, expected {value}"
        return None


class LoadWindow(unittest.TestCase):
    def test_bursts_of_clicks_keep_the_file_whole(self):
        seed = env_int("HETIAN_LOAD_SEED", random.SystemRandom().randrange(1 << 32))
        rounds = env_int("HETIAN_LOAD_ROUNDS", 20)
        print(f"load-window: seed {seed}, {rounds} rounds", flush=True)
        rng = random.Random(seed)
        with WineSession("load-window") as session:
            self.session = session
            folder = session.work / "ledger"
            folder.mkdir()
            shutil.copy2(session.exe, folder / "hetian.exe")
            (folder / DATA_FILE).write_bytes(ledger_bytes(SEEDED))
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            self.assertEqual(app.row_count(), SEED_ROWS)
            self.app = app
            watcher = FileWatcher(folder / DATA_FILE)
            clicks = {name: 0 for name in BUTTONS}
            self.boxes = set()
            points = self.click_points(app)
            started = time.monotonic()
            for round_number in range(1, rounds + 1):
                burst = self.burst(rng, points)
                for action, _ in burst:
                    clicks[action] += 1
                watcher.max_rows = SEED_ROWS + clicks["add"]
                self.run_burst(burst, watcher)
                self.settle(clicks, watcher, f"seed {seed}, round {round_number}")
                self.assertEqual(watcher.faults, [], f"seed {seed}, round {round_number}")
            stress_seconds = time.monotonic() - started
            rows = SEED_ROWS + clicks["add"]

            # Quiet now: a save alone stores exactly the grid.
            app.click("按钮2")
            self.answer_boxes(1)
            watcher.poll()
            final = read_ledger(app.data_file())
            self.assertEqual(final.count, rows, f"seed {seed}")
            self.assertEqual(sorted(r for r in final.items if r.isdigit()), sorted(
                str(r) for r in range(1, rows + 1)), f"seed {seed}")
            # A recalculation alone stores and shows the seeded rows' totals.
            app.click("按钮3")
            income = TOTALS["总收入"]
            session.wait_until(lambda: app.text("编辑框3") == income, what="the totals")
            session.wait_until(
                lambda: read_ledger(app.data_file()).items.get("利润", b"").decode()
                == TOTALS["利润"],
                what="the stored totals",
            )
            watcher.poll()
            self.assertEqual(watcher.faults, [], f"seed {seed}")
            app.close()
            self.assertEqual(app.wait_exit(timeout=60), 0)
            watcher.poll()
            self.assertEqual(watcher.faults, [], f"seed {seed}")

            again = session.start_app(folder)
            again.wait_window(timeout=60)
            self.assertEqual(again.row_count(), rows, "the next start did not load every row")
            again.close()
            again.wait_exit(timeout=60)
        print(
            f"load-window: {sum(clicks.values())} clicks {clicks} in {rounds} rounds, "
            f"{stress_seconds:.1f} s; {watcher.versions} file versions checked; "
            f"{rows} rows at the end",
            flush=True,
        )

    # -- helpers

    def click_points(self, app):
        """Two points on each button, far enough apart that two quick clicks
        on one button are two clicks, not a double click."""
        points = {}
        for action, button in BUTTONS.items():
            rect = app.rect(button)
            y = (rect["top"] + rect["bottom"]) // 2
            middle = (rect["left"] + rect["right"]) // 2
            quarter = (rect["right"] - rect["left"]) // 4
            points[action] = [(middle - quarter, y), (middle + quarter, y)]
        return points

    def burst(self, rng, points):
        """[(action, xdotool words)] for one burst."""
        actions = list(WEIGHTS)
        burst, used = [], {action: 0 for action in actions}
        for _ in range(rng.randint(*BURST)):
            action = rng.choices(actions, weights=[WEIGHTS[a] for a in actions])[0]
            x, y = points[action][used[action] % 2]
            used[action] += 1
            gap = rng.choice(GAPS_MS) / 1000
            burst.append((action, ["mousemove", str(x), str(y), "click", "1", "sleep", str(gap)]))
        return burst

    def run_burst(self, burst, watcher):
        words = [word for _, action_words in burst for word in action_words]
        done = threading.Event()
        failure = []

        def clicker():
            try:
                self.session.xdotool(*words)
            except Exception as error:  # reported on the test's thread
                failure.append(error)
            finally:
                done.set()

        thread = threading.Thread(target=clicker)
        thread.start()
        while not done.is_set():
            watcher.poll()
            time.sleep(0.005)
        thread.join()
        if failure:
            raise failure[0]

    def answer_boxes(self, expected, watcher=None, what="", timeout=60):
        """Answers "保存完成" boxes until `expected` new ones have come."""
        deadline = time.monotonic() + timeout
        answered = 0
        while answered < expected:
            if time.monotonic() > deadline:
                self.fail(f"{what}: {answered} of {expected} save messages came")
            box = self.session.winctl(
                "dialog", check=False, pid=self.app.pid, timeout=1000, press="ok"
            )
            if watcher is not None:
                watcher.poll()
            if "error" in box and "hwnd" not in box:
                continue  # none up just now
            if box["hwnd"] in self.boxes:
                continue  # still closing from the last press
            self.boxes.add(box["hwnd"])
            self.assertEqual(box["text"], "保存完成", what)
            answered += 1

    def settle(self, clicks, watcher, what):
        """Waits until every click so far has had its effect."""
        self.answer_boxes(clicks["save"] - len(self.boxes), watcher, what)
        rows = SEED_ROWS + clicks["add"]
        self.session.wait_until(
            lambda: self.app.row_count() == rows, timeout=30, what=f"{rows} rows ({what})"
        )
        watcher.poll()


if __name__ == "__main__":
    unittest.main(verbosity=2)
