"""A data file the program cannot read at start, and a second copy on one folder.

The real program under Wine, with 数据.ini held open without any sharing by
another process (winctl hold: a small program in the same prefix, as a
scanner or an editor would hold it) while the program starts. The program
must not take it for an empty ledger: after retrying for a moment it asks,
naming the file and the system's reason, with 重试 / 只读打开 / 退出.

  * 重试, once the holder has let go: the rows load; the close keeps them.
  * 只读打开: the window's title says 只读; a row added, then the holder lets
    go, then the close: the file's bytes are unchanged.
  * 退出: the program ends without a window; the bytes are unchanged.
  * a file too big to hold (3 GB) is refused the same way, naming it.
  * a close (WM_CLOSE) or a logoff (WM_QUERYENDSESSION, then WM_ENDSESSION)
    that reaches the window while it asks, once the holder has let go (the
    file could be written by then), writes nothing: the question stays,
    and after it the file still holds its rows.

A second copy started on the folder of a running one says so and offers
只读打开 / 退出; a read-only second copy writes nothing at its close, and the
first copy stays the writer. When both have ended, no lock file is left.
"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WINDOW_CLASS, WINDOW_TITLE, App, WineSession  # noqa: E402
from ledger_file import campaign_row, ledger_bytes  # noqa: E402

ROWS = [campaign_row(r) for r in range(1, 6)]
STORED = ledger_bytes(ROWS)
START_CAPTION = "禾田账本"
READ_ONLY_TITLE = WINDOW_TITLE + "（只读）"
READ_FAILED = "无法读取数据文件："
ALREADY_OPEN = "另一个禾田账本正在使用数据文件："
THREE = ["重试", "只读打开", "退出"]
TWO = ["只读打开", "退出"]
LOCK_FILE = DATA_FILE + ".lock"
TOO_BIG = "文件太大，程序的内存容纳不下"


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class Holder:
    """winctl hold: 数据.ini open without sharing until told to let go."""

    def __init__(self, session, path):
        self.session = session
        self.release = path.parent / "release-the-file"
        self.out = session.logs / f"hold-{time.monotonic_ns()}.log"
        with open(self.out, "wb") as out:
            self.process = subprocess.Popen(
                ["wine", str(session.winctl_exe), "hold", "--path", windows_path(path),
                 "--until", windows_path(self.release), "--timeout", "180000"],
                env=session.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
            )
        session.wait_until(lambda: b'"held": true' in self.out.read_bytes(), timeout=60,
                           what="the holder has the file")

    def let_go(self):
        self.release.write_bytes(b"")
        self.process.wait(timeout=60)
        self.release.unlink()


class UnreadableAndSecondCopy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession("unreadable-and-second-copy", locale="zh_CN.UTF-8")
        cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def folder_with_ledger(self, name):
        folder = self.session.work / name
        folder.mkdir()
        (folder / DATA_FILE).write_bytes(STORED)
        return folder

    def start_in(self, folder, copy_exe=True):
        """A run of the program in folder; a second copy runs the same exe."""
        if copy_exe:
            return self.session.start_app(folder)
        log = open(self.session.logs / f"copy-{time.monotonic_ns()}.log", "ab")
        with log:
            process = subprocess.Popen(
                ["wine", str(folder / "hetian.exe")], cwd=folder, env=self.session.env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            )
        app = App(self.session, folder, process)
        self.session.apps.append(app)
        return app

    def question(self, press=None):
        options = {"title": START_CAPTION, "timeout": 60000}
        if press:
            options["press-caption"] = press
        return self.session.winctl("dialog", **options)

    def wait_titled(self, app, title):
        app.window = self.session.winctl(
            "wait", title=title, **{"class": WINDOW_CLASS}, timeout=60000
        )
        return app.window

    def assert_asked_about_reading(self, box, folder):
        self.assertTrue(box["text"].startswith(READ_FAILED), box)
        self.assertIn(windows_path(folder) + "/" + DATA_FILE, box["text"])
        # The system's reason follows the path: more than the path alone.
        after = box["text"].split(DATA_FILE, 1)[1]
        self.assertGreater(len(after.split("\r\n\r\n")[0].strip()), 0, box)
        self.assertEqual(box["buttons"], THREE)

    def test_retry_loads_the_rows_once_the_file_is_free(self):
        folder = self.folder_with_ledger("retry")
        holder = Holder(self.session, folder / DATA_FILE)
        app = self.start_in(folder)
        box = self.question()
        self.assert_asked_about_reading(box, folder)
        self.session.screenshot("unreadable-question")
        holder.let_go()
        self.question(press="重试")
        app.wait_window(timeout=60)
        self.assertEqual(app.row_count(), len(ROWS))
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(app.data_file(), STORED)

    def test_read_only_never_writes_the_file(self):
        folder = self.folder_with_ledger("read-only")
        holder = Holder(self.session, folder / DATA_FILE)
        app = self.start_in(folder)
        self.assert_asked_about_reading(self.question(), folder)
        self.question(press="只读打开")
        self.wait_titled(app, READ_ONLY_TITLE)
        self.assertEqual(app.row_count(), 0, "what could be read is nothing")
        app.click("按钮1")
        self.session.wait_until(lambda: app.row_count() == 1, what="the added row")
        holder.let_go()
        time.sleep(6)  # past the autosave's quiet time: no autosave either
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(app.data_file(), STORED, "the close wrote nothing")

    def test_quit_ends_without_writing(self):
        folder = self.folder_with_ledger("quit")
        holder = Holder(self.session, folder / DATA_FILE)
        app = self.start_in(folder)
        self.assert_asked_about_reading(self.question(), folder)
        self.question(press="退出")
        app.wait_exit(timeout=60)
        holder.let_go()
        self.assertEqual(app.data_file(), STORED)
        self.assertNotIn(LOCK_FILE, os.listdir(folder))

    def hidden_main_window(self):
        """The main window while the start-up question is up (not shown yet)."""
        return self.session.winctl(
            "wait", title=WINDOW_TITLE, **{"class": WINDOW_CLASS}, hidden=1, timeout=60000
        )

    def assert_still_asked_with_the_file_unchanged(self, folder, box):
        time.sleep(2)  # the message has long been handled by then
        self.assertEqual((folder / DATA_FILE).read_bytes(), STORED, "nothing written")
        again = self.question()
        self.assertEqual(again["hwnd"], box["hwnd"], "the same question is still up")

    def test_a_close_while_asked_writes_nothing(self):
        folder = self.folder_with_ledger("close-while-asked")
        holder = Holder(self.session, folder / DATA_FILE)
        app = self.start_in(folder)
        box = self.question()
        self.assert_asked_about_reading(box, folder)
        window = self.hidden_main_window()
        holder.let_go()  # the file can be written from now on
        self.session.winctl("close", hwnd=window["hwnd"])
        self.assert_still_asked_with_the_file_unchanged(folder, box)
        self.question(press="重试")
        app.wait_window(timeout=60)
        self.assertEqual(app.row_count(), len(ROWS))
        app.close()
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(app.data_file(), STORED)

    def test_a_logoff_while_asked_writes_nothing(self):
        folder = self.folder_with_ledger("logoff-while-asked")
        holder = Holder(self.session, folder / DATA_FILE)
        app = self.start_in(folder)
        box = self.question()
        self.assert_asked_about_reading(box, folder)
        window = self.hidden_main_window()
        holder.let_go()
        answer = self.session.winctl("end-session", hwnd=window["hwnd"])
        self.assertTrue(answer["query"], "the session may end: there is nothing to keep")
        self.assert_still_asked_with_the_file_unchanged(folder, box)
        self.question(press="退出")
        app.wait_exit(timeout=60)
        self.assertEqual(app.data_file(), STORED)
        self.assertNotIn(LOCK_FILE, os.listdir(folder))

    def test_a_file_too_big_to_hold_is_refused_naming_it(self):
        # 3 GB (sparse): more than a 32-bit process can hold.
        folder = self.session.work / "too-big"
        folder.mkdir()
        with open(folder / DATA_FILE, "wb") as big:
            big.truncate(3 << 30)
        app = self.start_in(folder)
        box = self.question()
        self.assertTrue(box["text"].startswith(READ_FAILED), box)
        self.assertIn(windows_path(folder) + "/" + DATA_FILE, box["text"])
        self.assertIn(TOO_BIG, box["text"])
        self.question(press="退出")
        app.wait_exit(timeout=60)
        self.assertEqual((folder / DATA_FILE).stat().st_size, 3 << 30, "nothing written")
        (folder / DATA_FILE).unlink()

    def test_a_second_copy_is_asked_and_the_first_stays_the_writer(self):
        folder = self.folder_with_ledger("second-copy")
        first = self.start_in(folder)
        first.wait_window(timeout=60)
        self.assertEqual(first.row_count(), len(ROWS))

        second = self.start_in(folder, copy_exe=False)
        box = self.question()
        self.assertTrue(box["text"].startswith(ALREADY_OPEN), box)
        self.assertIn(windows_path(folder) + "/" + DATA_FILE, box["text"])
        self.assertEqual(box["buttons"], TWO)
        self.session.screenshot("second-copy-question")
        self.question(press="只读打开")
        self.wait_titled(second, READ_ONLY_TITLE)
        self.assertEqual(second.row_count(), len(ROWS), "a read-only copy shows the rows")
        second.click("按钮1")
        self.session.wait_until(lambda: second.row_count() == len(ROWS) + 1, what="the row")
        second.close()
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(first.data_file(), STORED, "the second copy wrote nothing")

        third = self.start_in(folder, copy_exe=False)
        self.assertTrue(self.question()["text"].startswith(ALREADY_OPEN))
        self.question(press="退出")
        third.wait_exit(timeout=60)

        first.click("按钮1")
        self.session.wait_until(lambda: first.row_count() == len(ROWS) + 1, what="the row")
        first.close()
        self.assertEqual(first.wait_exit(), 0)
        self.assertEqual(first.data_file(), ledger_bytes(ROWS + [[""] * 19]))
        self.assertNotIn(LOCK_FILE, os.listdir(folder), "the lock went with the writer")


if __name__ == "__main__":
    unittest.main(verbosity=2)
