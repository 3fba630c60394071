"""Autosave under Wine: what was typed survives a kill without any save.

The real program on a stored ledger; a row is added and a cell typed into
with real input (xdotool), then the program waits without any save request
for a little more than the autosave's quiet time (5 s) and is killed
(SIGKILL of its process, as a crash ends it). Started again, it shows the
typed text. A second kill right after typing, before the quiet time has
passed, shows that the autosave waits for the user to stop: the file is
still the one of the first part.
"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WineSession  # noqa: E402
from ledger_file import campaign_row, ledger_bytes, read_ledger  # noqa: E402

EDITOR = "编辑框1"
TYPED = "autosaved1"
QUIET_S = 5  # the autosave's quiet time


class AutosaveKill(unittest.TestCase):
    def test_typed_text_survives_a_kill(self):
        rows = [campaign_row(r) for r in range(1, 4)]
        with WineSession("autosave-kill", locale="zh_CN.UTF-8") as session:
            folder = session.work / "ledger"
            folder.mkdir()
            (folder / DATA_FILE).write_bytes(ledger_bytes(rows))

            def start():
                app = session.start_app(folder)
                app.wait_window(timeout=60)
                return app

            def kill(app):
                app.process.send_signal(signal.SIGKILL)
                app.process.wait(timeout=30)
                # Wine's other processes of the program go with its server.
                session.run(["wineserver", "-k"], timeout=30)
                session.run(["wineserver", "-p"], timeout=30)

            def type_into(app, row, col, text):
                cell = app.cell(row, col)
                session.xdotool("mousemove", str(cell["left"] + 10),
                                str((cell["top"] + cell["bottom"]) // 2))
                session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
                session.wait_until(lambda: app.rect(EDITOR)["visible"], what="the editor")
                session.xdotool("key", "ctrl+a")
                session.xdotool("type", "--delay", "50", text)
                session.xdotool("key", "Return")
                session.wait_until(lambda: not app.rect(EDITOR)["visible"], what="the commit")

            app = start()
            app.click("按钮1")
            session.wait_until(lambda: app.row_count() == 4, what="the added row")
            type_into(app, 3, 2, TYPED)
            time.sleep(QUIET_S + 3)
            kill(app)
            stored = read_ledger((folder / DATA_FILE).read_bytes())
            self.assertEqual(stored.count, 4, "the added row was saved by itself")

            app = start()
            self.assertEqual(app.row_count(), 4)
            self.assertEqual(app.cell(3, 2)["text"], TYPED)
            before = (folder / DATA_FILE).read_bytes()
            type_into(app, 0, 2, "not yet")
            kill(app)  # at once: within the quiet time
            self.assertEqual((folder / DATA_FILE).read_bytes(), before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
