"""A data file deleted while the real program runs (under Wine) is written
back whole by the next write.

The program starts on a ledger of three rows with its three totals, skin
number 3 and a [界面] layout. Then 数据.ini is deleted from outside, as a user
or a cleaning tool would:

  * 添加一行数据 and 保存数据: the file is back with the four rows, the three
    totals, the skin number and the four layout keys, as the program knew
    them;
  * deleted again, then 重新计算 (its totals are the first write) and the
    close: the file holds the rows, the new totals, the skin number and the
    layout, and the next start shows the four rows.

Before, every write changed the file as it found it: the save after a
deletion wrote the count and the rows alone.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WineSession  # noqa: E402
from ledger_file import campaign_row, campaign_totals, ledger_bytes, read_ledger  # noqa: E402

ROWS = [campaign_row(r) for r in range(1, 4)]
TOTALS = [("总收入", "7"), ("支出", "8"), ("利润", "9"), ("皮肤", "3")]
LAYOUT = [("列宽", ",".join(["60"] * 20)), ("列序", ",".join(str(c) for c in range(20))),
          ("窗口", "40,30,800,600"), ("最大化", "0")]


def sections(data):
    """{section: {key: value}} of a data file (the first of each key)."""
    found, section = {}, None
    for line in data.decode("gbk").split("\r\n"):
        if line.startswith("[") and line.endswith("]"):
            section = found.setdefault(line[1:-1], {})
        elif "=" in line and section is not None:
            key, _, value = line.partition("=")
            section.setdefault(key, value)
    return found


class DeletedWhileRunning(unittest.TestCase):
    seen = {}

    @classmethod
    def setUpClass(cls):
        seen = cls.seen
        with WineSession("deleted-data-file", locale="zh_CN.UTF-8") as session:
            folder = session.work / "app"
            folder.mkdir()
            layout = "[界面]\r\n" + "".join(f"{k}={v}\r\n" for k, v in LAYOUT)
            (folder / DATA_FILE).write_bytes(ledger_bytes(ROWS, TOTALS) + layout.encode("gbk"))
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == 3, what="the seeded rows")

            (folder / DATA_FILE).unlink()
            app.click("按钮1")
            session.wait_until(lambda: app.row_count() == 4, what="the added row")
            app.click("按钮2")
            seen["save_message"] = app.dialog(press="ok", timeout=20).get("text")
            seen["after_save"] = app.data_file()

            (folder / DATA_FILE).unlink()
            app.click("按钮3")
            session.wait_until(lambda: (folder / DATA_FILE).exists(),
                               what="the totals written")
            app.close()
            seen["exit_code"] = app.wait_exit(timeout=30)
            seen["after_close"] = app.data_file()

            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == 4, what="the rows after a restart")
            seen["rows_after_restart"] = app.rows()
            app.close()
            app.wait_exit(timeout=30)

    def test_the_save_after_a_deletion_writes_the_file_whole(self):
        self.assertEqual(self.seen["save_message"], "保存完成")
        data = self.seen["after_save"]
        ledger = read_ledger(data)
        self.assertEqual(ledger.count, 4)
        self.assertEqual([ledger.rows[r] for r in (1, 2, 3)], ROWS)
        found = sections(data)
        for key, value in TOTALS:
            self.assertEqual(found["数据"].get(key), value, key)
        self.assertEqual(found.get("界面"), dict(LAYOUT))

    def test_a_recalculation_first_then_the_close_write_it_whole_too(self):
        data = self.seen["after_close"]
        ledger = read_ledger(data)
        self.assertEqual(ledger.count, 4)
        found = sections(data)
        rows = ROWS + [[""] * 19]
        income, expense, net = campaign_totals(rows)
        self.assertEqual(found["数据"].get("总收入"), str(income))
        self.assertEqual(found["数据"].get("支出"), str(expense))
        self.assertEqual(found["数据"].get("利润"), str(net))
        self.assertEqual(found["数据"].get("皮肤"), "3")
        self.assertEqual(set(found.get("界面", {})), {key for key, _ in LAYOUT})
        self.assertEqual(len(self.seen["rows_after_restart"]), 4)
        self.assertEqual(self.seen["rows_after_restart"][0][1:], ROWS[0])

    def test_the_close_ends_the_program(self):
        self.assertEqual(self.seen["exit_code"], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
