"""The window as it is on the screen, in the program's own look and in three
skins (light and dark): pixels of real screenshots.

- The title bar's minimise, maximise and close buttons show a bar, a box
  and a cross (Wine's symbol glyphs in the program's own look, the skin
  engine's own drawing in a skin), never the letters "0", "1" and "r" that
  another face draws when the symbol font is missing: each glyph is
  mirror-symmetric, and the minimise glyph is a flat bar.
- In a skin the title bar has the skin's colours, not the system's.
- Each summary box has its caption before it (ink between it and the box
  before it), the fourth included.
- The grid, its scroll bars included, lies inside the window.
"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import WineSession  # noqa: E402

CONVERT = "/usr/bin/convert-im6.q16" if os.path.exists("/usr/bin/convert-im6.q16") else "convert"
BOXES = ("编辑框3", "编辑框4", "编辑框5", "编辑框6")
LOOKS = (0, 1, 23, 27)  # the program's own look; 稻田 (light); 墨夜 and 星空 (dark)


class Picture:
    """A screenshot's pixels (through ImageMagick's PPM output)."""

    def __init__(self, path):
        raw = subprocess.run([CONVERT, str(path), "ppm:-"], check=True,
                             stdout=subprocess.PIPE).stdout
        fields, rest = [], raw
        while len(fields) < 4:  # P6, width, height, maximum
            rest = rest.lstrip()
            end = 0
            while rest[end:end + 1] not in (b" ", b"\n", b"\t", b"\r"):
                end += 1
            fields.append(rest[:end])
            rest = rest[end:]
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = rest[1:]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def ink(self, left, top, right, bottom, background):
        """Pixels of [left, right) x [top, bottom) that differ clearly from background."""
        found = []
        for y in range(top, bottom):
            for x in range(left, right):
                if sum(abs(a - b) for a, b in zip(self.at(x, y), background)) > 120:
                    found.append((x, y))
        return found


def most_common(picture, left, top, right, bottom):
    counts = {}
    for y in range(top, bottom):
        for x in range(left, right):
            p = picture.at(x, y)
            counts[p] = counts.get(p, 0) + 1
    return max(counts, key=counts.get)


def differs(a, b, by=60):
    return sum(abs(x - y) for x, y in zip(a, b)) > by


def flat_glyphs(picture, window, caption):
    """Flat buttons in the bar's own colour (as the skin engine draws them):
    the ink at the bar's right end, in groups split by blank columns."""
    top, bottom = window["top"] + 4, window["top"] + 22
    left, right = window["right"] - 70, window["right"] - 4
    ink = [(x, y) for y in range(top, bottom) for x in range(left, right)
           if differs(picture.at(x, y), caption, 150)]
    groups = []
    for x in sorted({x for x, _ in ink}):
        if groups and x - groups[-1][-1] <= 2:
            groups[-1].append(x)
        else:
            groups.append([x])
    return [[(x, y) for x, y in ink if group[0] <= x <= group[-1]] for group in groups][-3:]


def glyphs_of_caption_buttons(picture, window):
    """The ink of the three caption buttons (minimise, maximise, close), each
    as a list of pixels. Raised buttons (the system's) are the three
    right-most spans of the title bar's middle row that are not the bar's
    colour, the ink what differs from a button's face inside its edges."""
    middle = window["top"] + 12
    caption = picture.at(window["right"] - 100, middle)
    spans, start = [], None
    for x in range(window["right"] - 100, window["right"]):
        inside = differs(picture.at(x, middle), caption)
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            spans.append((start, x))
            start = None
    spans = [span for span in spans if span[1] - span[0] >= 10]
    if not spans:
        return flat_glyphs(picture, window, caption)
    # The buttons' height, from the right-most one.
    centre = (spans[-1][0] + spans[-1][1]) // 2
    top = middle
    while top > window["top"] and differs(picture.at(centre, top - 1), caption):
        top -= 1
    bottom = middle
    while bottom < middle + 20 and differs(picture.at(centre, bottom), caption):
        bottom += 1
    # Buttons side by side form one span: split it where a column is a
    # button's dark right edge over the whole height (a glyph never is).
    buttons = []
    for left, right in spans:
        start = left
        for x in range(left + 6, right - 6):
            if all(sum(picture.at(x, y)) < 400 for y in range(top + 2, bottom - 2)):
                buttons.append((start, x + 1))
                start = x + 1
        buttons.append((start, right))
    buttons = [b for b in buttons if b[1] - b[0] >= 8][-3:]
    glyphs = []
    for left, right in buttons:
        # Inside the button's raised edges (two pixels each side).
        box = (left + 2, top + 2, right - 2, bottom - 2)
        face = most_common(picture, *box)
        glyphs.append([(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])
                       if differs(picture.at(x, y), face, 150)])
    return glyphs


class WindowPixelsTest(unittest.TestCase):
    seen = {}

    @classmethod
    def setUpClass(cls):
        with WineSession("window-pixels", locale="zh_CN.UTF-8") as session:
            app = session.start_app()
            window = app.wait_window(timeout=60)
            app.click("按钮3")  # 重新计算: digits in the boxes
            time.sleep(1.0)
            current = 0
            for look in LOOKS:
                while current < look:
                    app.click("按钮6")
                    current += 1
                time.sleep(1.5)  # let every control paint
                cls.seen[look] = {
                    "picture": Picture(session.screenshot(f"window-pixels-{look}")),
                    "window": app.rect(),
                    "boxes": [app.rect(box) for box in BOXES],
                    "grid": app.rect("超级列表框1"),
                }
            del window
            app.close()
            app.wait_exit(timeout=30)

    def test_caption_buttons_show_the_symbol_glyphs(self):
        for look, seen in self.seen.items():
            with self.subTest(look=look):
                glyphs = glyphs_of_caption_buttons(seen["picture"], seen["window"])
                self.assertEqual(len(glyphs), 3, "three glyphs at the title bar's right")
                for n, ink in enumerate(glyphs):
                    self.assertTrue(ink, f"glyph {n} has ink")
                    xs = [x for x, _ in ink]
                    middle = min(xs) + max(xs)
                    mirrored = {(middle - x, y) for x, y in ink}
                    missing = len(mirrored - set(ink))
                    self.assertLessEqual(missing, len(ink) // 8,
                                         f"glyph {n} is not mirror-symmetric (a letter?)")
                minimise = glyphs[0]
                ys = [y for _, y in minimise]
                self.assertLessEqual(max(ys) - min(ys), 3, "the minimise glyph is a flat bar")

    def test_title_bar_wears_the_skin(self):
        system = self.seen[0]["picture"].at(self.seen[0]["window"]["right"] - 100,
                                            self.seen[0]["window"]["top"] + 12)
        for look in LOOKS[1:]:
            with self.subTest(look=look):
                seen = self.seen[look]
                bar = seen["picture"].at(seen["window"]["right"] - 100, seen["window"]["top"] + 12)
                self.assertTrue(differs(bar, system), f"the system's title colour {system}")

    def test_every_summary_box_has_its_caption_before_it(self):
        for look, seen in self.seen.items():
            with self.subTest(look=look):
                picture, boxes = seen["picture"], seen["boxes"]
                previous_right = seen["window"]["left"] + 8
                for n, box in enumerate(boxes):
                    background = most_common(picture, previous_right, box["top"],
                                             box["left"], box["bottom"])
                    ink = picture.ink(previous_right + 1, box["top"] - 4, box["left"] - 1,
                                      box["bottom"], background)
                    self.assertGreater(len(ink), 10, f"no caption before box {n + 1}")
                    previous_right = box["right"]

    def test_grid_and_its_scroll_bars_lie_inside_the_window(self):
        for look, seen in self.seen.items():
            with self.subTest(look=look):
                grid, window = seen["grid"], seen["window"]
                # Inside the frame: at least 2 pixels of frame to the right and below.
                self.assertLessEqual(grid["right"], window["right"] - 2)
                self.assertLessEqual(grid["bottom"], window["bottom"] - 2)


if __name__ == "__main__":
    unittest.main()
