"""Hostile cells in browse mode, black-box: the real program under Wine with
the real shell, and a stand-in browser (fake_browser.exe, beside winctl's
folder) registered in the session's prefix as the "open" command of http and
https; it writes the command line it was started with to a file.

In browse mode, with real double-clicks (xdotool) on the rows of a ledger:
  * https://evil.example/?u=%USERNAME%&c=%COMPUTERNAME%&t=%TEMP% reaches the
    browser with every "%" escaped, and none of the three values (read from
    the prefix with cmd) in it;
  * an address of 5,000 characters opens nothing and says it is too long;
    the program is still running (Wine's shell faults from 984 characters);
  * a program's path opens nothing and says what browse mode does;
  * an international address reaches the browser in its ASCII form.
"""

import os
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import DATA_FILE, WineSession, _env_path  # noqa: E402

ENV_ADDRESS = "https://evil.example/?u=%USERNAME%&c=%COMPUTERNAME%&t=%TEMP%"
LONG_ADDRESS = "https://example.com/" + "a" * 4980
PROGRAM = "C:\\Windows\\notepad.exe"
INTERNATIONAL = "http://例子.测试/中文?q=a b"
ADDRESSES = [ENV_ADDRESS, LONG_ADDRESS, PROGRAM, INTERNATIONAL]


def ledger():
    lines = ["[数据]", f"总数={len(ADDRESSES)}"]
    for i, address in enumerate(ADDRESSES, start=1):
        cells = ["2026-12-30", f"站{i}", address] + [""] * 16
        lines.append(f"{i}=" + "".join(cell + "|" for cell in cells))
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class HostileCellsTest(unittest.TestCase):
    def test_browse_mode_hands_the_shell_only_safe_addresses(self):
        fake_browser = _env_path("HETIAN_WINCTL").parent.parent / "fake_browser.exe"
        if not fake_browser.exists():
            self.skipTest(f"no {fake_browser}")
        with WineSession("hostile-cells", locale="zh_CN.UTF-8") as session:
            output = session.work / "browser.txt"
            command = f'"{windows_path(fake_browser)}" "{windows_path(output)}" "%1"'
            for scheme in ("http", "https"):
                key = f"HKLM\\Software\\Classes\\{scheme}\\shell\\open\\command"
                status, _ = session.run(["wine", "reg", "add", key, "/ve", "/d", command, "/f"])
                self.assertEqual(status, 0, f"could not register the stand-in for {scheme}")
            values = {}
            for name in ("USERNAME", "COMPUTERNAME", "TEMP"):
                _, out = session.run(["wine", "cmd", "/c", "echo", f"%{name}%"])
                values[name] = out.strip()
                self.assertTrue(values[name] and "%" not in values[name], f"no {name}: {out!r}")

            folder = session.work / "app"
            folder.mkdir()
            (folder / DATA_FILE).write_bytes(ledger())
            app = session.start_app(folder)
            app.wait_window(timeout=60)
            session.wait_until(lambda: app.row_count() == len(ADDRESSES), what="the rows")
            app.click("单选框2")  # posted: handled before the first double-click
            time.sleep(0.5)

            def double_click(row):
                cell = app.cell(row, 2)
                x, y = cell["left"] + 10, (cell["top"] + cell["bottom"]) // 2
                session.xdotool("mousemove", str(x), str(y))
                session.xdotool("click", "--repeat", "2", "--delay", "80", "1")

            def message_after_double_click(row):
                # Right after the browser started, the first click may only
                # bring the main window back to the front: then once more.
                double_click(row)
                box = session.winctl("dialog", check=False, pid=app.pid, press="ok",
                                     timeout=5000)
                if "text" not in box:
                    self.assertTrue(app.running(), "the program ended (a fault in the shell?)")
                    double_click(row)
                    box = app.dialog(press="ok", timeout=20)
                return box

            def browser_got():
                if output.exists():
                    text = output.read_text(encoding="utf-8")
                    output.unlink()
                    return text
                return None

            # The environment's names stay text.
            double_click(0)
            received = session.wait_until(browser_got, timeout=30, what="the browser")
            handed = received[received.rfind("https://evil.example/"):].rstrip('" ')
            self.assertEqual(
                handed, "https://evil.example/?u=%25USERNAME%25&c=%25COMPUTERNAME%25&t=%25TEMP%25")
            for name, value in values.items():
                self.assertNotIn(value, handed, f"the value of {name} reached the browser")

            # 5,000 characters: a message, no shell, no crash.
            box = message_after_double_click(1)
            self.assertIn("网址过长", box["text"])
            self.assertIn("800", box["text"])
            self.assertTrue(app.running())

            # A program's path: what browse mode does instead.
            box = message_after_double_click(2)
            self.assertIn("浏览模式下双击一行", box["text"])

            # An international address, encoded for the browser.
            double_click(3)
            received = session.wait_until(browser_got, timeout=30, what="the browser")
            self.assertIn("http://xn--fsqu00a.xn--0zwm56d/%E4%B8%AD%E6%96%87?q=a%20b", received)

            time.sleep(1)
            self.assertIsNone(browser_got(), "something more was opened")
            self.assertTrue(app.running())
            app.close()
            self.assertEqual(app.wait_exit(timeout=60), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
