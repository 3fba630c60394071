"""Storage faults under Wine: the real program beside a data file it cannot write.

Two real faults of the folder that holds hetian.exe and 数据.ini:

  * a read-only folder: `chattr +i` on it (we run as root, for whom the
    permission bits do not stop a write) once the program has started in it
    and holds its writer lock; nothing can be created, renamed or deleted in
    it (a folder read-only before the start makes no writer at all: see
    test_writer_lock_at_start.py);
  * a full disk: the folder is a small tmpfs of its own, filled up with a
    filler file until less is free than a new copy of the data file needs.

With either, "保存数据" after a change must say that the save failed, naming
the data file; the grid keeps its rows; the file keeps its bytes and no
temporary file is left. Closing then asks whether to close all the same: No
keeps the window (and a save made once the fault is gone succeeds), Yes
closes it. In a read-only folder "重新计算" still shows its totals without a
message, and "更换皮肤" still changes the look, the file untouched by both.

When the machine refuses chattr or mount (an unprivileged container), the
cases that need it are skipped, saying why, and the run ends with status 77,
which ctest reports as skipped: they never pass silently.
"""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest
from contextlib import contextmanager

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, ENGINE_FILE, WINDOW_CLASS, WINDOW_TITLE, WineSession  # noqa: E402
from ledger_file import ROW_FIELDS, campaign_row, campaign_totals, ledger_bytes  # noqa: E402

SKIPPED_STATUS = 77  # ctest's SKIP_RETURN_CODE for the e2e tests
PROGRAM_FILES = sorted(["hetian.exe", ENGINE_FILE, DATA_FILE])
LOCK_FILE = DATA_FILE + ".lock"
BACKUP_FOLDER = "备份"
BACKUP_NAME = re.compile(r"^数据-\d{8}-\d{6}\.ini$")


def program_entries(folder):
    """The folder's entries less the backup folder (which a save that went
    through makes), after checking that the backup folder holds backups
    only: no temporary file is left there either."""
    backups = folder / BACKUP_FOLDER
    if backups.is_dir():
        strays = [n for n in os.listdir(backups) if not BACKUP_NAME.match(n)]
        if strays:
            raise AssertionError(f"not a backup in {BACKUP_FOLDER}: {strays}")
    return sorted(n for n in os.listdir(folder) if n not in ("filler", BACKUP_FOLDER))

SAVE_FAILED = "保存失败：数据未能写入数据文件\r\n"
CLOSE_SAVE_FAILED = "关闭前保存失败：数据未能写入数据文件\r\n"
CLOSE_ANYWAY = "\r\n\r\n仍要关闭窗口吗？选择“否”可保留窗口，稍后再保存。"

FULL_DISK_SIZE = "8m"  # the program (about 2.5 MB), its engine file, the ledger
FULL_DISK_ROWS = 2000  # a ledger of about 250 KB
FULL_DISK_FREE = 64 * 1024  # left free: far less than a new copy of the ledger


def windows_path(path):
    """The path as the program names it: the Z: drive maps the Linux root."""
    return "Z:" + str(path).replace("/", "\\")


def data_file_name(folder):
    # The program's folder, then "/数据.ini", as the program builds it.
    return windows_path(folder) + "/" + DATA_FILE


def run_root_tool(argv):
    """Runs chattr/mount/umount; (succeeded, what it said)."""
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        return False, f"{argv[0]} is not installed"
    return done.returncode == 0, (done.stderr or done.stdout).strip()


@contextmanager
def read_only_folder(folder):
    """The folder made immutable for as long as the block runs; skips the
    test when the file system or the user may not do that."""
    made, said = run_root_tool(["chattr", "+i", str(folder)])
    if not made:
        raise unittest.SkipTest(f"chattr +i refused here ({said}): no read-only folder")
    try:
        probe = folder / "probe"
        try:
            probe.write_bytes(b"")
        except OSError:
            pass
        else:
            probe.unlink()
            raise unittest.SkipTest("chattr +i does not stop writes here: no read-only folder")
        yield folder
    finally:
        run_root_tool(["chattr", "-i", str(folder)])


@contextmanager
def small_file_system(mount_point, size):
    """A tmpfs of this size mounted on the (new, empty) folder for as long as
    the block runs; skips the test when mounting is not permitted."""
    mount_point.mkdir()
    made, said = run_root_tool(
        ["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", str(mount_point)]
    )
    if not made:
        raise unittest.SkipTest(f"mount -t tmpfs refused here ({said}): no full disk")
    try:
        yield mount_point
    finally:
        unmounted, said = run_root_tool(["umount", str(mount_point)])
        if not unmounted:  # still busy for a moment after the program ended
            time.sleep(1)
            run_root_tool(["umount", "-l", str(mount_point)])


def fill_up(folder, leave_free):
    """A filler file that leaves only about leave_free bytes free."""
    stats = os.statvfs(folder)
    free = stats.f_bavail * stats.f_frsize
    filler = folder / "filler"
    with open(filler, "wb") as out:
        out.write(b"\0" * max(0, free - leave_free))
    return filler


class StorageFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession("storage-faults")
        cls.session.__enter__()
        try:
            # A first start writes the skin engine file; each case's folder
            # gets a copy, so the program needs to write nothing at start-up.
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

    def prepare(self, folder, rows):
        """The program, its engine file and a ledger of these rows in folder."""
        folder.mkdir(exist_ok=True)
        shutil.copy2(self.session.exe, folder / "hetian.exe")
        shutil.copyfile(self.engine, folder / ENGINE_FILE)
        data = ledger_bytes(rows)
        (folder / DATA_FILE).write_bytes(data)
        return data

    def start(self, folder, rows):
        app = self.session.start_app(folder)
        app.wait_window(timeout=60)
        self.assertEqual(app.row_count(), rows, "the ledger did not load")
        return app

    def add_row(self, app):
        before = app.row_count()
        app.click("按钮1")
        self.session.wait_until(lambda: app.row_count() == before + 1, what="the added row")

    def assert_no_dialog(self, app, within=1.0):
        box = self.session.winctl("dialog", check=False, pid=app.pid, timeout=int(within * 1000))
        self.assertIn("error", box, f"an unexpected message: {box}")

    def assert_untouched(self, folder, data):
        self.assertEqual((folder / DATA_FILE).read_bytes(), data, "the data file changed")
        # The writer lock lies beside the data file while the program runs
        # (it goes with the program): it is no temporary file of a save.
        names = [name for name in program_entries(folder) if name != LOCK_FILE]
        self.assertEqual(names, PROGRAM_FILES, "a temporary file was left")

    @contextmanager
    def ended_after(self, folder):
        """Ends, after the block, a run in folder that a failed check or a
        skip left behind."""
        try:
            yield
        finally:
            self.end_programs_in(folder)

    def end_programs_in(self, folder):
        """Ends a run of the program that a failed check left behind in folder."""
        for app in self.session.apps:
            if app.folder == folder and app.running():
                app.process.kill()
                app.process.wait(timeout=30)

    def window_is_up(self, app):
        window = self.session.winctl(
            "find", check=False, title=WINDOW_TITLE, pid=app.pid, **{"class": WINDOW_CLASS}
        )
        return "hwnd" in window

    def failed_save_then_close(self, folder, rows, data, fix_fault=None, app=None):
        """The failed save and the close question; with fix_fault, the window
        kept by "No" saves again once the fault has been removed. `app`: a
        run already started in folder (else one is started)."""
        if app is None:
            app = self.start(folder, len(rows))
        self.add_row(app)
        app.click("按钮2")
        box = app.dialog(press="ok", timeout=30)
        self.assertEqual(box["text"], SAVE_FAILED + data_file_name(folder))
        self.assertEqual(app.row_count(), len(rows) + 1, "the grid lost rows")
        self.assertEqual(app.cell(0, 2)["text"], rows[0][1], "the grid lost its contents")
        self.assertEqual(app.cell(len(rows), 0)["text"], str(len(rows) + 1))
        self.assert_untouched(folder, data)

        app.close()
        question = app.dialog(press="no", timeout=30)
        self.assertEqual(
            question["text"], CLOSE_SAVE_FAILED + data_file_name(folder) + CLOSE_ANYWAY
        )
        self.assertEqual(len(question["buttons"]), 2, question["buttons"])
        time.sleep(1)
        self.assertTrue(app.running(), "No closed the program")
        self.assertTrue(self.window_is_up(app), "No closed the window")
        self.assertEqual(app.row_count(), len(rows) + 1)
        self.assert_untouched(folder, data)

        if fix_fault is None:
            app.close()
            app.dialog(press="yes", timeout=30)
            self.assertEqual(app.wait_exit(timeout=30), 0)
            self.assert_untouched(folder, data)
            return

        fix_fault()
        app.click("按钮2")
        told = app.dialog(press="ok", timeout=30)["text"]
        if told.startswith("未能写入备份"):
            # A disk with room for the data file but not for its backup as
            # well: the save goes on and says so first.
            self.assertIn("数据仍照常保存", told)
            time.sleep(0.5)
            told = app.dialog(press="ok", timeout=30)["text"]
        self.assertEqual(told, "保存完成")
        saved = ledger_bytes(rows + [[""] * ROW_FIELDS])
        self.assertEqual((folder / DATA_FILE).read_bytes(), saved)
        app.close()
        self.assertEqual(app.wait_exit(timeout=30), 0, "the close after a good save")
        self.assertEqual((folder / DATA_FILE).read_bytes(), saved)
        self.assertEqual(program_entries(folder), PROGRAM_FILES)
        # The good save kept the file it replaced: the bytes from before the full disk.
        backups = os.listdir(folder / BACKUP_FOLDER)
        self.assertEqual(len(backups), 1, backups)
        self.assertEqual((folder / BACKUP_FOLDER / backups[0]).read_bytes(), data)

    # -- a read-only folder

    # The program starts as the writer (it takes its lock), then the folder
    # becomes read-only under it.

    def test_read_only_folder_save_fails_loudly_and_yes_closes(self):
        rows = [campaign_row(r) for r in range(1, 4)]
        folder = self.session.work / "read-only-save"
        data = self.prepare(folder, rows)
        try:
            app = self.start(folder, len(rows))
            with read_only_folder(folder):
                self.failed_save_then_close(folder, rows, data, app=app)
        finally:
            self.end_programs_in(folder)

    def test_read_only_folder_recalculation_shows_totals(self):
        rows = [campaign_row(r) for r in range(1, 6)]
        folder = self.session.work / "read-only-recalculate"
        data = self.prepare(folder, rows)
        income, expense, net = (str(total) for total in campaign_totals(rows))
        app = self.start(folder, len(rows))
        with self.ended_after(folder), read_only_folder(folder):
            app.click("按钮3")
            self.session.wait_until(lambda: app.text("编辑框3") == income, what="the totals")
            boxes = [app.text(box) for box in ("编辑框4", "编辑框5", "编辑框6")]
            self.assertEqual(boxes, [expense, net, net])
            self.assert_no_dialog(app)
            self.assert_untouched(folder, data)
            # The rows are as they were (the seeded derived cells are right),
            # so the close has nothing to write and asks nothing.
            app.close()
            self.assertEqual(app.wait_exit(timeout=30), 0)
            self.assert_untouched(folder, data)

    def test_read_only_folder_next_skin_changes_the_look(self):
        rows = [campaign_row(r) for r in range(1, 4)]
        folder = self.session.work / "read-only-skin"
        data = self.prepare(folder, rows)
        app = self.start(folder, len(rows))
        with self.ended_after(folder), read_only_folder(folder):
            before = self.stable_screen("skin-before")
            app.click("按钮6")
            self.session.wait_until(
                lambda: self.screen("skin-after") != before, timeout=10, what="a new look"
            )
            self.session.screenshot("storage-faults-read-only-skin")
            self.assertTrue(app.running())
            self.assertEqual(app.text("按钮6"), "更换皮肤", "the window stopped answering")
            self.assert_no_dialog(app)
            self.assert_untouched(folder, data)
            app.close()
            self.assertEqual(app.wait_exit(timeout=30), 0)
            self.assert_untouched(folder, data)

    def screen(self, name):
        """The screen's raw pixels (no cursor is drawn into them)."""
        path = self.session.logs / f"{name}.rgb"
        importer = "/usr/bin/import" if os.path.exists("/usr/bin/import") else "import"
        status, _ = self.session.run([importer, "-window", "root", f"rgb:{path}"])
        if status != 0:
            self.fail(f"no screenshot (see {self.session.logs}/commands.log)")
        return path.read_bytes()

    def stable_screen(self, name):
        """The screen once it no longer changes (a blinking caret would make
        any look seem to change)."""
        first = self.screen(name)
        time.sleep(0.7)
        second = self.screen(name)
        self.assertEqual(first, second, "the screen changes by itself; cannot compare looks")
        return second

    # -- a full disk

    def full_disk_case(self, fix):
        rows = [campaign_row(r) for r in range(1, FULL_DISK_ROWS + 1)]
        folder = self.session.work / ("full-disk-fixed" if fix else "full-disk")
        with small_file_system(folder, FULL_DISK_SIZE):
            data = self.prepare(folder, rows)
            filler = fill_up(folder, FULL_DISK_FREE)
            stats = os.statvfs(folder)
            self.assertLess(stats.f_bavail * stats.f_frsize, len(data), "the disk is not full")
            try:
                self.failed_save_then_close(
                    folder, rows, data, fix_fault=filler.unlink if fix else None
                )
            finally:
                self.end_programs_in(folder)  # so the folder can be unmounted

    def test_full_disk_save_fails_loudly_and_yes_closes(self):
        self.full_disk_case(fix=False)

    def test_full_disk_window_kept_by_no_saves_once_space_is_freed(self):
        self.full_disk_case(fix=True)


if __name__ == "__main__":
    # A run in which cases were skipped (no chattr, no mount) ends with the
    # skip status, so that ctest shows it as skipped rather than passed.
    outcome = unittest.main(verbosity=2, exit=False).result
    if not outcome.wasSuccessful():
        sys.exit(1)
    if outcome.skipped:
        for case, reason in outcome.skipped:
            print(f"SKIPPED {case.id()}: {reason}", flush=True)
        sys.exit(SKIPPED_STATUS)
