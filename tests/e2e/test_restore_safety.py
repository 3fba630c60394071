"""A restore through the real window only after its safety copy, and never
to an empty grid without asking.

Each case is a ledger with one backup in 备份 beside it, restored with real
input: a right click on the grid, 恢复备份… from the context menu, Enter in
the backup list.

  * The backup folder cannot be written (`chattr +i`, as root): the copy of
    the current file that a restore makes first fails, so the restore is
    refused, naming the folder and the system's reason; the grid keeps its
    200 rows, the autosave writes nothing over them, and after the close the
    file still holds them.
  * A backup that gives no rows (binary bytes, text in another encoding):
    the restore says so and asks; 否 keeps the rows, 是 empties the grid,
    and the file it replaces is kept in 备份 first. (A folder named like a
    backup is not offered at all: the list holds files only.)

A machine that refuses chattr skips the first case (status 77, as ctest's
skipped).
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_storage_faults as storage  # noqa: E402  (its read-only folder)
from harness import DATA_FILE, WineSession  # noqa: E402
from ledger_file import campaign_row, ledger_bytes, read_ledger  # noqa: E402

BACKUP_FOLDER = "备份"
OLD_BACKUP = "数据-20200101-000000.ini"
QUIET_S = 5  # the autosave's quiet time
NOT_KEPT = "恢复前未能备份当前的数据文件，没有恢复。"
NO_ROWS = "这个备份里没有可以恢复的行"
GRID = "超级列表框1"


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class RestoreSafety(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession("restore-safety", locale="zh_CN.UTF-8")
        cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def ledger_with_backup(self, name, rows, put_backup):
        folder = self.session.work / name
        (folder / BACKUP_FOLDER).mkdir(parents=True)
        (folder / DATA_FILE).write_bytes(ledger_bytes(rows))
        put_backup(folder / BACKUP_FOLDER / OLD_BACKUP)
        app = self.session.start_app(folder)
        app.wait_window(timeout=60)
        # A case that fails half way leaves no program behind for the next.
        self.addCleanup(self.end_if_running, app)
        self.running = app
        self.session.wait_until(lambda: app.row_count() == len(rows), what="the stored rows")
        return folder, app

    def end_if_running(self, app):
        if app.running():
            self.session.winctl("kill", check=False, pid=app.pid)
            app.process.wait(timeout=30)

    def restore_the_backup(self, app):
        """恢复备份… from the context menu, Enter on the one backup; the box
        the program answers with."""
        session = self.session
        cell = app.cell(0, 2)
        session.xdotool("mousemove", str(cell["left"] + 10), str((cell["top"] + cell["bottom"]) // 2))
        time.sleep(0.2)
        session.xdotool("click", "3")
        time.sleep(1.0)
        # From the bottom: 恢复默认布局, 查找上一个, 查找下一个, 查找…, 恢复备份….
        for _ in range(5):
            session.xdotool("key", "Up")
            time.sleep(0.15)
        session.xdotool("key", "Return")
        session.winctl("wait", title="恢复备份", **{"class": "#32770"}, timeout=10000)
        time.sleep(0.5)
        session.xdotool("key", "Return")
        return app.dialog(timeout=20)

    def test_a_restore_whose_safety_copy_fails_is_refused(self):
        rows = [campaign_row(r) for r in range(1, 201)]
        two = ledger_bytes([campaign_row(r) for r in range(1, 3)])
        folder, app = self.ledger_with_backup("copy-fails", rows, lambda p: p.write_bytes(two))
        stored = (folder / DATA_FILE).read_bytes()
        with storage.read_only_folder(folder / BACKUP_FOLDER):
            box = self.restore_the_backup(app)
            self.session.screenshot("restore-refused")
            self.assertTrue(box["text"].startswith(NOT_KEPT), box)
            where = windows_path(folder) + "/" + BACKUP_FOLDER  # as the program names it
            self.assertIn(where, box["text"])
            # The system's reason follows the folder.
            reason = box["text"].split(where, 1)[1].strip()
            self.assertTrue(reason.startswith("原因："), box)
            self.assertGreater(len(reason), len("原因："), box)
            self.assertEqual(box["buttons"], ["确定"], box)
            app.dialog(press="ok")
            self.assertEqual(app.row_count(), 200)
            time.sleep(QUIET_S + 3)  # past the autosave's quiet time
            self.assertEqual((folder / DATA_FILE).read_bytes(), stored, "nothing written")
            app.close()
            self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(read_ledger(app.data_file()).count, 200)
        self.assertEqual(os.listdir(folder / BACKUP_FOLDER), [OLD_BACKUP])

    def test_a_restore_that_gives_no_rows_asks_first(self):
        cases = [
            ("binary", lambda p: p.write_bytes(bytes(range(256)) * 8)),
            ("utf-16 without a mark",
             lambda p: p.write_bytes("[数据]\r\n总数=2\r\n1=a|b\r\n".encode("utf-16-le"))),
        ]
        rows = [campaign_row(r) for r in range(1, 6)]
        for index, (what, put_backup) in enumerate(cases):
            with self.subTest(what):
                try:
                    self.no_rows_case(f"no-rows-{index}", rows, put_backup, shot=index == 0)
                finally:
                    self.end_if_running(self.running)

    def no_rows_case(self, name, rows, put_backup, shot):
        folder, app = self.ledger_with_backup(name, rows, put_backup)
        box = self.restore_the_backup(app)
        self.assertIn(NO_ROWS, box["text"], box)
        self.assertEqual(box["buttons"], ["是(&Y)", "否(&N)"], box)
        if shot:
            self.session.screenshot("restore-no-rows-question")
        app.dialog(press="no")
        time.sleep(0.5)
        self.assertEqual(app.row_count(), len(rows), "否 keeps the rows")

        self.assertIn(NO_ROWS, self.restore_the_backup(app)["text"])
        app.dialog(press="yes")
        done = app.dialog(press="ok")
        self.assertIn("已恢复备份中的 0 行", done["text"])
        self.session.wait_until(lambda: app.row_count() == 0, what="the empty grid")
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(read_ledger(app.data_file()).count, 0)
        kept = [n for n in os.listdir(folder / BACKUP_FOLDER) if n != OLD_BACKUP]
        self.assertEqual(len(kept), 1, "the replaced file was kept first")
        self.assertEqual(read_ledger((folder / BACKUP_FOLDER / kept[0]).read_bytes()).count,
                         len(rows))


if __name__ == "__main__":
    # A skipped case (no chattr here) ends the run with the skip status, so
    # that ctest shows it as skipped rather than passed.
    outcome = unittest.main(verbosity=2, exit=False).result
    if not outcome.wasSuccessful():
        sys.exit(1)
    if outcome.skipped:
        for case, reason in outcome.skipped:
            print(f"SKIPPED {case.id()}: {reason}", flush=True)
        sys.exit(storage.SKIPPED_STATUS)
