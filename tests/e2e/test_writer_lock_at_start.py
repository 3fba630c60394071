"""The writer lock at start, under Wine: no lock, no writer; the lock's holder clears leftovers.

The real program, started on a folder whose lock file 数据.ini.lock cannot be
made or opened for writing:

  * the lock file's name is taken by a folder;
  * the lock file is immutable (`chattr +i`);
  * the program's folder is read-only (`chattr +i` on the folder, before the
    start).

Nothing proves then that no other copy writes the file, so the program must
not take itself for the writer: it asks, naming the lock file and the
system's reason, with 只读打开 / 退出. After 只读打开 the title says 只读, the
rows are shown, and a row added is never written: the data file is unchanged
at the close. 退出 ends the program without a window.

Once a start holds the lock, the temporary files that killed saves left
beside the data file (数据.ini.<process id>.<n>.tmp) are removed at once, also
one whose process id now belongs to another running program; a file of any
other name stays.

Where the machine refuses chattr (an unprivileged container), the cases that
need it are skipped, saying why, and the run ends with status 77 (skipped).
"""

import json
import os
import shutil
import subprocess
import sys
import time
import unittest
from contextlib import contextmanager

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, ENGINE_FILE, WINDOW_CLASS, WINDOW_TITLE, App, WineSession  # noqa: E402
from ledger_file import ROW_FIELDS, campaign_row, ledger_bytes  # noqa: E402

SKIPPED_STATUS = 77  # ctest's SKIP_RETURN_CODE for the e2e tests
ROWS = [campaign_row(r) for r in range(1, 6)]
STORED = ledger_bytes(ROWS)
START_CAPTION = "禾田账本"
READ_ONLY_TITLE = WINDOW_TITLE + "（只读）"
LOCK_FAILED = "无法建立数据文件的写入锁，不能确定没有另一个禾田账本正在写入数据文件：\r\n"
READ_ONLY_CHOICE = "“只读打开”可以查看数据，但本次运行不会写入该文件；“退出”关闭程序。"
TWO = ["只读打开", "退出"]
LOCK_FILE = DATA_FILE + ".lock"


def windows_path(path):
    """The path as the program names it: the Z: drive maps the Linux root."""
    return "Z:" + str(path).replace("/", "\\")


def chattr(flag, path):
    """chattr +i / -i; (succeeded, what it said)."""
    try:
        done = subprocess.run(["chattr", flag, str(path)], capture_output=True, text=True,
                              timeout=30)
    except FileNotFoundError:
        return False, "chattr is not installed"
    return done.returncode == 0, (done.stderr or done.stdout).strip()


@contextmanager
def immutable(path):
    """path made immutable for as long as the block runs; skips the test when
    the file system or the user may not do that."""
    made, said = chattr("+i", path)
    if not made:
        raise unittest.SkipTest(f"chattr +i refused here ({said})")
    try:
        yield path
    finally:
        chattr("-i", path)


class WriterLockAtStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession("writer-lock-at-start", locale="zh_CN.UTF-8")
        cls.session.__enter__()
        try:
            # A first start writes the skin engine file; each case's folder
            # gets a copy, so that nothing needs writing at start-up.
            first = cls.session.start_app()
            first.wait_window(timeout=60)
            first.close()
            first.wait_exit()
            cls.engine = first.folder / ENGINE_FILE
        except BaseException:
            cls.session.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    # -- helpers

    def prepare(self, name):
        """A folder with the program, its engine file and a ledger."""
        folder = self.session.work / name
        folder.mkdir()
        shutil.copy2(self.session.exe, folder / "hetian.exe")
        shutil.copyfile(self.engine, folder / ENGINE_FILE)
        (folder / DATA_FILE).write_bytes(STORED)
        return folder

    def start_in(self, folder):
        """The program in folder as it is (nothing copied in: the folder may
        be read-only)."""
        log = open(self.session.logs / f"{folder.name}-{time.monotonic_ns()}.log", "ab")
        with log:
            process = subprocess.Popen(
                ["wine", str(folder / "hetian.exe")], cwd=folder, env=self.session.env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            )
        app = App(self.session, folder, process)
        self.session.apps.append(app)
        return app

    @contextmanager
    def ended_after(self, folder):
        """Ends, after the block, a run in folder that a failed check left."""
        try:
            yield
        finally:
            for app in self.session.apps:
                if app.folder == folder and app.running():
                    app.process.kill()
                    app.process.wait(timeout=30)

    def question(self, press=None):
        options = {"title": START_CAPTION, "timeout": 30000}
        if press:
            options["press-caption"] = press
        return self.session.winctl("dialog", **options)

    def assert_asked_about_the_lock(self, folder):
        box = self.question()
        text = box["text"]
        lock = windows_path(folder) + "/" + LOCK_FILE
        self.assertTrue(text.startswith(LOCK_FAILED + lock + "\r\n"), box)
        # The system's reason stands between the lock file and the choices.
        reason = text[len(LOCK_FAILED + lock + "\r\n"):].split("\r\n\r\n")[0]
        self.assertTrue(reason.strip(), box)
        self.assertTrue(text.endswith("\r\n\r\n" + READ_ONLY_CHOICE), box)
        self.assertEqual(box["buttons"], TWO)
        print(f"asked: {text!r}", flush=True)
        return reason

    def read_only_run_writes_nothing(self, folder):
        """The question, 只读打开, a row added, the close: nothing written."""
        app = self.start_in(folder)
        reason = self.assert_asked_about_the_lock(folder)
        self.question(press="只读打开")
        app.window = self.session.winctl(
            "wait", title=READ_ONLY_TITLE, **{"class": WINDOW_CLASS}, timeout=60000
        )
        self.assertEqual(app.row_count(), len(ROWS), "a read-only run shows the rows")
        app.click("按钮1")
        self.session.wait_until(lambda: app.row_count() == len(ROWS) + 1, what="the added row")
        app.close()
        self.assertEqual(app.wait_exit(timeout=30), 0)
        self.assertEqual(app.data_file(), STORED, "the read-only run wrote the data file")
        return reason

    # -- no lock, no writer

    def test_a_folder_by_the_lock_files_name(self):
        folder = self.prepare("lock-is-a-folder")
        (folder / LOCK_FILE).mkdir()
        with self.ended_after(folder):
            reason = self.read_only_run_writes_nothing(folder)
            # 退出: no window, nothing written.
            app = self.start_in(folder)
            self.assertEqual(self.assert_asked_about_the_lock(folder), reason)
            self.session.screenshot("lock-failed-question")
            self.question(press="退出")
            self.assertEqual(app.wait_exit(timeout=30), 0)
            self.assertEqual(app.data_file(), STORED)
        self.assertTrue((folder / LOCK_FILE).is_dir())

    def test_an_immutable_lock_file(self):
        folder = self.prepare("lock-is-immutable")
        (folder / LOCK_FILE).write_bytes(b"")
        with self.ended_after(folder), immutable(folder / LOCK_FILE):
            self.read_only_run_writes_nothing(folder)

    def test_a_read_only_folder(self):
        folder = self.prepare("read-only-folder")
        with self.ended_after(folder), immutable(folder):
            try:
                (folder / "probe").write_bytes(b"")
            except OSError:
                pass
            else:
                (folder / "probe").unlink()
                raise unittest.SkipTest("chattr +i does not stop writes here")
            self.read_only_run_writes_nothing(folder)
            self.assertNotIn(LOCK_FILE, os.listdir(folder))

    # -- the lock's holder clears what killed saves left

    def start_holder(self, folder):
        """winctl hold on a file of its own: a live process without a window,
        until told to end; returns (its Windows process id, how to end it)."""
        held, release = folder / "held-file", folder / "release-it"
        held.write_bytes(b"")
        out = self.session.logs / f"hold-{time.monotonic_ns()}.log"
        with open(out, "wb") as log:
            process = subprocess.Popen(
                ["wine", str(self.session.winctl_exe), "hold", "--path", windows_path(held),
                 "--until", windows_path(release), "--timeout", "180000"],
                env=self.session.env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT,
            )
        line = self.session.wait_until(lambda: b'"held": true' in out.read_bytes() and
                                       out.read_bytes(), timeout=60, what="the holder")
        pid = json.loads(line.decode().splitlines()[0])["pid"]

        def end():
            release.write_bytes(b"")
            process.wait(timeout=60)
        return pid, end

    def test_leftover_temporary_files_go_once_the_lock_is_held(self):
        # A process running in the prefix: its id, on a temporary file here,
        # is a dead save's whose id came back (Wine hands ids out again).
        pid, end_holder = self.start_holder(self.session.work)
        folder = self.prepare("leftovers")
        ours = [f"{DATA_FILE}.4000000000.3.tmp", f"{DATA_FILE}.{pid}.1.tmp"]
        others = [f"{DATA_FILE}.x.1.tmp", f"{DATA_FILE}.12.tmp", f"{DATA_FILE}.1.2.tmp.bak",
                  "其他.ini.5.1.tmp"]
        for name in ours + others:
            (folder / name).write_bytes(b"half a file")
        expected = sorted(["hetian.exe", ENGINE_FILE, DATA_FILE, LOCK_FILE] + others)
        try:
            with self.ended_after(folder):
                app = self.start_in(folder)
                app.wait_window(timeout=60)
                self.assertEqual(app.row_count(), len(ROWS))
                # At start, before any save.
                self.assertEqual(sorted(os.listdir(folder)), expected)
                app.click("按钮1")
                self.session.wait_until(lambda: app.row_count() == len(ROWS) + 1,
                                        what="the added row")
                app.close()
                self.assertEqual(app.wait_exit(timeout=30), 0)
        finally:
            end_holder()
        self.assertEqual(app.data_file(), ledger_bytes(ROWS + [[""] * ROW_FIELDS]))
        expected.remove(LOCK_FILE)  # it goes with its holder
        expected = sorted(expected + ["备份"])  # the save's backup of the old file
        self.assertEqual(sorted(os.listdir(folder)), expected)

if __name__ == "__main__":
    # A run in which cases were skipped (no chattr) ends with the skip
    # status, so that ctest shows it as skipped rather than passed.
    outcome = unittest.main(verbosity=2, exit=False).result
    if not outcome.wasSuccessful():
        sys.exit(1)
    if outcome.skipped:
        for case, reason in outcome.skipped:
            print(f"SKIPPED {case.id()}: {reason}", flush=True)
        sys.exit(SKIPPED_STATUS)
