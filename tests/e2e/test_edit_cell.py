"""Editing cells in place with real mouse and keyboard input.

The program starts in an empty folder under its own Xvfb + Wine (once per
locale: ANSI code pages 1252 and 936). Two rows are added with the real
button; then, with xdotool, a double-click on a cell opens the editor over
it, typed text (Chinese, ASCII and a "|") is written back on Enter, and a
second cell's text is written back when a click elsewhere takes the focus.
After the close, 数据.ini holds both texts in their rows' lines, the "|"
stored as the full-width "｜" so that the row stays loadable.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WineSession  # noqa: E402

GRID = "超级列表框1"
EDITOR = "编辑框1"
TYPED_ON_ENTER = "星河abc|1"
SHOWN_ON_ENTER = "星河abc｜1"
TYPED_ON_FOCUS_LOSS = "www.example.com"


def centre(rect):
    return (rect["left"] + rect["right"]) // 2, (rect["top"] + rect["bottom"]) // 2


class EditCell:
    """One session per locale, run in setUpClass; the tests read what it saw."""

    LOCALE = None
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen = {}
        name = "edit-cell-" + cls.LOCALE.split(".")[0]
        with WineSession(name, locale=cls.LOCALE) as session:
            app = session.start_app()
            app.wait_window(timeout=60)
            for count in (1, 2):
                app.click("按钮1")
                session.wait_until(lambda: app.row_count() == count, what=f"{count} rows")

            def double_click_cell(row, col):
                cell = app.cell(row, col)
                # Inside the cell, away from its edges (an x on a column's
                # edge hits no column).
                x, y = cell["left"] + 10, (cell["top"] + cell["bottom"]) // 2
                session.xdotool("mousemove", str(x), str(y))
                session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
                session.wait_until(lambda: app.rect(EDITOR)["visible"], what="the editor")
                return cell

            def editor_hidden():
                return not app.rect(EDITOR)["visible"]

            # Enter writes the text.
            seen["cell"] = double_click_cell(1, 2)
            seen["editor"] = app.rect(EDITOR)
            seen["screenshot"] = session.screenshot(name + "-editor-open")
            session.xdotool("key", "shift")  # the first non-ASCII key of a fresh X session is lost
            session.xdotool("type", "--delay", "50", TYPED_ON_ENTER)
            session.xdotool("key", "Return")
            session.wait_until(editor_hidden, what="the editor to close on Enter")
            seen["after_enter"] = app.cell(1, 2)["text"]

            # A click elsewhere takes the focus and writes the text too.
            double_click_cell(0, 4)
            session.xdotool("type", "--delay", "50", TYPED_ON_FOCUS_LOSS)
            session.xdotool("mousemove", *map(str, centre(app.rect("编辑框2"))))
            session.xdotool("click", "1")
            session.wait_until(editor_hidden, what="the editor to close on focus loss")
            seen["after_focus_loss"] = app.cell(0, 4)["text"]

            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)
            seen["data"] = app.data_file()

    def test_editor_lies_over_the_cell(self):
        cell, editor = self.seen["cell"], self.seen["editor"]
        for side in ("left", "top", "right", "bottom"):
            self.assertLessEqual(abs(editor[side] - cell[side]), 2, side)

    def test_enter_writes_the_typed_text_into_the_cell(self):
        self.assertEqual(self.seen["after_enter"], SHOWN_ON_ENTER)

    def test_focus_loss_writes_the_typed_text_into_the_cell(self):
        self.assertEqual(self.seen["after_focus_loss"], TYPED_ON_FOCUS_LOSS)

    def test_close_ends_the_process_by_itself(self):
        self.assertEqual(self.seen["exit_code"], 0)

    def test_data_file_holds_the_texts_in_their_rows(self):
        self.assertIsNotNone(self.seen["data"])
        lines = self.seen["data"].decode("gbk").split("\r\n")
        self.assertIn("总数=2", lines)
        # Columns 1 to 19, each followed by "|".
        self.assertIn("1=|||" + TYPED_ON_FOCUS_LOSS + "|" * 16, lines)
        self.assertIn("2=|" + SHOWN_ON_ENTER + "|" * 18, lines)


class EditCellCodePage1252(EditCell, unittest.TestCase):
    LOCALE = "C.UTF-8"


class EditCellCodePage936(EditCell, unittest.TestCase):
    LOCALE = "zh_CN.UTF-8"


if __name__ == "__main__":
    unittest.main(verbosity=2)
