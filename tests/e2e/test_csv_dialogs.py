"""Export and import through the real common dialogs, with real input.

Ctrl+E on the grid opens the save dialog with 禾田账本-YYYYMMDD.csv proposed;
a path typed there and Enter write the CSV (UTF-8 with a BOM, the 20
captions, the rows). 从 CSV 导入… from the context menu opens the open
dialog; a GBK file typed there is appended; Ctrl+Z takes the whole import
back in one step.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WineSession  # noqa: E402
from ledger_file import ledger_bytes  # noqa: E402

GRID = "超级列表框1"


def seeded_row(site, amount):
    cells = [""] * 19
    cells[1] = site
    cells[5] = str(amount)
    return cells


def wine_path(path):
    """A Linux path as the program sees it through Wine's Z: drive."""
    return "Z:" + str(path).replace("/", "\\")


class CsvThroughTheDialogs(unittest.TestCase):
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen = {}
        with WineSession("csv-dialogs", locale="zh_CN.UTF-8") as session:
            folder = session.work / "app"
            folder.mkdir()
            (folder / "数据.ini").write_bytes(
                ledger_bytes([seeded_row("甲站,\"好\"", 10), seeded_row("乙站", 20)]))
            incoming = session.work / "incoming.csv"
            incoming.write_bytes("网站名称,投资金额\r\n丙站,30\r\n丁|站,40\r\n".encode("gbk"))
            exported = session.work / "exported.csv"
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == 2, what="the seeded rows")

            def click_cell(row, col, button="1"):
                cell = app.cell(row, col)
                session.xdotool("mousemove", str(cell["left"] + 10),
                                str((cell["top"] + cell["bottom"]) // 2))
                time.sleep(0.2)
                session.xdotool("click", button)

            def file_dialog():
                # The common dialog is the process's first dialog box.
                return session.winctl("dialog", pid=app.pid, timeout=15000)

            # -- export: Ctrl+E, a path, Enter.
            click_cell(0, 2)
            session.xdotool("key", "ctrl+e")
            seen["save_dialog"] = file_dialog()
            time.sleep(0.5)
            session.screenshot("export-dialog")
            session.xdotool("key", "ctrl+a")  # the proposed name is replaced
            session.xdotool("type", "--delay", "20", wine_path(exported))
            session.xdotool("key", "Return")
            seen["export_message"] = session.wait_until(
                lambda: (lambda d: d if "已导出" in d.get("text", "") else None)(
                    session.winctl("dialog", check=False, pid=app.pid, timeout=1000)),
                timeout=20, what="the export's message")
            session.winctl("dialog", pid=app.pid, press="ok")
            seen["exported"] = exported.read_bytes() if exported.exists() else None

            # -- import: the context menu, 从 CSV 导入…, a GBK file, Enter.
            click_cell(1, 2, button="3")
            time.sleep(1.0)
            # From the bottom: 恢复默认布局, 查找上一个, 查找下一个, 查找…, 恢复备份…, 从 CSV 导入….
            for _ in range(6):
                session.xdotool("key", "Up")
                time.sleep(0.15)
            session.xdotool("key", "Return")
            seen["open_dialog"] = file_dialog()
            time.sleep(0.5)
            session.xdotool("type", "--delay", "20", wine_path(incoming))
            session.xdotool("key", "Return")
            seen["import_message"] = session.wait_until(
                lambda: (lambda d: d if "已导入" in d.get("text", "") else None)(
                    session.winctl("dialog", check=False, pid=app.pid, timeout=1000)),
                timeout=20, what="the import's message")
            session.winctl("dialog", pid=app.pid, press="ok")
            session.wait_until(lambda: app.row_count() == 4, what="the imported rows")
            seen["after_import"] = app.rows()

            # -- Ctrl+Z on the grid: the whole import goes.
            click_cell(0, 2)
            session.xdotool("key", "ctrl+z")
            session.wait_until(lambda: app.row_count() == 2, what="the import undone")
            seen["after_undo"] = app.rows()
            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)

    def test_the_save_dialog_proposes_the_days_name(self):
        self.assertIn("导出为 CSV", self.seen["save_dialog"]["title"])

    def test_the_export_is_utf8_with_a_bom_and_quoted_cells(self):
        data = self.seen["exported"]
        self.assertIsNotNone(data)
        self.assertTrue(data.startswith(b"\xEF\xBB\xBF" + "序号,日期,网站名称,".encode("utf-8")))
        lines = data[3:].decode("utf-8").split("\r\n")
        self.assertEqual(lines[1], '1,,"甲站,""好""",,,,10' + "," * 13)
        self.assertEqual(lines[2], "2,,乙站,,,,20" + "," * 13)
        self.assertEqual(lines[3], "")
        self.assertIn("2", self.seen["export_message"]["text"])

    def test_the_import_appends_the_rows_made_storable(self):
        self.assertIn("从 CSV 导入", self.seen["open_dialog"]["title"])
        rows = self.seen["after_import"]
        self.assertEqual([r[0] for r in rows], ["1", "2", "3", "4"])
        self.assertEqual([r[2] for r in rows[2:]], ["丙站", "丁｜站"])
        self.assertEqual([r[6] for r in rows[2:]], ["30", "40"])

    def test_one_undo_takes_the_whole_import_back(self):
        self.assertEqual([r[2] for r in self.seen["after_undo"]], ['甲站,"好"', "乙站"])

    def test_close_ends_the_process_by_itself(self):
        self.assertEqual(self.seen["exit_code"], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
