#!/usr/bin/env python3
"""Checks that no handle of the program is freed by hand.

Every free of a Win32 handle belongs to the handle kit, src/core/win32/
Handles.h: one owning class per kind of handle, each freeing its handle the
one right way when it goes. Any other file of src/ that names one of the
freeing functions below in its code (comments and string or character
literals are not code) is listed as file:line; a kind the kit does not hold
yet is added to the kit, not freed in place.

Usage: check_handles.py <src folder>   (exit status 1 and the list when a
free is found). The reader of comments and literals checks itself first,
on a table of small cases (SELF_CHECKS).
"""
import pathlib
import re
import sys

KIT = "core/win32/Handles.h"

# The functions that free or give back a handle. EndPaint is no free (it
# ends a paint that BeginPaint started), nor is CloseClipboard.
FREES = [
    "DeleteObject", "DeleteDC", "ReleaseDC",
    "DestroyMenu", "DestroyAcceleratorTable", "DestroyIcon", "DestroyCursor",
    "ImageList_Destroy",
    "FreeLibrary", "CloseHandle", "FindClose",
    "GlobalFree", "LocalFree",
    "UnhookWindowsHookEx", "UnhookWinEvent",
    "RegCloseKey", "DeleteEnhMetaFile", "CloseThemeData",
]
FREE = re.compile(r"(?<![\w$])(" + "|".join(FREES) + r")(?![\w$])")

SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")


def code_only(text: str) -> str:
    """The text with comments and the insides of string and character
    literals blanked (line breaks kept, so lines keep their numbers)."""
    out = []
    i, n = 0, len(text)

    def blank(chunk: str):
        out.append("".join(c if c == "\n" else " " for c in chunk))

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            # A backslash at a line's end carries the comment on.
            while end < n and text[end - 1] == "\\":
                nxt = text.find("\n", end + 1)
                end = n if nxt < 0 else nxt
            blank(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(text[i:end])
            i = end
        elif c == '"' and raw_prefix(text, i):
            # R"delim( ... )delim"
            open_paren = text.find("(", i)
            delimiter = text[i + 1:open_paren] if open_paren >= 0 else ""
            close = text.find(")" + delimiter + '"', max(open_paren, i))
            end = n if open_paren < 0 or close < 0 else close + len(delimiter) + 2
            blank(text[i:end])
            i = end
        elif c == '"' or (c == "'" and not digit_separator(text, i)):
            # Ends at its closing quote, or at the line's end if it has none.
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n) if j < n and text[j] == c else min(j, n)
            blank(text[i:end])
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def raw_prefix(text: str, quote: int) -> bool:
    """The quote at `quote` opens a raw string (R, LR, uR, UR, u8R)."""
    match = re.search(r"(?<![\w$])(?:u8|[uUL])?R$", text[max(0, quote - 3):quote])
    return match is not None


def digit_separator(text: str, at: int) -> bool:
    """The ' at `at` separates digits (1'000'000), not a character literal."""
    start = at
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "_'."):
        start -= 1
    return start < at and text[start].isdigit()


def frees_in(text: str):
    """(line, name) of every free named in the text's code."""
    code = code_only(text)
    for match in FREE.finditer(code):
        yield code.count("\n", 0, match.start()) + 1, match.group(1)


# (source, the lines where a free must be found)
SELF_CHECKS = [
    ("DeleteObject(brush);", [1]),
    ("::ReleaseDC(window, dc);", [1]),
    ("auto f = &FreeLibrary;", [1]),
    ("// DeleteObject(brush);\nint x;", []),
    ("/* ReleaseDC(a, b);\n   CloseHandle(h); */ GlobalFree(m);", [2]),
    ("const char* s = \"CloseHandle(h)\"; LocalFree(p);", [1]),
    ("const char* s = \"a\\\"b // DeleteDC(dc)\"; DeleteDC(dc);", [1]),
    ("char q = '\"'; DestroyMenu(menu);", [1]),
    ("char q = '\\''; DestroyMenu(menu);", [1]),
    ("auto s = R\"x(GlobalFree(m) \" )\" )x\"; FindClose(f);", [1]),
    ("int n = 1'000'000; DestroyIcon(icon); // ImageList_Destroy(l)", [1]),
    ("MyDeleteObject(x); DeleteObjectLater(y); obj.Closed();", []),
    ("/*\n\n*/\nImageList_Destroy(list);", [4]),
    ("// a comment \\\n DeleteObject(carried on);\nEndPaint(hwnd, &ps);", []),
    ("L'x'; UnhookWindowsHookEx(hook);", [1]),
]


def self_check() -> list:
    failures = []
    for source, lines in SELF_CHECKS:
        found = [line for line, _ in frees_in(source)]
        if found != lines:
            failures.append(f"self-check: {source!r}: found on lines {found}, expected {lines}")
    return failures


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: check_handles.py <src folder>", file=sys.stderr)
        return 2
    problems = self_check()
    src = pathlib.Path(sys.argv[1])
    checked = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        if relative == KIT:
            continue
        checked += 1
        text = path.read_text(encoding="utf-8", errors="replace")
        for line, name in frees_in(text):
            problems.append(f"src/{relative}:{line}: {name} frees a handle by hand; "
                            f"use the handle kit (src/{KIT})")
    if checked == 0:
        problems.append(f"{src}: no sources found")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{checked} files, no handle freed outside src/{KIT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
