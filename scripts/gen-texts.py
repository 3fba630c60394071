#!/usr/bin/env python3
"""Writes src/core/Texts.h: the program's own texts as GBK byte literals.

The texts are kept here in readable UTF-8; the header holds them as escaped
GBK bytes (with the text in a comment), so that no compiler setting decides
their encoding. Run it again after changing a text.

With --check it writes nothing and fails (exit status 1, with the
difference) when src/core/Texts.h is not what it would write: the native
test texts.generated runs it so."""
import difflib
import pathlib
import sys

CRLF = "\r\n"
INSTRUCTIONS_LINES = [
    "1：如您需要添加数据，请点击添加一行数据，即可编辑",
    "2：编辑完请保存数据。点击保存数据即可",
    "3：输入数据点重新计算即可计算表内数据",
    "4：点击使用说明即弹出本框，再点击即关闭此框",
    "5：编辑表格请选择编辑模式，调成浏览模式即可双击打开网站",
    "6：金额部分只填写整数，请勿填写 元 或 个等单位",
]
INSTRUCTIONS = CRLF * 2 + (CRLF * 3).join(INSTRUCTIONS_LINES) + CRLF

TEXTS = [
    # name, text, comment
    ("kWindowTitle", "禾田账本  by：青柳", "MainWindow title"),
    ("kSummaryCaption",
     "P2P总收入：" + " " * 14 + "P2P总支出：" + " " * 14 + "P2P净利润：" + " " * 14 + "总收入：",
     "透明标签1"),
    ("kEditModeCaption", "编辑模式", "单选框1"),
    ("kBrowseModeCaption", "浏览模式", "单选框2"),
    ("kPromoStripCaption", "星河驿站：" + " " * 27 + "松果园：" + " " * 15, "透明标签2"),
    ("kAddRowCaption", "添加一行数据", "按钮1"),
    ("kSaveCaption", "保存数据", "按钮2"),
    ("kRecalculateCaption", "重新计算", "按钮3"),
    ("kInstructionsCaption", "使用说明", "按钮4, panel hidden"),
    ("kCloseInstructionsCaption", "点击关闭", "按钮4, panel shown"),
    ("kNextSkinCaption", "更换皮肤", "按钮6"),
    ("kSpareButtonCaption", "按钮", "按钮5"),
    ("kSaveDoneText", "保存完成", "after a save"),
    ("kSaveDoneCaption", "信息：", "caption of the save messages"),
    ("kSaveFailedText", "保存失败：数据未能写入数据文件\r\n", "a failed save, followed by the path"),
    ("kCloseSaveFailedText",
     "关闭前保存失败：数据未能写入数据文件\r\n",
     "a failed save at close, followed by the path and kCloseAnyway"),
    ("kCloseAnywayText", "\r\n\r\n仍要关闭窗口吗？选择“否”可保留窗口，稍后再保存。",
     "question after a failed save at close"),
    ("kErrorCaption", "错误", "caption of error messages"),
    ("kSection", "数据", "the data file's section"),
    ("kKeyCount", "总数", "row count"),
    ("kKeyIncome", "总收入", "IncomeTotal"),
    ("kKeyExpense", "支出", "ExpenseTotal"),
    ("kKeyNetProfit", "利润", "NetProfitTotal"),
    ("kKeySkin", "皮肤", "skin number"),
    ("kKeptRowsSection", "未载入的行", "stored rows that did not load, kept for the user"),
    ("kNotAnAddressText",
     "浏览模式下双击一行，会用浏览器打开这一行“网址/APP”中的网址；这一行的内容不是网址，未打开。",
     "browse mode: the row's column 3 is not a web address"),
    ("kAddressTooLongText", "网址过长，为安全起见未打开（最长 ",
     "browse mode: the address is too long, followed by the limit and kAddressTooLongEnd"),
    ("kAddressTooLongEnd", " 个字符）。", "after the limit of kAddressTooLongText"),
    ("kEllipsis", "…", "ends a summary box's text that was cut for display"),
    ("kInstructionsText", INSTRUCTIONS, "标签2, the usage instructions"),
    ("kSkinEngineFailedText",
     "无法使用皮肤引擎：未能载入 SkinEngine.dll，或其中没有函数 SkinEngine_Attach，程序将退出。\r\n",
     "the skin engine cannot be loaded or lacks its entry point, followed by its path"),
    # Reading and writing the data file safely.
    ("kReadFailedText", "无法读取数据文件：\r\n",
     "the data file exists but could not be read, followed by the path and the reason"),
    ("kReadOnlyChoiceText",
     "“只读打开”可以查看数据，但本次运行不会写入该文件；“退出”关闭程序。",
     "the choices after the reason a start cannot be a writer"),
    ("kRetryChoiceText", "“重试”再读一次；", "before kReadOnlyChoiceText after a read failure"),
    ("kTooBigText", "文件太大，程序的内存容纳不下",
     "the reason for a data file that cannot be held in memory"),
    ("kStartCaption", "禾田账本", "caption of the questions asked at start"),
    ("kRetryButton", "重试", "button: read again"),
    ("kOpenReadOnlyButton", "只读打开", "button: open without ever writing"),
    ("kQuitButton", "退出", "button: end the program"),
    ("kNotExactText", "文件中有无法按原编码保存的字符",
     "the reason for a file with a byte-order mark that GBK cannot hold exactly"),
    ("kAlreadyOpenText", "另一个禾田账本正在使用数据文件：\r\n",
     "a second copy on the same folder, followed by the path and kReadOnlyChoice"),
    ("kLockFailedText",
     "无法建立数据文件的写入锁，不能确定没有另一个禾田账本正在写入数据文件：\r\n",
     "the writer lock could not be made, followed by the lock file's path, the reason"
     " and kReadOnlyChoice"),
    ("kReadOnlyTitle", "（只读）", "after the window title in a read-only run"),
    ("kReadOnlySaveText", "本次为只读打开，数据不会写入数据文件\r\n",
     "保存数据 in a read-only run, followed by the path"),
    ("kAutosaveFailedText", "自动保存失败：数据未能写入数据文件\r\n",
     "an autosave failed, followed by the path and kAutosaveRetry"),
    ("kAutosaveRetryText", "\r\n\r\n程序会继续自动重试；也可以点击“保存数据”。", "after kAutosaveFailed"),
    ("kSkinEngineRepairText", "\r\n\r\n删除上面这个文件后再启动程序，程序会重新写出完整的文件。",
     "after kSkinEngineFailed and the path: what repairs it"),
    # Data in and out: export, import, backups, sort, find, the remembered layout.
    ("kExportCommand", "导出为 CSV…\tCtrl+E", "context menu: export"),
    ("kImportCommand", "从 CSV 导入…", "context menu: import"),
    ("kRestoreCommand", "恢复备份…", "context menu: restore a backup"),
    ("kFindCommand", "查找…\tCtrl+F", "context menu: find"),
    ("kFindNextCommand", "查找下一个\tF3", "context menu: find the next cell"),
    ("kFindPreviousCommand", "查找上一个\tShift+F3", "context menu: find the previous cell"),
    ("kResetLayoutCommand", "恢复默认布局", "context menu: default column widths, order and window"),
    ("kCsvFilter", "CSV 文件 (*.csv)", "file dialogs: the CSV filter's name"),
    ("kAllFilesFilter", "所有文件 (*.*)", "file dialogs: every file"),
    ("kExportTitle", "导出为 CSV", "save dialog title"),
    ("kImportTitle", "从 CSV 导入", "open dialog title"),
    ("kExportFileStem", "禾田账本-", "default export name, followed by YYYYMMDD.csv"),
    ("kExportDoneText", "已导出 ", "after an export, followed by the row count and kExportRowsText"),
    ("kExportRowsText", " 行到：\r\n", "after the row count of an export, followed by the path"),
    ("kExportFailedText", "导出失败：未能写入文件\r\n", "a failed export, followed by the path"),
    ("kImportDoneText", "已导入 ", "after an import, followed by the row count and kImportRowsText"),
    ("kImportRowsText", " 行。", "after the row count of an import"),
    ("kImportFailedText", "无法导入：", "a refused import, followed by the reason and the path"),
    ("kImportUnreadable", "文件无法读取", "import refused: the file cannot be read"),
    ("kImportBadEncoding", "文件既不是 UTF-8 也不是 GBK 编码", "import refused: neither UTF-8 nor GBK"),
    ("kImportNoHeader", "第一行没有账本的列名（如“日期”“网站名称”）", "import refused: no matching header"),
    ("kImportBadQuotes", "引号没有成对（文件不完整？）", "import refused: a quoted cell never ends"),
    ("kImportUnstorableText", "文件里有数据文件（GBK 编码）存不下的字符 ",
     "import refused: followed by the code point, kImportLineText, the line and kImportUnstorableTail"),
    ("kImportLineText", "（第 ", "import refused: before the line of the character"),
    ("kImportUnstorableTail", " 行），没有导入。请删除或换掉这个字符后再导入",
     "import refused: after the line of the character"),
    ("kBackupFolderName", "备份", "the backup folder beside the program"),
    ("kBackupStem", "数据-", "a backup's name, followed by YYYYMMDD-HHMMSS.ini"),
    ("kBackupFailedText", "未能写入备份（数据仍照常保存）：\r\n", "a backup that could not be written, followed by the folder"),
    ("kRestoreTitle", "恢复备份", "the backup list's title"),
    ("kRestoreButton", "恢复", "the backup list: restore the chosen backup"),
    ("kCancelButton", "取消", "dialogs: cancel"),
    ("kBackupTimeHeader", "时间", "the backup list: time column"),
    ("kBackupRowsHeader", "行数", "the backup list: row count column"),
    ("kBackupSizeHeader", "大小", "the backup list: size column"),
    ("kBackupNoteHeader", "说明", "the backup list: what is odd about a backup"),
    ("kBackupFutureNote", "时间在将来", "the backup list: a backup named after a time still to come (never pruned)"),
    ("kBackupUnreadableNote", "名称无法识别", "the backup list: a file 数据-….ini whose name gives no time (never pruned)"),
    ("kNoBackupsText", "还没有备份。每次保存替换数据文件之前，程序会把原文件备份到“备份”文件夹。", "restore: no backups yet"),
    ("kRestoreFailedText", "无法读取备份：\r\n", "a backup that cannot be read, followed by its path"),
    ("kRestoreDoneText", "已恢复备份中的 ", "after a restore, followed by the row count and kRestoreRowsText"),
    ("kRestoreRowsText", " 行。保存或关闭时写入数据文件。", "after the row count of a restore"),
    ("kRestoreNotKeptText", "恢复前未能备份当前的数据文件，没有恢复。", "a restore refused: its copy of the current file failed; followed by the folder and the reason"),
    ("kImportNotKeptText", "导入前未能备份当前的数据文件，没有导入。", "an import into an empty ledger refused: its copy of the current file failed; followed by the folder and the reason"),
    ("kBackupFolderLabel", "\r\n备份文件夹：", "before the backup folder in a refusal"),
    ("kReasonLabel", "\r\n原因：", "before the system's reason in a refusal"),
    ("kFolderNotMadeReason", "无法建立这个文件夹", "the reason when the backup folder cannot be made"),
    ("kRestoreNoRowsText", "这个备份里没有可以恢复的行（可能不是本程序的数据文件，或编码不对）：\r\n", "a backup that gives no rows, followed by its path and kRestoreNoRowsQuestion"),
    ("kRestoreNoRowsQuestion", "\r\n\r\n恢复后表格将是空的。仍要恢复吗？", "after the path of a backup that gives no rows"),
    ("kFindTitle", "查找", "the find box's title"),
    ("kFindLabel", "查找内容：", "the find box's label"),
    ("kFindNextButton", "下一个(F3)", "the find box: next"),
    ("kFindPreviousButton", "上一个", "the find box: previous"),
    ("kNotFoundText", "找不到", "find: nothing matches"),
    ("kLayoutSection", "界面", "the data file's section of the remembered layout"),
    ("kKeyColumnWidths", "列宽", "layout: column widths by column"),
    ("kKeyColumnOrder", "列序", "layout: the columns in the order shown"),
    ("kKeyWindowRect", "窗口", "layout: the window's normal position and size"),
    ("kKeyMaximised", "最大化", "layout: 1 when the window was maximised"),
    # Working the grid: the context menu (the key after a tab), and the
    # messages of the editor and the paste.
    ("kMenuEditCell", "编辑单元格\tF2", "grid menu"),
    ("kMenuInsertAbove", "在上方插入行\tCtrl+Insert", "grid menu"),
    ("kMenuInsertBelow", "在下方插入行", "grid menu"),
    ("kMenuDeleteRows", "删除行\tDelete", "grid menu"),
    ("kMenuCopy", "复制\tCtrl+C", "grid menu"),
    ("kMenuPaste", "粘贴\tCtrl+V", "grid menu"),
    ("kMenuUndo", "撤销\tCtrl+Z", "grid menu"),
    ("kMenuRedo", "重做\tCtrl+Y", "grid menu"),
    ("kMenuSelectAll", "全选\tCtrl+A", "grid menu"),
    ("kUnstorableCharText", "数据文件（GBK 编码）存不下字符 ",
     "the editor refuses a character; followed by its code point and kUnstorableCharTail"),
    ("kUnstorableCharTail", "，单元格没有改动。请删除或换掉这个字符。", "see kUnstorableCharText"),
    ("kUnstorablePasteText", "剪贴板里有数据文件（GBK 编码）存不下的字符 ",
     "a paste refused; followed by the code point and kUnstorablePasteTail"),
    ("kUnstorablePasteTail", "，没有粘贴。", "see kUnstorablePasteText"),
    ("kCountsAsPrefix", "按 ", "tooltip of a number that counts differently: 按 12 计算"),
    ("kCountsAsSuffix", " 计算", "see kCountsAsPrefix"),
]

COLUMNS = [
    ("序号", 40), ("日期", 70), ("网站名称", 60), ("网址/APP", 100), ("活动内容", 100),
    ("截止日期", 0), ("投资金额", 70), ("网站奖励", 70), ("上级返现", 70), ("回款日期", 70),
    ("推广奖励", 70), ("推广人数", 70), ("推广利润", 70), ("发放时间", 80), ("下线返现", 70),
    ("推广支出", 70), ("利润", 50), ("净利润", 70), ("总计", 50), ("是否到账", 70),
]


def literal(text):
    out = []
    for b in text.encode("gbk"):
        if 0x20 <= b < 0x7F and chr(b) not in '"\\?':
            out.append(chr(b))
        else:
            out.append("\\x%02X" % b)
    # A hex escape swallows following hex digits: split the literal there.
    s, res, prev_hex = "".join(out), "", False
    i = 0
    while i < len(s):
        if s[i] == "\\":
            res += s[i:i + 4]
            i += 4
            prev_hex = True
            continue
        if prev_hex and s[i] in "0123456789abcdefABCDEF":
            res += '" "'
        res += s[i]
        prev_hex = False
        i += 1
    return '"' + res + '"'


def main():
    assert len(INSTRUCTIONS.encode("gbk")) == 303, len(INSTRUCTIONS.encode("gbk"))
    lines = [
        "// The program's own texts, as GBK (code page 936) bytes.",
        "// Generated by scripts/gen-texts.py from readable UTF-8; edit the script, not this file.",
        "#pragma once",
        "",
        "namespace hetian::texts {",
        "",
        "// One text a line, however long: the escapes are not for reading.",
        "// clang-format off",
    ]
    for name, text, comment in TEXTS:
        shown = text.replace("\r\n", "\\r\\n")
        if len(shown) > 60:
            shown = shown[:60] + "..."
        lines.append(f"// {comment}: {shown}")
        lines.append(f"inline constexpr char {name}[] = {literal(text)};")
    lines.append("")
    lines.append("// The grid's 20 columns: header text and width in pixels.")
    lines.append("struct ColumnInfo {")
    lines.append("    const char* header;")
    lines.append("    int width;")
    lines.append("};")
    lines.append("inline constexpr ColumnInfo kColumns[20] = {")
    for i, (h, w) in enumerate(COLUMNS):
        lines.append(f"    {{{literal(h)}, {w}}},  // {i}: {h}")
    lines.append("};")
    lines.append("// clang-format on")
    lines.append("")
    lines.append("}  // namespace hetian::texts")
    out = pathlib.Path(__file__).resolve().parent.parent / "src" / "core" / "Texts.h"
    text = "\n".join(lines) + "\n"
    if sys.argv[1:] not in ([], ["--check"]):
        print("usage: gen-texts.py [--check]", file=sys.stderr)
        return 2
    if sys.argv[1:] == ["--check"]:
        return check(out, text)
    out.write_text(text, encoding="utf-8")
    return 0


def check(out, text):
    """0 when <out> holds exactly <text>; else 1, printing how it differs."""
    have = out.read_bytes().decode("utf-8", errors="replace") if out.exists() else ""
    if out.exists() and out.read_bytes() == text.encode("utf-8"):
        print(f"{out.name} is what scripts/gen-texts.py writes")
        return 0
    diff = difflib.unified_diff(have.splitlines(keepends=True), text.splitlines(keepends=True),
                                f"src/core/{out.name} (as it is)", "as scripts/gen-texts.py writes it")
    sys.stdout.writelines(list(diff)[:60])
    print(f"\nsrc/core/{out.name} differs from what scripts/gen-texts.py writes: edit the texts "
          "in the script and run it, never the header")
    return 1


if __name__ == "__main__":
    sys.exit(main())
