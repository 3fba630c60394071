"""Crash safety, proven by killing the real program in the middle of its saves.

A ledger of 10,000 rows (about 4 MB) is seeded as the program writes it.
Each trial starts hetian.exe on the file the previous trial left, checks
that it loads whole, adds a row (so the next save has something to write),
asks for a save ("保存数据", or closing the window, which saves too) and
kills at a random moment: the program's own process (SIGKILL of the Linux
process that runs hetian.exe, as a crash would end it; or TerminateProcess
from another Windows process, winctl), the whole Wine process tree of the
prefix through its server (`wineserver -k`), or every process of the
prefix, the server included, by SIGKILL. After every kill 数据.ini must
hold, byte for byte, either the old ledger or the new one (one row more). A
temporary file may be left beside it by a kill; the next successful save,
which the test then makes, must leave none.

Each kill is timed one of two ways, chosen at random: from the request,
anywhere within the whole time a save takes (measured first, the median of
a few) and a fifth again, or 100 ms if that is longer; or from the moment
the temporary file appears, anywhere within the time it takes to be written
and moved in (measured too) and half as much again, so that many kills land
while the replacement is being written. TerminateProcess is always timed
from the request.

One Wine session (display, prefix, server) serves every trial; only the
program is restarted. Settable by environment: HETIAN_KILL_TRIALS (default
100), HETIAN_KILL_SEED (default: random; printed either way),
HETIAN_KILL_BUDGET_S (default 500: trials still to run when it is spent make
the test fail, not wait for the ctest timeout). A summary goes to stdout and
to <HETIAN_E2E_OUT>/kill-during-save/summary.json.
"""

import collections
import json
import os
import random
import re
import signal
import statistics
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, HarnessError, WineSession, wait_until  # noqa: E402
from ledger_file import (  # noqa: E402
    ROW_FIELDS,
    LedgerError,
    campaign_row,
    ledger_bytes,
    read_ledger,
)

SEED_ROWS = 10_000
LOCK_FILE = DATA_FILE + ".lock"  # the writer lock, beside the data file while the program runs


def temp_left(folder):
    """Whether a replacement's temporary file lies in folder: the program
    writes one first as 数据.ini.<process id>.<count>.tmp."""
    return any(
        name.startswith(DATA_FILE + ".") and name.endswith(".tmp") for name in os.listdir(folder)
    )


EMPTY_ROW = [""] * ROW_FIELDS  # what 添加一行数据 appends

BACKUP_FOLDER = "备份"  # the saves keep the file they replace there
BACKUP_NAME = re.compile(r"^数据-\d{8}-\d{6}\.ini$")


def program_entries(folder):
    """The program folder's entries: the backup folder stands for itself
    only through what in it is not a backup (a temporary file left there
    shows as "备份/<name>")."""
    names = [n for n in os.listdir(folder) if n != BACKUP_FOLDER]
    backups = folder / BACKUP_FOLDER
    if backups.is_dir():
        names += [f"{BACKUP_FOLDER}/{n}" for n in os.listdir(backups) if not BACKUP_NAME.match(n)]
    return sorted(names)


KILL_MODES = ("program", "TerminateProcess", "wineserver -k", "prefix SIGKILL")
REQUESTS = ("save", "close")
TIMINGS = ("from request", "from temp file")
MEASUREMENTS = 3  # saves and closes timed before the trials; the median counts
MIN_WRITE_S = 0.002  # the least time allowed for writing the replacement
# The least span for kills "from request": on an idle machine a save can be
# over before winctl, which posted the request, has even ended.
MIN_REQUEST_WINDOW_S = 0.1


# A long campaign description in every row: a ledger of about 4 MB, so that
# writing its replacement takes long enough for many kills to land in it.
DESCRIPTION = "新用户注册实名后首投满一千元返现二十元，复投另有加息券，活动期内每日限额，" * 4


def seeded_row(r):
    cells = campaign_row(r)
    cells[4 - 1] += DESCRIPTION
    return cells


SEEDED = [seeded_row(r) for r in range(1, SEED_ROWS + 1)]


def ledger(rows):
    """The data file of the seeded rows followed by rows - SEED_ROWS empty ones."""
    return ledger_bytes(SEEDED + [EMPTY_ROW] * (rows - SEED_ROWS))


def file_state(folder):
    """What tells one version of the data file from the next: a replacement
    gives a new inode, a write in place (which the program must never do,
    but a broken build might) a new size or time."""
    stat = os.stat(folder / DATA_FILE)
    return stat.st_ino, stat.st_size, stat.st_mtime_ns


def replaced(folder, state):
    """Whether the data file has changed since file_state gave state."""
    return file_state(folder) != state


def env_int(name, default):
    value = os.environ.get(name)
    return int(value) if value else default


# -------------------------------------------------- the processes of a prefix


def prefix_processes(prefix):
    """PIDs of the live Linux processes that run in this Wine prefix (the
    server, the services, the program): those whose environment names it."""
    marker = b"\0" + f"WINEPREFIX={prefix}".encode() + b"\0"
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker not in b"\0" + environ.read():
                    continue
            with open(f"/proc/{entry}/stat", "rb") as stat:
                if stat.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                    continue  # already dead, waiting to be reaped
        except OSError:
            continue  # gone meanwhile, or not ours to read
        pids.append(int(entry))
    return pids


def sigkill(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class KillDuringSave(unittest.TestCase):
    trials = []  # one record per trial
    summary = {}

    @classmethod
    def setUpClass(cls):
        cls.trial_count = env_int("HETIAN_KILL_TRIALS", 100)
        cls.seed = env_int("HETIAN_KILL_SEED", random.SystemRandom().randrange(1 << 32))
        budget = env_int("HETIAN_KILL_BUDGET_S", 500)
        print(f"kill-during-save: seed {cls.seed}, {cls.trial_count} trials", flush=True)
        cls.rng = random.Random(cls.seed)
        cls.trials, cls.recoveries = [], []
        started = time.monotonic()
        with WineSession("kill-during-save") as session:
            cls.session = session
            cls.folder = session.work / "ledger"
            cls.folder.mkdir()
            cls._seed_folder()
            cls.save_time, cls.close_time, cls.write_time = cls._measure()
            deadline = time.monotonic() + budget
            for i in range(cls.trial_count):
                if time.monotonic() > deadline:
                    break
                cls.trials.append(cls._trial(i))
                if cls.trials[-1]["outcome"] == "torn":
                    break  # no known file left to go on from
                if cls.trials[-1]["temp_left"]:
                    cls.recoveries.append(cls._clean_save())
            else:  # every trial ran: a last save, left to finish
                cls.recoveries.append(cls._clean_save())
        cls.elapsed = time.monotonic() - started
        cls._report()

    # -- set-up

    @classmethod
    def _seed_folder(cls):
        """The seeded ledger beside the program, and the skin engine file that
        a first start writes (so that each trial starts like the user's)."""
        first = cls.session.start_app()
        first.wait_window(timeout=60)
        first.close()
        first.wait_exit()
        engine = first.folder / "SkinEngine.dll"
        os.link(engine, cls.folder / "SkinEngine.dll")
        (cls.folder / DATA_FILE).write_bytes(ledger(SEED_ROWS))
        cls.rows = SEED_ROWS

    @classmethod
    def _measure(cls):
        """How long a save and a close take from the request until the file
        is replaced (the median of a few), and how long the replacement
        takes from its temporary file's appearance: the spans the kills are
        spread over. Also proves that the expected new bytes are the
        program's."""
        times = {request: [] for request in REQUESTS}
        writing = []
        for request in REQUESTS * MEASUREMENTS:
            app = cls._start_and_add_row()
            before = file_state(cls.folder)
            start = cls._request(app, request)
            temp_seen = None
            while not replaced(cls.folder, before):
                if temp_seen is None and temp_left(cls.folder):
                    temp_seen = time.monotonic()
                if time.monotonic() - start > 30:
                    raise TimeoutError(f"the {request} did not replace the data file in 30 s")
            done = time.monotonic()
            times[request].append(done - start)
            if temp_seen is not None:
                writing.append(done - temp_seen)
            if request == "save":
                cls._expect_done_message(app)
                app.close()
            app.wait_exit()
            cls.rows += 1
            data = (cls.folder / DATA_FILE).read_bytes()
            if data != ledger(cls.rows):
                raise AssertionError(
                    f"a clean {request} of {cls.rows} rows did not write the expected bytes "
                    f"({len(data)} bytes, expected {len(ledger(cls.rows))})"
                )
        # Medians: one start slowed down by a busy machine must not stretch
        # the spans so far that most kills come after the save.
        return (
            statistics.median(times["save"]),
            statistics.median(times["close"]),
            max(statistics.median(writing or [0]), MIN_WRITE_S),
        )

    # -- one trial

    @classmethod
    def _start_and_add_row(cls):
        """Starts the program on the folder, checks it loads every row, adds one."""
        app = cls.session.start_app(cls.folder)
        app.wait_window(timeout=60)
        loaded = app.row_count()
        if loaded != cls.rows:
            raise AssertionError(f"the program loaded {loaded} rows of {cls.rows}")
        app.click("按钮1")
        cls.session.wait_until(lambda: app.row_count() == cls.rows + 1, what="the added row")
        return app

    @staticmethod
    def _request(app, request):
        if request == "save":
            app.click("按钮2")
        else:
            app.close()
        return time.monotonic()

    @classmethod
    def _trial(cls, i):
        mode = KILL_MODES[i % len(KILL_MODES)]
        request = REQUESTS[(i // len(KILL_MODES)) % len(REQUESTS)]
        timing = cls.rng.choice(TIMINGS) if mode != "TerminateProcess" else "from request"
        record = {"trial": i + 1, "mode": mode, "request": request, "timing": timing}
        if temp_left(cls.folder):
            raise AssertionError(f"trial {i + 1}: a temporary file is left from before")
        old, new = ledger(cls.rows), ledger(cls.rows + 1)
        trial_start = time.monotonic()
        app = cls._start_and_add_row()
        if mode == "TerminateProcess":
            cls._terminate_during(app, request, record)
        else:
            cls._kill_during(app, request, mode, timing, record)
        record["seconds"] = round(time.monotonic() - trial_start, 2)
        data = (cls.folder / DATA_FILE).read_bytes()
        record["temp_left"] = temp_left(cls.folder)
        if data == old:
            record["outcome"] = "old"
        elif data == new:
            record["outcome"] = "new"
            cls.rows += 1
        else:
            kept = cls.session.work / f"trial-{i + 1}-{DATA_FILE}"
            kept.write_bytes(data)
            record["outcome"] = "torn"
            record["kept"] = str(kept)
        try:
            record["parses"] = read_ledger(data).count == cls.rows
        except LedgerError as fault:
            record["parses"] = False
            record["fault"] = str(fault)
        return record

    @classmethod
    def _window(cls, request):
        """The span over which kills "from request" are spread."""
        measured = cls.save_time if request == "save" else cls.close_time
        return max(1.2 * measured, MIN_REQUEST_WINDOW_S)

    @classmethod
    def _kill_during(cls, app, request, mode, timing, record):
        """A kill from here (a signal, or the server's kill) at the chosen moment."""
        prefix_pids = prefix_processes(cls.session.prefix)
        before = file_state(cls.folder)
        start = cls._request(app, request)
        if timing == "from request":
            delay = cls.rng.uniform(0, cls._window(request))
        else:
            # From the moment the replacement starts being written (or, when
            # a loaded machine let it come and go unseen, has been moved in).
            wait_until(
                lambda: temp_left(cls.folder) or replaced(cls.folder, before) or not app.running(),
                timeout=30,
                interval=0.0005,
                what="the temporary file",
            )
            delay = (time.monotonic() - start) + cls.rng.uniform(0, 1.5 * cls.write_time)
        while time.monotonic() - start < delay:
            pass  # a busy wait: sleeps are too coarse for a save of milliseconds
        record["delay_ms"] = round((time.monotonic() - start) * 1000, 2)
        record["ended_first"] = not app.running()
        cls._kill(app, mode, prefix_pids)

    @classmethod
    def _terminate_during(cls, app, request, record):
        """TerminateProcess from another Windows process (winctl), as Windows
        itself ends a process. winctl takes about as long to start as the
        request's own winctl run, so it is started alongside, later by the
        chosen delay."""
        delay = cls.rng.uniform(0, cls._window(request))
        answer = {}
        killer = threading.Timer(
            delay, lambda: answer.update(cls.session.winctl("kill", check=False, pid=app.pid))
        )
        killer.start()
        try:
            cls._request(app, request)
        except HarnessError:
            # The kill came first: no window was left to ask.
            record["killed_before_request"] = True
        finally:
            killer.join()
        record["delay_ms"] = round(delay * 1000, 2)
        record["ended_first"] = "killed" not in answer
        app.process.wait(timeout=30)

    @classmethod
    def _kill(cls, app, mode, prefix_pids):
        session = cls.session
        if mode == "program":
            if app.running():
                os.kill(app.process.pid, signal.SIGKILL)
            app.process.wait(timeout=30)
            return
        if mode == "wineserver -k":
            session.run(["wineserver", "-k"], timeout=30)
        else:
            # The program first, for the moment chosen; it is our child, so
            # its PID is killed only while it runs (never after reaping).
            if app.running():
                os.kill(app.process.pid, signal.SIGKILL)
            sigkill([pid for pid in prefix_pids if pid != app.process.pid])
        app.process.wait(timeout=30)

        def all_gone():
            left = prefix_processes(session.prefix)
            if mode == "prefix SIGKILL":
                sigkill(left)  # any started since the list was taken
            return not left

        wait_until(all_gone, timeout=30, what="every process of the prefix to end")
        # The next start needs a server again: a persistent one, as before.
        session.run(["wineserver", "-p"], timeout=30)

    @classmethod
    def _expect_done_message(cls, app):
        box = app.dialog(press="ok", timeout=30)
        if box["text"] != "保存完成":
            raise AssertionError(f"the save said {box['text']!r}, not 保存完成")

    @classmethod
    def _clean_save(cls):
        """A save that is left to finish, then a close: what stays beside the data file."""
        app = cls._start_and_add_row()
        cls._request(app, "save")
        cls._expect_done_message(app)
        cls.rows += 1
        after_save = {
            "data": (cls.folder / DATA_FILE).read_bytes() == ledger(cls.rows),
            "files": program_entries(cls.folder),
        }
        app.close()
        after_close = {
            "exit_code": app.wait_exit(),
            "data": (cls.folder / DATA_FILE).read_bytes() == ledger(cls.rows),
            "files": program_entries(cls.folder),
        }
        return {"after_save": after_save, "after_close": after_close}

    # -- report

    @classmethod
    def _report(cls):
        by_kind = collections.Counter(
            (t["mode"], t["request"], t["outcome"], t["temp_left"]) for t in cls.trials
        )
        cls.summary = {
            "seed": cls.seed,
            "trials": len(cls.trials),
            "seconds": round(cls.elapsed, 1),
            "rows_at_end": cls.rows,
            "save_ms": round(cls.save_time * 1000, 1),
            "close_ms": round(cls.close_time * 1000, 1),
            "write_ms": round(cls.write_time * 1000, 1),
            "outcomes": collections.Counter(t["outcome"] for t in cls.trials),
            "temp_left": sum(t["temp_left"] for t in cls.trials),
            "ended_before_kill": sum(t["ended_first"] for t in cls.trials),
            "by_kind": [
                {"mode": m, "request": r, "outcome": o, "temp_left": tl, "trials": n}
                for (m, r, o, tl), n in sorted(by_kind.items())
            ],
        }
        print(json.dumps(cls.summary, ensure_ascii=False, indent=1), flush=True)
        out = cls.session.work / "summary.json"
        out.write_text(
            json.dumps({**cls.summary, "trial_records": cls.trials}, ensure_ascii=False, indent=1),
            encoding="utf-8",
        )

    # -- the checks

    def test_all_trials_ran_within_the_budget(self):
        # A torn file also ends the trials early (and fails the next test).
        self.assertEqual(len(self.trials), self.trial_count, f"seed {self.seed}")

    def test_every_kill_leaves_the_old_or_the_new_file(self):
        torn = [t for t in self.trials if t["outcome"] == "torn"]
        self.assertEqual(torn, [], f"seed {self.seed}")

    def test_every_file_left_parses_with_its_rows(self):
        broken = [t for t in self.trials if not t["parses"]]
        self.assertEqual(broken, [], f"seed {self.seed}")

    def test_kills_landed_while_writing_and_after_the_move(self):
        # Else the trials would prove nothing about the moments that matter.
        outcomes = collections.Counter((t["outcome"], t["temp_left"]) for t in self.trials)
        self.assertGreater(outcomes["old", True], 0, f"none while writing; seed {self.seed}")
        self.assertGreater(outcomes["new", False], 0, f"none after the move; seed {self.seed}")

    def test_the_next_successful_save_leaves_no_temporary_file(self):
        expected = sorted(["hetian.exe", "SkinEngine.dll", DATA_FILE])
        for recovery in self.recoveries:
            for stage in ("after_save", "after_close"):
                with self.subTest(stage=stage):
                    self.assertTrue(recovery[stage]["data"], f"seed {self.seed}")
                    # The lock is there while the program runs, and goes with it.
                    files = expected + [LOCK_FILE] if stage == "after_save" else expected
                    self.assertEqual(recovery[stage]["files"], sorted(files), f"seed {self.seed}")
            self.assertEqual(recovery["after_close"]["exit_code"], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
