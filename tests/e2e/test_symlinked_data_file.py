"""A data file reached through a symbolic link, under Wine.

数据.ini beside the program is a (Linux) symbolic link to a ledger in another
folder, as a user who keeps the ledger elsewhere would make it. The real
program loads the rows through it; after a row is added and the window
closed, the link is still a link, the target holds the new row, and neither
folder keeps a temporary file. (Wine shows no reparse point for such a link;
the program writes to the file's final path, which Wine resolves.)
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WineSession  # noqa: E402
from ledger_file import campaign_row, ledger_bytes, read_ledger  # noqa: E402


class SymlinkedDataFile(unittest.TestCase):
    def test_the_link_stays_and_its_target_gets_the_rows(self):
        with WineSession("symlinked-data-file", locale="zh_CN.UTF-8") as session:
            elsewhere = session.work / "elsewhere"
            elsewhere.mkdir()
            target = elsewhere / "ledger.ini"
            before = ledger_bytes([campaign_row(1), campaign_row(2)])
            target.write_bytes(before)
            folder = session.work / "program"
            folder.mkdir()
            os.symlink(target, folder / DATA_FILE)
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            self.assertEqual(app.row_count(), 2)
            app.click("按钮1")
            session.wait_until(lambda: app.row_count() == 3, what="the added row")
            app.close()
            self.assertEqual(app.wait_exit(), 0)
            self.assertTrue(os.path.islink(folder / DATA_FILE), "the link was replaced")
            self.assertEqual(read_ledger(target.read_bytes()).count, 3)
            self.assertEqual(os.listdir(elsewhere), ["ledger.ini"])
            # The file the close replaced is kept in the backup folder beside
            # the program, read through the link.
            self.assertEqual(sorted(os.listdir(folder)),
                             sorted(["hetian.exe", "SkinEngine.dll", DATA_FILE, "备份"]))
            backups = os.listdir(folder / "备份")
            self.assertEqual(len(backups), 1, backups)
            self.assertEqual((folder / "备份" / backups[0]).read_bytes(), before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
