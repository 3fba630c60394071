"""The harness's control names come from the program's code, not its comments.

The end-to-end tests find controls by their layout names (按钮1, 超级列表框1,
...); the harness reads them from the entries of src/win32/ControlNames.h and
the ids from the enum of src/win32/ControlIds.h. Here, on copies of the two
headers: comments that say anything leave every id as it was, and a table that
lacks a control, names one twice, names one the enum does not have, or holds
an entry the harness cannot read makes the harness stop with an error that
says which, as does a name a test asks for that the table does not have.
No Wine is needed.
"""

import os
import re
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (  # noqa: E402
    CONTROL_IDS_HEADER,
    CONTROL_NAMES_HEADER,
    HarnessError,
    control_ids,
)

IDS = Path(CONTROL_IDS_HEADER).read_text(encoding="utf-8")
NAMES = Path(CONTROL_NAMES_HEADER).read_text(encoding="utf-8")
ADD_ROW_ENTRY = re.search(r'\n *\{kAddRowButton,[^\n]*\},', NAMES).group(0)


class ControlNamesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def read(self, ids=IDS, names=NAMES):
        """control_ids() over copies of the headers with the given texts."""
        ids_path = Path(self.folder.name) / "ControlIds.h"
        names_path = Path(self.folder.name) / "ControlNames.h"
        ids_path.write_text(ids, encoding="utf-8")
        names_path.write_text(names, encoding="utf-8")
        return control_ids(ids_path, names_path)

    def assertRefused(self, what, names=NAMES, ids=IDS):
        with self.assertRaises(HarnessError) as raised:
            self.read(ids=ids, names=names)
        self.assertIn(what, str(raised.exception))

    def test_the_names_the_tests_use_are_the_controls_they_mean(self):
        ids = control_ids()
        # Each control by its role and by its layout name, the same id.
        self.assertEqual(len(ids), 2 * 23)
        for layout_name, role in (
            ("分组框1", "kSummaryGroup"),
            ("编辑框3", "kIncomeBox"),
            ("单选框2", "kBrowseModeRadio"),
            ("按钮1", "kAddRowButton"),
            ("按钮6", "kNextSkinButton"),
            ("超级列表框1", "kGrid"),
            ("编辑框1", "kCellEditor"),
            ("按钮5", "kSpareButton"),
        ):
            self.assertEqual(ids[layout_name], ids[role], layout_name)
        self.assertEqual(ids["kSummaryGroup"], 1001)
        self.assertEqual(ids["kAddRowButton"], 1014)
        self.assertEqual(ids["kSpareButton"], 1023)

    def test_comments_say_anything_and_change_nothing(self):
        real = self.read()
        # Every comment made to mislead: a layout name of another control
        # after each enum entry and table entry, a commented-out entry, a
        # block comment holding a whole table.
        ids = re.sub(r"(\n    k\w+(?: = \d+)?,)", r"\1  // 按钮9 kGrid = 7", IDS)
        names = NAMES.replace("},\n", "},  // {kGrid, u8\"按钮1\", u8\"\"},\n")
        names = names.replace(
            "inline constexpr ControlName",
            "/* kControlNames[] = { {kGrid, u8\"编辑框3\", u8\"x\"} }; */\n"
            "// {kSpareButton, u8\"按钮7\", u8\"\"},\ninline constexpr ControlName",
        )
        self.assertTrue(ids != IDS and names != NAMES, "the comments were changed")
        self.assertEqual(dict(self.read(ids=ids, names=names)), dict(real))

    def test_a_control_missing_from_the_table_stops_the_harness(self):
        self.assertRefused("no layout name for kAddRowButton",
                           names=NAMES.replace(ADD_ROW_ENTRY, ""))
        # Its entry only commented out is missing too.
        self.assertRefused("no layout name for kAddRowButton",
                           names=NAMES.replace(ADD_ROW_ENTRY, "\n    //" + ADD_ROW_ENTRY[1:]))

    def test_a_name_the_table_does_not_have_stops_the_test_that_asks(self):
        ids = self.read()
        with self.assertRaises(HarnessError) as raised:
            ids["按钮7"]
        self.assertIn("no control named '按钮7'", str(raised.exception))

    def test_a_table_that_does_not_read_as_one_name_per_control_is_refused(self):
        cases = (
            ("a layout name twice", NAMES.replace('u8"按钮2"', 'u8"按钮1"'), IDS, "按钮1 twice"),
            ("a control twice", NAMES.replace("{kSaveButton,", "{kAddRowButton,"), IDS,
             "kAddRowButton twice"),
            ("a control the enum lacks", NAMES, IDS.replace("    kSpareButton,\n", ""),
             "kSpareButton, which"),
            ("an entry without its role", re.sub(r',\s*u8"保存数据"', "", NAMES), IDS,
             "cannot read"),
            ("a name that is not a UTF-8 literal", NAMES.replace('u8"按钮2"', '"按钮2"'), IDS,
             "cannot read"),
            ("no table at all", NAMES.replace("kControlNames[]", "kNames[]"), IDS,
             "no kControlNames table"),
            ("no enum at all", NAMES, IDS.replace("enum Id", "enum Ids"), "no enum Id"),
        )
        for what, names, ids, error in cases:
            with self.subTest(what):
                self.assertTrue(names != NAMES or ids != IDS, "the case changes a header")
                self.assertRefused(error, names=names, ids=ids)


if __name__ == "__main__":
    unittest.main(verbosity=2)
