#!/usr/bin/env python3
"""Writes src/core/Texts.h: the program's own texts as GBK byte literals.

The texts are kept here in readable UTF-8; the header holds them as escaped
GBK bytes (with the text in a comment), so that no compiler setting decides
their encoding. Run it again after changing a text."""
import pathlib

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
    ("kReadOnlyTitle", "（只读）", "after the window title in a read-only run"),
    ("kReadOnlySaveText", "本次为只读打开，数据不会写入数据文件\r\n",
     "保存数据 in a read-only run, followed by the path"),
    ("kAutosaveFailedText", "自动保存失败：数据未能写入数据文件\r\n",
     "an autosave failed, followed by the path and kAutosaveRetry"),
    ("kAutosaveRetryText", "\r\n\r\n程序会继续自动重试；也可以点击“保存数据”。", "after kAutosaveFailed"),
    ("kSkinEngineRepairText", "\r\n\r\n删除上面这个文件后再启动程序，程序会重新写出完整的文件。",
     "after kSkinEngineFailed and the path: what repairs it"),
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
    out.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
