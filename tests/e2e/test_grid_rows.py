"""Rows in and out through the real window, with real mouse and keyboard input.

A ledger of 200 rows is seeded; with xdotool a click on row 10 and a
Shift+click on row 19 select ten rows, Delete removes them, Ctrl+Z brings them
back, Ctrl+Y removes them again; the keys then move the current cell to row
189 column 2 (Ctrl+End, Up, Home, Right, Right) and Ctrl+V pastes a 3 x 4
block of tab-separated text there (the third row lands past the end and is
appended; a "|" in it is stored as "｜"). 保存数据 saves; after the close the
data file holds exactly the expected rows 1..191 under 总数=191.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WineSession  # noqa: E402
from ledger_file import ledger_bytes, read_ledger  # noqa: E402

GRID = "超级列表框1"
ROWS = 200
BLOCK = [["p1", "q1", "r1", "s1"], ["p2", "q|2", "r2", "s2"], ["p3", "q3", "r3", "s3"]]


def seeded_row(r):
    """Cells 1..19 of seeded row r: each names its row and column."""
    return [f"r{r}c{c}" for c in range(1, 20)]


def centre(rect):
    return (rect["left"] + rect["right"]) // 2, (rect["top"] + rect["bottom"]) // 2


class GridRows(unittest.TestCase):
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen
        with WineSession("grid-rows", locale="zh_CN.UTF-8") as session:
            folder = session.work / "app"
            folder.mkdir()
            (folder / DATA_FILE).write_bytes(ledger_bytes([seeded_row(r) for r in range(1, ROWS + 1)]))
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == ROWS, what="the seeded rows")

            def click_cell(row, col, *keys):
                x, y = centre(app.cell(row, col))
                session.xdotool("mousemove", str(x), str(y))
                for key in keys:
                    session.xdotool("keydown", key)
                session.xdotool("click", "1")
                for key in keys:
                    session.xdotool("keyup", key)

            def key(name, rows_after=None):
                session.xdotool("key", name)
                if rows_after is not None:
                    session.wait_until(lambda: app.row_count() == rows_after, what=f"{rows_after} rows after {name}")

            click_cell(9, 1)  # the 10th row
            click_cell(18, 1, "shift")  # to the 19th
            key("Delete", ROWS - 10)
            seen["after_delete"] = app.cell(9, 1)["text"]
            key("ctrl+z", ROWS)
            seen["after_undo"] = app.cell(9, 1)["text"]
            key("ctrl+y", ROWS - 10)
            seen["after_redo"] = app.cell(9, 1)["text"]

            for name in ("ctrl+End", "Up", "Home", "Right", "Right"):
                key(name)
            text = "\\r\\n".join("\\t".join(row) for row in BLOCK) + "\\r\\n"
            session.winctl("put-clipboard", text=text)
            key("ctrl+v", ROWS - 10 + 1)
            seen["screenshot"] = session.screenshot("grid-rows-pasted")

            app.click("按钮2")  # 保存数据
            seen["saved"] = app.dialog(press="ok")
            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)
            seen["data"] = app.data_file()

    def test_delete_undo_and_redo_through_the_keys(self):
        self.assertEqual(self.seen["after_delete"], "r20c1")
        self.assertEqual(self.seen["after_undo"], "r10c1")
        self.assertEqual(self.seen["after_redo"], "r20c1")

    def test_the_save_says_so_and_the_close_ends_the_process(self):
        self.assertIn("保存完成", self.seen["saved"]["text"])
        self.assertEqual(self.seen["exit_code"], 0)

    def test_the_data_file_holds_exactly_the_expected_rows(self):
        ledger = read_ledger(self.seen["data"])
        kept = [r for r in range(1, ROWS + 1) if not 10 <= r <= 19]  # 190 seeded rows
        expected = [seeded_row(r) for r in kept] + [[""] * 19]
        for i, block_row in enumerate(BLOCK):
            cells = expected[188 + i]
            cells[1:5] = [cell.replace("|", "｜") for cell in block_row]
        self.assertEqual(ledger.count, 191)
        for number in range(1, 192):
            self.assertEqual(ledger.rows[number], expected[number - 1], f"row {number}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
