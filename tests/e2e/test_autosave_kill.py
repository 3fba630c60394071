"""Autosave under Wine: what was typed survives a kill without any save.

The real program on a stored ledger; a row is added and a cell typed into
with real input (xdotool), then the program waits without any save request
for a little more than the autosave's quiet time (5 s) and is killed
(SIGKILL of its process, as a crash ends it). Started again, it shows the
typed text. A second kill right after typing, before the quiet time has
passed, shows that the autosave waits for the user to stop: the file is
still the one of the first part.

Text still being typed counts too: typed into a cell whose editor is left
open past the quiet time, it is in the file while the editor stays open;
typing goes on in the same editor, and after the next quiet time a kill
leaves all of it in the file, as if it had been committed.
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


OPEN_TYPED = "open1"
MORE_TYPED = "more2"


class AutosaveKill(unittest.TestCase):
    rows = [campaign_row(r) for r in range(1, 4)]

    def begin(self, session, name):
        """A folder with the seeded ledger, and the helpers of a run on it."""
        folder = session.work / name
        folder.mkdir()
        (folder / DATA_FILE).write_bytes(ledger_bytes(self.rows))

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

        def open_editor(app, row, col):
            cell = app.cell(row, col)
            session.xdotool("mousemove", str(cell["left"] + 10),
                            str((cell["top"] + cell["bottom"]) // 2))
            session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
            session.wait_until(lambda: app.rect(EDITOR)["visible"], what="the editor")

        return folder, start, kill, open_editor

    def test_typed_text_survives_a_kill(self):
        rows = self.rows
        with WineSession("autosave-kill", locale="zh_CN.UTF-8") as session:
            folder, start, kill, open_editor = self.begin(session, "ledger")

            def type_into(app, row, col, text):
                open_editor(app, row, col)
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

    def test_text_in_the_open_editor_survives_a_kill(self):
        with WineSession("autosave-open-editor", locale="zh_CN.UTF-8") as session:
            folder, start, kill, open_editor = self.begin(session, "ledger")

            def stored_cell(row, col):
                return read_ledger((folder / DATA_FILE).read_bytes()).rows[row + 1][col - 1]

            app = start()
            open_editor(app, 1, 2)
            # The editor opens with the cell's text selected: typing replaces it.
            session.xdotool("type", "--delay", "50", OPEN_TYPED)
            time.sleep(QUIET_S + 3)
            self.assertTrue(app.rect(EDITOR)["visible"], "the editor is still open")
            self.assertEqual(stored_cell(1, 2), OPEN_TYPED, "saved while being typed")
            # The user goes on typing in the same editor.
            session.xdotool("type", "--delay", "50", MORE_TYPED)
            time.sleep(QUIET_S + 3)
            self.assertTrue(app.rect(EDITOR)["visible"])
            self.assertEqual(app.text(EDITOR), OPEN_TYPED + MORE_TYPED)
            kill(app)
            self.assertEqual(stored_cell(1, 2), OPEN_TYPED + MORE_TYPED)
            self.assertEqual(read_ledger((folder / DATA_FILE).read_bytes()).count, 3)

            app = start()
            self.assertEqual(app.cell(1, 2)["text"], OPEN_TYPED + MORE_TYPED)
            self.assertEqual(app.cell(0, 2)["text"], self.rows[0][1], "no other cell changed")


if __name__ == "__main__":
    unittest.main(verbosity=2)
