"""Backups by their files' write times, through the real program under Wine.

The folder 备份 beside the program is seeded with 30 backups named after a
time still to come (2099: a clock that was wrong once, or files copied from
another machine), and with 数据-旧电脑.ini, whose name gives no time. Then
four times: a row is added (添加一行数据) and the ledger saved (保存数据).
"At most one a minute" goes by write times: before each save after the
first, the newest real backup's write time is put two minutes back
(os.utime) instead of waiting the minute out.

  * every real backup is still there (four: one a save), each holding the
    file as the save before it left it; none of the seeded files went;
  * 恢复备份… lists the four real ones first, newest first and without a
    note, then the 30 with "时间在将来", then the one with "名称无法识别".

Before, pruning kept the 30 "newer" names and deleted each real backup as
the oldest at the next save.
"""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WineSession  # noqa: E402
from ledger_file import campaign_row, ledger_bytes  # noqa: E402

BACKUP_LIST = 210  # the list in 恢复备份… (DataDialogs.h)
FUTURE = [f"数据-2099{1 + i // 28:02d}{1 + i % 28:02d}-120000.ini" for i in range(30)]
NO_TIME = "数据-旧电脑.ini"
REAL = re.compile(r"^数据-\d{8}-\d{6}\.ini$")
SAVES = 4


class BackupsByWriteTime(unittest.TestCase):
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen
        with WineSession("backup-clock", locale="zh_CN.UTF-8") as session:
            folder = session.work / "app"
            backups = folder / "备份"
            backups.mkdir(parents=True)
            seeded = ledger_bytes([campaign_row(r) for r in range(1, 4)])
            (folder / "数据.ini").write_bytes(seeded)
            for name in FUTURE + [NO_TIME]:
                (backups / name).write_bytes(ledger_bytes([campaign_row(9)]))
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == 3, what="the seeded rows")

            def real_backups():
                return sorted(p.name for p in backups.iterdir()
                              if REAL.match(p.name) and p.name not in FUTURE)

            replaced = [seeded]  # what each save replaced, in order
            for n in range(SAVES):
                if n > 0:
                    # The minute since the last backup, without the wait.
                    newest = backups / real_backups()[-1]
                    back = time.time() - 120
                    os.utime(newest, (back, back))
                    time.sleep(1.1)  # a new name (the names go by the second)
                app.click("按钮1")
                session.wait_until(lambda: app.row_count() == 4 + n, what=f"row {4 + n}")
                app.click("按钮2")
                app.dialog(press="ok", timeout=20)
                replaced.append(app.data_file())
            seen["real"] = real_backups()
            seen["contents"] = [(backups / name).read_bytes() for name in seen["real"]]
            seen["replaced"] = replaced[:SAVES]
            seen["left"] = sorted(p.name for p in backups.iterdir())

            # -- 恢复备份… from the context menu: the list as the dialog shows it.
            cell = app.cell(0, 2)
            session.xdotool("mousemove", str(cell["left"] + 10),
                            str((cell["top"] + cell["bottom"]) // 2))
            time.sleep(0.2)
            session.xdotool("click", "3")
            time.sleep(1.0)
            # From the bottom: 恢复默认布局, 查找上一个, 查找下一个, 查找…, 恢复备份….
            for _ in range(5):
                session.xdotool("key", "Up")
                time.sleep(0.15)
            session.xdotool("key", "Return")
            dialog = session.winctl("wait", title="恢复备份", **{"class": "#32770"}, timeout=10000)
            time.sleep(0.5)
            session.screenshot("backup-list-kept-apart")
            seen["listed"] = session.winctl("list", hwnd=dialog["hwnd"], id=BACKUP_LIST)["rows"]
            session.xdotool("key", "Escape")
            session.wait_until(
                lambda: not session.winctl("find", check=False, title="恢复备份",
                                           **{"class": "#32770"}).get("hwnd"),
                what="the list to close")
            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)

    def test_every_real_backup_survives_holding_what_its_save_replaced(self):
        self.assertEqual(len(self.seen["real"]), SAVES, self.seen["left"])
        self.assertEqual(self.seen["contents"], self.seen["replaced"])

    def test_the_files_kept_apart_are_all_still_there(self):
        for name in FUTURE + [NO_TIME]:
            self.assertIn(name, self.seen["left"])
        self.assertEqual(len(self.seen["left"]), len(FUTURE) + 1 + SAVES)

    def test_the_restore_list_shows_the_real_ones_first_and_marks_the_others(self):
        listed = self.seen["listed"]
        self.assertEqual(len(listed), SAVES + len(FUTURE) + 1)
        real_times = [row[0] for row in listed[:SAVES]]
        self.assertEqual(real_times, sorted(real_times, reverse=True))
        for row, name in zip(listed[:SAVES], sorted(self.seen["real"], reverse=True)):
            stamp = name[3:18]
            self.assertEqual(row[0], f"{stamp[:4]}-{stamp[4:6]}-{stamp[6:8]} "
                                     f"{stamp[9:11]}:{stamp[11:13]}:{stamp[13:15]}")
            self.assertEqual(row[3], "")
        for row in listed[SAVES:SAVES + len(FUTURE)]:
            self.assertTrue(row[0].startswith("2099-"), row)
            self.assertEqual(row[1], "1")
            self.assertEqual(row[3], "时间在将来")
        self.assertEqual(listed[-1][0], NO_TIME)
        self.assertEqual(listed[-1][3], "名称无法识别")

    def test_the_close_ends_the_program(self):
        self.assertEqual(self.seen["exit_code"], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
