"""First start in an empty folder and a close through the window's close message.

The program is copied alone into an empty folder and started under Xvfb +
Wine, once per locale (ANSI code pages 1252 and 936). Its window must come
up with an empty grid and empty summary boxes, writing no data file yet; a
posted WM_CLOSE must end the process by itself, leaving 数据.ini with only
the section 数据 and 总数=0, beside the hidden skin engine file.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (  # noqa: E402
    DATA_FILE,
    ENGINE_FILE,
    WINDOW_CLASS,
    WINDOW_TITLE,
    WineSession,
)

EMPTY_GRID_FILE = "[数据]\r\n总数=0\r\n".encode("gbk")
SUMMARY_BOXES = ("编辑框3", "编辑框4", "编辑框5", "编辑框6")


class StartClose:
    """One start and close per locale, in setUpClass; the tests read what it saw."""

    LOCALE = None
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen = {}
        name = "start-close-" + cls.LOCALE.split(".")[0]
        with WineSession(name, locale=cls.LOCALE) as session:
            app = session.start_app()
            seen["window"] = app.wait_window(timeout=60)
            seen["data_before_close"] = app.data_file()
            seen["grid"] = session.winctl("list", hwnd=app.hwnd, id=app.control_id("超级列表框1"))
            seen["summary"] = {box: app.text(box) for box in SUMMARY_BOXES}
            seen["screenshot"] = session.screenshot(name)
            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)
            seen["data_after_close"] = app.data_file()
            seen["files"] = sorted(os.listdir(app.folder))
            engine = app.folder / ENGINE_FILE
            seen["engine_attributes"] = (
                os.getxattr(engine, "user.DOSATTRIB") if engine.exists() else None
            )

    def test_window_has_its_title_and_class(self):
        self.assertEqual(self.seen["window"]["title"], WINDOW_TITLE)
        self.assertEqual(self.seen["window"]["class"], WINDOW_CLASS)

    def test_starts_with_an_empty_grid_and_empty_summary(self):
        self.assertEqual(self.seen["grid"]["columns"], 20)
        self.assertEqual(self.seen["grid"]["rows"], [])
        self.assertEqual(self.seen["summary"], {box: "" for box in SUMMARY_BOXES})

    def test_loading_writes_no_data_file(self):
        self.assertIsNone(self.seen["data_before_close"])

    def test_screenshot_is_a_png(self):
        with open(self.seen["screenshot"], "rb") as shot:
            self.assertEqual(shot.read(8), b"\x89PNG\r\n\x1a\n")

    def test_close_message_ends_the_process_by_itself(self):
        self.assertEqual(self.seen["exit_code"], 0)

    def test_close_saves_the_empty_grid(self):
        self.assertEqual(self.seen["data_after_close"], EMPTY_GRID_FILE)

    def test_only_the_data_and_engine_files_are_written(self):
        self.assertEqual(self.seen["files"], sorted(["hetian.exe", DATA_FILE, ENGINE_FILE]))

    def test_engine_file_is_hidden_alone(self):
        # Wine keeps DOS attributes in this extended attribute; 0x2 = hidden.
        self.assertEqual(self.seen["engine_attributes"], b"0x2")


class StartCloseCodePage1252(StartClose, unittest.TestCase):
    LOCALE = "C.UTF-8"


class StartCloseCodePage936(StartClose, unittest.TestCase):
    LOCALE = "zh_CN.UTF-8"


if __name__ == "__main__":
    unittest.main(verbosity=2)
