"""Sort, find, restore and the remembered layout through the real window.

One ledger of four rows is seeded; everything is done with real input
(xdotool clicks and keys on the session's display):

  * a click on the header of 投资金额 sorts the rows by amount, a second click
    reverses them; the save after it stores the rows in that order;
  * Ctrl+F opens the find box; a text typed there and Enter select the row
    that holds it (case aside); a text nowhere in the ledger shows 找不到;
  * 恢复备份… from the context menu lists the backup the save made; Enter
    restores it, the summary boxes show the totals stored in it (not those
    of the recalculation before the save), and the close stores its rows;
  * a column widened by dragging its header's divider, and a column dragged
    to another place, come back so after a restart; a window stored far off
    the screen comes back on it.

Screenshots of the context menu, the find box and the backup list go to
docs/screenshots/ by hand (see the README); the test writes them to the
session's screenshot folder.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WineSession  # noqa: E402
from ledger_file import ledger_bytes, read_ledger  # noqa: E402

GRID = "超级列表框1"
AMOUNT = 6  # 投资金额
SITE = 2  # 网站名称
FIND_EDIT, FIND_STATUS = 200, 202  # the find box's controls (DataDialogs.h)


def seeded_row(site, amount):
    cells = [""] * 19
    cells[SITE - 1] = site
    cells[AMOUNT - 1] = str(amount)
    return cells


SEED = [seeded_row("乙站", 300), seeded_row("甲站", 20), seeded_row("丙站", 1000),
        seeded_row("Beta站", 5)]
# Stored totals that no recalculation of SEED gives (it gives 1325, 0, 0).
SEED_TOTALS = [("总收入", "111"), ("支出", "22"), ("利润", "33")]
SUMMARY_BOXES = ("编辑框3", "编辑框4", "编辑框5", "编辑框6")


def stored_sites(data):
    ledger = read_ledger(data)
    return [ledger.rows[r][SITE - 1] for r in range(1, ledger.count + 1)]


class DataCommandsThroughTheWindow(unittest.TestCase):
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen = {}
        with WineSession("data-commands", locale="zh_CN.UTF-8") as session:
            folder = session.work / "app"
            folder.mkdir()
            (folder / "数据.ini").write_bytes(ledger_bytes(SEED, SEED_TOTALS))
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == 4, what="the seeded rows")

            def click(x, y, button="1"):
                session.xdotool("mousemove", str(x), str(y))
                time.sleep(0.2)
                session.xdotool("click", button)

            def header_point(column):
                cell = app.cell(0, column)
                grid = app.rect(GRID)
                return (cell["left"] + cell["right"]) // 2, grid["top"] + 10

            def column_of(rows, column):
                return [row[column] for row in rows]

            # -- sort by a header click, then the other way.
            click(*header_point(AMOUNT))
            session.wait_until(lambda: column_of(app.rows(), AMOUNT) == ["5", "20", "300", "1000"],
                               what="the rows by amount")
            seen["ascending"] = app.rows()
            click(*header_point(AMOUNT))
            session.wait_until(lambda: column_of(app.rows(), AMOUNT)[0] == "1000",
                               what="the rows the other way")
            seen["descending"] = app.rows()
            session.screenshot("sort-arrow")

            # -- find: Ctrl+F on the grid, a text, Enter.
            cell = app.cell(0, SITE)
            click(cell["left"] + 10, (cell["top"] + cell["bottom"]) // 2)
            session.xdotool("key", "ctrl+f")
            box = session.winctl("wait", title="查找", **{"class": "#32770"}, timeout=10000)
            session.xdotool("key", "shift")
            session.xdotool("type", "--delay", "50", "beta")
            session.xdotool("key", "Return")
            session.wait_until(
                lambda: session.winctl("selected", hwnd=app.hwnd, id=app.control_id(GRID))["rows"]
                == [3], what="the row holding Beta")
            seen["found"] = True
            session.xdotool("key", "ctrl+a")
            session.xdotool("type", "--delay", "50", "nowhere")
            session.xdotool("key", "Return")
            session.wait_until(
                lambda: session.winctl("text", hwnd=box["hwnd"], id=FIND_STATUS)["text"] == "找不到",
                what="找不到 in the find box")
            seen["not_found"] = True
            session.screenshot("find-box")
            session.xdotool("key", "Escape")
            session.wait_until(lambda: not session.winctl("rect", hwnd=box["hwnd"])["visible"],
                               what="the find box to hide")

            # -- a recalculation (its totals' write keeps the seed as a backup),
            # then the save stores the sorted rows.
            app.click("按钮3")
            session.wait_until(lambda: app.text("编辑框3") == "1325", what="the new totals")
            app.click("按钮2")
            app.dialog(press="ok")
            seen["saved"] = app.data_file()
            seen["backups_after_save"] = sorted(p.name for p in (folder / "备份").glob("*.ini"))

            # -- the context menu, 恢复备份…, Enter.
            cell = app.cell(1, SITE)
            click(cell["left"] + 10, (cell["top"] + cell["bottom"]) // 2, button="3")
            time.sleep(1.0)
            session.screenshot("context-menu")
            # From the bottom: 恢复默认布局, 查找上一个, 查找下一个, 查找…, 恢复备份….
            for _ in range(5):
                session.xdotool("key", "Up")
                time.sleep(0.15)
            session.xdotool("key", "Return")
            session.winctl("wait", title="恢复备份", **{"class": "#32770"}, timeout=10000)
            time.sleep(0.5)
            session.screenshot("backup-list")
            session.xdotool("key", "Return")
            seen["restored_message"] = app.dialog(press="ok")
            session.wait_until(lambda: column_of(app.rows(), SITE)[0] == "乙站",
                               what="the restored rows")
            seen["restored"] = app.rows()
            # The boxes change right after the message (a few seconds at most).
            deadline = time.monotonic() + 5
            while app.text("编辑框3") == "1325" and time.monotonic() < deadline:
                time.sleep(0.1)
            seen["restored_totals"] = [app.text(box) for box in SUMMARY_BOXES]

            # -- the layout: widen 网站名称 by its divider, drag 活动内容 first.
            before = app.cell(0, SITE)
            divider_x, header_y = before["right"] - 1, app.rect(GRID)["top"] + 10
            session.xdotool("mousemove", str(divider_x), str(header_y))
            time.sleep(0.2)
            session.xdotool("mousedown", "1")
            for step in range(1, 7):
                session.xdotool("mousemove", str(divider_x + 10 * step), str(header_y))
                time.sleep(0.05)
            session.xdotool("mouseup", "1")
            time.sleep(0.5)
            widened = app.cell(0, SITE)
            seen["width_before"] = before["right"] - before["left"]
            seen["width_after"] = widened["right"] - widened["left"]
            x4, _ = header_point(4)
            first = app.cell(0, 0)
            session.xdotool("mousemove", str(x4), str(header_y))
            time.sleep(0.2)
            session.xdotool("mousedown", "1")
            for step in range(1, 11):
                x = x4 + (first["left"] + 5 - x4) * step // 10
                session.xdotool("mousemove", str(x), str(header_y))
                time.sleep(0.05)
            session.xdotool("mouseup", "1")
            time.sleep(0.5)
            seen["dragged_left"] = app.cell(0, 4)["left"]
            seen["first_left"] = app.cell(0, 0)["left"]
            seen["cells_before_close"] = [app.cell(0, c) for c in range(20)]
            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)
            seen["closed"] = app.data_file()
            seen["backups_after_close"] = sorted(p.name for p in (folder / "备份").glob("*.ini"))

            # -- a restart: the same layout.
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == 4, what="the rows after the restart")
            seen["cells_after_restart"] = [app.cell(0, c) for c in range(20)]
            app.close()
            app.wait_exit(timeout=30)

            # -- a window stored far off the screen comes back on it.
            data = (folder / "数据.ini").read_bytes().decode("gbk")
            lines = [("窗口=5000,4000,700,500" if line.startswith("窗口=") else line)
                     for line in data.split("\r\n")]
            (folder / "数据.ini").write_bytes("\r\n".join(lines).encode("gbk"))
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            seen["off_screen_rect"] = app.rect()
            app.close()
            app.wait_exit(timeout=30)

    def test_a_header_click_sorts_by_value_and_a_second_reverses(self):
        amounts = [row[AMOUNT] for row in self.seen["ascending"]]
        self.assertEqual(amounts, ["5", "20", "300", "1000"])
        self.assertEqual([row[0] for row in self.seen["ascending"]], ["1", "2", "3", "4"])
        amounts = [row[AMOUNT] for row in self.seen["descending"]]
        self.assertEqual(amounts, ["1000", "300", "20", "5"])

    def test_the_save_stores_the_sorted_order(self):
        self.assertEqual(stored_sites(self.seen["saved"]), ["丙站", "乙站", "甲站", "Beta站"])

    def test_find_selects_the_row_and_says_when_nothing_matches(self):
        self.assertTrue(self.seen.get("found"))
        self.assertTrue(self.seen.get("not_found"))

    def test_the_save_kept_the_file_it_replaced(self):
        self.assertEqual(len(self.seen["backups_after_save"]), 1)
        self.assertRegex(self.seen["backups_after_save"][0], r"^数据-\d{8}-\d{6}\.ini$")

    def test_restore_brings_back_the_backups_rows_and_the_close_stores_them(self):
        self.assertIn("4", self.seen["restored_message"]["text"])
        sites = [row[SITE] for row in self.seen["restored"]]
        self.assertEqual(sites, ["乙站", "甲站", "丙站", "Beta站"])
        self.assertEqual(stored_sites(self.seen["closed"]), sites)
        # The file the restore gave up was backed up first.
        self.assertEqual(len(self.seen["backups_after_close"]), 2)

    def test_a_restore_shows_the_totals_the_backup_stores(self):
        self.assertEqual(self.seen["restored_totals"], ["111", "22", "33", "33"])

    def test_the_header_can_be_widened_and_dragged(self):
        self.assertGreater(self.seen["width_after"], self.seen["width_before"] + 30)
        self.assertLess(self.seen["dragged_left"], self.seen["first_left"])

    def test_the_layout_comes_back_after_a_restart(self):
        self.assertIn("[界面]", self.seen["closed"].decode("gbk"))
        for c, (before, after) in enumerate(zip(self.seen["cells_before_close"],
                                                self.seen["cells_after_restart"])):
            self.assertEqual((before["left"], before["right"]), (after["left"], after["right"]),
                             f"column {c}")

    def test_a_window_off_every_monitor_comes_back_on_screen(self):
        rect = self.seen["off_screen_rect"]
        self.assertGreaterEqual(rect["left"], 0)
        self.assertGreaterEqual(rect["top"], 0)
        self.assertLessEqual(rect["right"], 1280)
        self.assertLessEqual(rect["bottom"], 1024)

    def test_close_ends_the_process_by_itself(self):
        self.assertEqual(self.seen["exit_code"], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
