#!/usr/bin/env python3
"""Takes the pictures of docs/SKINS.md: the real program under its own Xvfb
and Wine prefix (tests/e2e/harness.py), a few rows typed in and recalculated,
then the default look and a choice of skins reached with "更换皮肤", each
picture cut to the main window.

The grid is sorted by 投资金额 (its header clicked, so the sort arrow shows),
one cell holds a number that counts differently (45.5: the warning
background) and the last row clicked is selected; the button 重新计算 has the
focus, so the selection is drawn as one without focus.

A second session repeats three of them at 144 DPI (a prefix whose screen has
144 pixels per inch, HETIAN_WINE_DPI) on a larger virtual screen, each with a
click on the first row's 网站名称 first: the grid has the focus there, so the
selection is drawn as one with the focus.

HETIAN_SHOTS_OUT puts the pictures in another folder (to compare with the
ones here before replacing them).

Environment as for the end-to-end tests (see tests/e2e/harness.py), e.g.:
    HETIAN_EXE=build/win32/src/win32/hetian.exe \
    HETIAN_WINCTL=build/win32/tests/e2e/winctl.exe \
    HETIAN_WINE_ROOT=build/win32 HETIAN_E2E_OUT=build/win32/e2e \
    python3 docs/screenshots/take-screenshots.py
"""

import os
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "e2e"))
import harness  # noqa: E402

# (skin number, file name); 0 is the program's own look. In ascending order:
# the skins are reached by clicking on.
SHOTS = [
    (0, "default"),
    (1, "skin-01-daotian"),
    (7, "skin-07-haiyan"),
    (16, "skin-16-xuanzhi"),
    (23, "skin-23-moye"),
    (24, "skin-24-shenhai"),
    (27, "skin-27-xingkong"),
    (30, "skin-30-shimo"),
    (33, "skin-33-xuanqing"),
]
# The usage panel is shown in these looks too ("<name>-instructions").
PANEL_SKINS = (0, 7, 23)
# At 144 DPI: the program's own look and two dark skins.
SHOTS_144 = [(0, "dpi144-default"), (23, "dpi144-skin-23-moye"), (33, "dpi144-skin-33-xuanqing")]

# Typed into the grid: (column, text) per row.
ROWS = [  # columns that fit in the window, so no scrolling is needed
    [(1, "2024-03-01"), (2, "xinghe"), (3, "xinghe.example.com"), (6, "10000"), (7, "120"),
     (8, "30")],
    [(1, "2024-03-05"), (2, "songguo"), (3, "songguo.example.org"), (6, "5000"), (7, "60")],
    [(1, "2024-03-09"), (2, "daotian"), (3, "daotian.example.net"), (6, "20000"), (7, "260"),
     (8, "45.5")],
]
SORT_COLUMN = 6  # 投资金额

OUT = Path(os.environ.get("HETIAN_SHOTS_OUT", HERE))

CONVERT = "/usr/bin/convert-im6.q16"  # ImageMagick itself, not a stand-in on PATH


def crop_to_window(session, app, screenshot, target):
    r = app.rect()
    width, height = r["right"] - r["left"], r["bottom"] - r["top"]
    subprocess.run(
        [CONVERT, str(screenshot), "-crop", f"{width}x{height}+{r['left']}+{r['top']}",
         "+repage", "-strip", str(target)],
        check=True,
    )


def type_rows(session, app):
    session.xdotool("key", "shift")  # the first key of a fresh X session is lost
    for row, cells in enumerate(ROWS):
        app.click("按钮1")
        session.wait_until(lambda: len(app.rows()) == row + 1, what=f"row {row + 1}")
        for column, text in cells:
            cell = app.cell(row, column)
            x = (cell["left"] + cell["right"]) // 2
            y = (cell["top"] + cell["bottom"]) // 2
            session.xdotool("mousemove", str(x), str(y))
            session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
            time.sleep(0.3)
            session.xdotool("type", "--delay", "20", text)
            session.xdotool("key", "Return")
            session.wait_until(lambda: app.cell(row, column)["text"] == text,
                               what=f"cell {row},{column}")
    # The header of 投资金额, just above the first row's cell: a click sorts.
    cell = app.cell(0, SORT_COLUMN)
    session.xdotool("mousemove", str((cell["left"] + cell["right"]) // 2), str(cell["top"] - 8))
    session.xdotool("click", "1")
    session.wait_until(lambda: app.cell(0, SORT_COLUMN)["text"] == "5000", what="the sort")
    # 重新计算 pressed by the mouse: it takes the focus from the grid.
    button = app.rect("按钮3")
    session.xdotool("mousemove", str((button["left"] + button["right"]) // 2),
                    str((button["top"] + button["bottom"]) // 2))
    session.xdotool("click", "1")
    session.wait_until(lambda: app.text("编辑框3") != "", what="the totals")
    session.xdotool("mousemove", "1900", "1190")  # the pointer out of the picture


def click_cell(session, app, row, column):
    cell = app.cell(row, column)
    session.xdotool("mousemove", str((cell["left"] + cell["right"]) // 2),
                    str((cell["top"] + cell["bottom"]) // 2))
    session.xdotool("click", "1")
    session.xdotool("mousemove", "1900", "1190")


def take(shots, session_name, panel_skins=(), focus_grid=False):
    with harness.WineSession(session_name, locale="zh_CN.UTF-8") as session:
        app = session.start_app()
        app.wait_window()
        type_rows(session, app)
        current = 0
        for number, name in shots:
            while current < number:
                app.click("按钮6")
                current += 1
            if focus_grid:
                click_cell(session, app, 0, 2)
            time.sleep(1.5)  # let every control paint
            crop_to_window(session, app, session.screenshot(name), OUT / f"{name}.png")
            if number in panel_skins:
                app.click("按钮4")
                time.sleep(1.0)
                panel = f"{name}-instructions"
                crop_to_window(session, app, session.screenshot(panel), OUT / f"{panel}.png")
                app.click("按钮4")
                time.sleep(0.5)
        app.close()
        app.wait_exit()


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    take(SHOTS, "skin-screenshots", PANEL_SKINS)
    os.environ["HETIAN_WINE_DPI"] = "144"
    os.environ["HETIAN_XVFB_SCREEN"] = "1920x1200"
    harness.SCREEN = "1920x1200x24"
    take(SHOTS_144, "dpi144-screenshots", focus_grid=True)


if __name__ == "__main__":
    main()
