"""Hostile data files: the real program under Wine on each file of the
hostile corpus (scripts/make-hostile-corpus.py, full size: thousands of
sections, crafted row keys, totals of 256 KB, long values, deep quotes,
invalid GBK, byte order marks, random bytes, lines of 16 MB, ...).

For each file, in one session (zh_CN.UTF-8, code page 936):
  * the main window appears and answers (its grid's row count is read)
    within BOUND_S of the time a plain three-row ledger takes to get there,
    or a message box appears (a refusal: then the file must be untouched;
    a UTF-16LE file with an odd byte count is opened 只读打开 and must show
    its rows, and writes nothing however the user asks);
  * the process is still running (no crash), its peak resident size so far
    is within 3 x the file + 40 MB (the start-up bound of
    docs/PERFORMANCE.md), and a close ends it with 0;
  * after the close, the bytes the program does not own are unchanged: all
    of the file before the first line naming 数据, and the marker section
    after the ledger ([hostile-after]) where the case has one.
The figures (seconds until the window answered and the start-up peak, per
file) are printed.
"""

import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WINDOW_CLASS, WINDOW_TITLE, WineSession  # noqa: E402

HERE = Path(__file__).resolve().parent
GENERATOR = HERE.parent.parent / "scripts" / "make-hostile-corpus.py"
BOUND_S = 3.0
SECTION_NAME = "数据".encode("gbk")
SECTION_HEADER = b"[" + SECTION_NAME + b"]"
AFTER_MARKER = b"[hostile-after]\r\n"
QUIT_BUTTON = "退出"
# Files refused at start, with the reason the question must give. A UTF-8
# file (it has the mark) whose bytes are GBK: written back, it would lose
# what its decoding could not hold; so would a UTF-16LE file with an odd
# byte count.
NOT_EXACT = "文件中有无法按原编码保存的字符"
REFUSAL_REASONS = {"bom-utf8": NOT_EXACT, "bom-utf16le-odd": NOT_EXACT}
# Refused files opened 只读打开 instead of 退出: the rows they show (column 1,
# then column 2, of each).
READ_ONLY_ROWS = {"bom-utf16le-odd": [["2026-01-01", "稻田"], ["2026-01-02", "稻田"],
                                      ["2026-01-03", "稻田"]]}
READ_ONLY_BUTTON = "只读打开"
READ_ONLY_TITLE = WINDOW_TITLE + "（只读）"
PLAIN = (
    SECTION_HEADER + b"\r\n" + "总数".encode("gbk") + b"=3\r\n"
    + b"".join(b"%d=a%d" % (i, i) + b"|" * 19 + b"\r\n" for i in (1, 2, 3))
)


def owned_start(data):
    """Where the program's own section may begin: the start of the first line
    that holds the name 数据 at all (the whole file when none does). The
    program's rules for a header (blanks, control characters) are its own;
    this only needs a point before which nothing is the program's."""
    at = data.find(SECTION_NAME)
    if at < 0:
        return len(data)
    return max(data.rfind(b"\n", 0, at), data.rfind(b"\r", 0, at)) + 1


def peak_mb(app):
    """The peak resident size so far of the program's Linux process (Wine's
    own libraries and fonts included), or None where /proc does not tell."""
    try:
        status = Path(f"/proc/{app.process.pid}/status").read_text()
    except OSError:
        return None
    for line in status.splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return None


class HostileFilesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession("hostile-files", locale="zh_CN.UTF-8").__enter__()
        cls.corpus = cls.session.work / "corpus"
        subprocess.run(
            [sys.executable, str(GENERATOR), str(cls.corpus), "--scale", "full"], check=True
        )
        cls.figures = {}
        app, cls.baseline = cls.start_and_time(cls, "plain", PLAIN)
        app.close()
        app.wait_exit(timeout=60)
        print(f"plain three-row ledger: window answers after {cls.baseline:.2f} s", flush=True)

    @classmethod
    def tearDownClass(cls):
        print("until the window answered:")
        for name, seconds in sorted(cls.figures.items()):
            print(f"  {name:20} {seconds}")
        cls.session.__exit__(None, None, None)

    def start_and_time(self, name, data):
        """Starts the program on the bytes; returns (app, seconds until its
        window answered, or None when a message box came first)."""
        folder = self.session.work / f"case-{name}"
        folder.mkdir()
        (folder / DATA_FILE).write_bytes(data)
        started = time.monotonic()
        app = self.session.start_app(folder)
        deadline = started + 120
        while time.monotonic() < deadline:
            if not app.running():
                return app, None
            window = self.session.winctl(
                "wait", check=False, title="禾田账本  by：青柳",
                **{"class": "HetianLedgerMainWindow"}, timeout=500
            )
            if "hwnd" in window:
                app.window = window
                app.row_count()
                return app, time.monotonic() - started
            box = self.session.winctl("wait", check=False, **{"class": "#32770"}, timeout=1)
            if "hwnd" in box:
                app.window = box  # its pid is the program's
                return app, None
        raise AssertionError(f"{name}: no window and no message within 120 s")

    def wait_exit(self, app, name, timeout=120):
        """The exit code after a close; a message box on the way fails."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                return app.wait_exit(timeout=2)
            except TimeoutError:
                box = self.session.winctl("dialog", check=False, pid=app.pid, timeout=1)
                if "title" in box:
                    self.session.screenshot(f"hostile-{name}-close")
                    self.fail(f"{name}: a message at close: {box}")
        self.session.screenshot(f"hostile-{name}-close")
        self.fail(f"{name}: still running {timeout} s after the close")

    def tearDown(self):
        # One program at a time: the windows are found by title and class.
        for app in self.session.apps:
            if app.running():
                app.process.kill()
                app.process.wait(timeout=30)

    def check_case(self, name):
        data = (self.corpus / name).read_bytes()
        app, seconds = self.start_and_time(name, data)
        self.assertTrue(app.running(), f"{name}: the program ended at start (a crash?)")
        if seconds is None:
            # A message box instead of the window: a refusal; nothing written.
            box = app.dialog(timeout=10)
            self.figures[name] = "message"
            reason = REFUSAL_REASONS.get(name)
            if reason is not None:
                self.assertIn(reason, box.get("text", ""), f"{name}: {box}")
            if name in READ_ONLY_ROWS:
                self.check_read_only(name, app, data)
                return
            if QUIT_BUTTON in box.get("buttons", []):
                # The start-up question (重试 / 只读打开 / 退出) has no OK.
                app.dialog(press_caption=QUIT_BUTTON, timeout=10)
            else:
                app.dialog(press="ok", timeout=10)
            self.assertEqual(app.wait_exit(timeout=60), 0)
            self.assertEqual(app.data_file(), data, f"{name}: a refused file was changed")
            return
        peak = peak_mb(app)
        self.figures[name] = f"{seconds:.2f} s, start-up peak {peak:.0f} MB" if peak else f"{seconds:.2f} s"
        if peak is not None:
            limit = 3 * len(data) / 2**20 + 40
            self.assertLessEqual(peak, limit, f"{name}: a start-up peak of {peak:.0f} MB")
        self.assertLessEqual(
            seconds, self.baseline + BOUND_S,
            f"{name}: the window answered after {seconds:.2f} s "
            f"(a plain ledger: {self.baseline:.2f} s)",
        )
        app.close()
        self.assertEqual(self.wait_exit(app, name), 0, f"{name}: the close did not end it with 0")
        after = app.data_file()
        head = data[: owned_start(data)]
        self.assertEqual(after[: len(head)], head, f"{name}: bytes before [数据] changed")
        marker = data.rfind(AFTER_MARKER)
        if marker >= 0 and marker >= len(head):
            self.assertIn(data[marker:].rstrip(b"\r\n"), after,
                          f"{name}: the section after the ledger changed")


    def check_read_only(self, name, app, data):
        """只读打开 on a refused file: its rows are shown; a row added, a save
        asked for and the close write nothing."""
        app.dialog(press_caption=READ_ONLY_BUTTON, timeout=10)
        app.window = self.session.winctl("wait", title=READ_ONLY_TITLE,
                                         **{"class": WINDOW_CLASS}, timeout=30000)
        rows = app.rows()
        self.assertEqual([row[1:3] for row in rows], READ_ONLY_ROWS[name], f"{name}: {rows}")
        app.click("按钮1")
        self.session.wait_until(lambda: app.row_count() == len(rows) + 1, what="the added row")
        app.click("按钮2")
        app.dialog(press="ok", timeout=10)  # 本次为只读打开…
        app.close()
        self.assertEqual(self.wait_exit(app, name), 0)
        self.assertEqual(app.data_file(), data, f"{name}: a read-only run wrote the file")


def add_cases():
    names = [
        "sections-7000", "sections-70000", "crafted-keys", "keys-in-order", "total-256k",
        "totals-all-long", "many-keys", "colliding-keys", "long-values", "deep-quotes",
        "invalid-gbk", "bom-utf8", "bom-utf16le", "bom-utf16le-odd", "bom-utf16be", "random-bytes",
        "random-lines",
        "huge-line", "huge-line-no-end", "nul-everywhere", "cr-only", "lf-only", "count-huge",
        "count-negative",
    ]
    for name in names:
        def test(self, name=name):
            self.check_case(name)
        setattr(HostileFilesTest, "test_" + name.replace("-", "_"), test)


add_cases()

if __name__ == "__main__":
    unittest.main(verbosity=2)
