#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus, fuzz/corpus/<target>/.

The seeds hold CR, LF, NUL and GBK bytes that editors tend to change, so they
are made here rather than edited by hand. Three of the skins are the
project's own, written by scripts/gen-skins.py; the others are built here in
the same format (docs/SKIN-FORMAT.md) to reach the records a later minor
version may add.

usage: make-corpus.py    (run from anywhere; rewrites fuzz/corpus/)
"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

FUZZ = pathlib.Path(__file__).resolve().parent
ROOT = FUZZ.parent
CORPUS = FUZZ / "corpus"


def gbk(text):
    return text.encode("gbk")


def row_line(cells):
    return b"".join(c + b"|" for c in cells)


ROW_LINE = {
    "all-empty": row_line([b""] * 19),
    "first-and-last": row_line([b"a"] + [b""] * 17 + [b"b"]),
    "no-trailing-bar": b"|".join(b"%d" % k for k in range(1, 20)),
    "east-trail-bar": row_line([gbk("東"), gbk("億元")] + [b""] * 17),
    "lone-lead-at-end": row_line([b"x"] * 18) + b"\xca",
    "campaign": row_line([gbk(c) for c in [
        "2024-03-01", "稻田贷", "https://example.com/p2p", "首投返现", "2024-04-01",
        "10000", "120", "30", "2024-05-01", "50", "2", "200", "2024-05-03", "10",
        "20", "180", "150", "330", "是"]]),
    "twenty-fields": row_line([b"a|b"] + [b"c"] * 18),
}

TEXT_TO_INT = {
    "decimal-point": b"12.5",
    "full-width-digits": gbk("１２"),
    "yuan-suffix": gbk("100元"),
    "letters": b"abc",
    "empty": b"",
    "blanks-and-sign": b" \t\n\v\f\r-42",
    "plus": b"+7",
    "wrap": b"4294967297",
    "int-min": b"-2147483648",
    "ideographic-space": gbk("\u300012"),
    "full-width-minus": gbk("－３"),
    "sign-then-blank": b"- 5",
    "lone-lead": b"12\xa3",
}

CRLF = b"\r\n"


def ini(*lines, end=CRLF):
    return b"".join(line + end for line in lines)


PROFILE = {
    "program-file": ini(b"[" + gbk("数据") + b"]", gbk("总数") + b"=2",
                        b"1=" + row_line([b"2024-01-01", gbk("禾田")] + [b""] * 17),
                        b"2=" + row_line([b""] * 19),
                        gbk("总收入") + b"=120", gbk("支出") + b"=30",
                        gbk("利润") + b"=90", gbk("皮肤") + b"=3"),
    "lf-and-cr": b"[" + gbk("数据") + b"]\n" + gbk("总数") + b"=1\r1=a|\r\nk=v",
    "quotes": ini(b"[" + gbk("数据") + b"]", b"a=\"quoted\"", b"b='single'",
                  b"c=\"unmatched", b"d=  \" inner \"  ", b"e=\"\"v\"\""),
    "duplicates": ini(b"[s]", b"k=1", b"K=2", b"[S]", b"j=3", b"[" + gbk("数据") + b"]",
                      b"k=4"),
    "gbk-names": ini(b"[" + gbk("東") + b"]", gbk("丄") + b"=upper",
                     b"\x81\x61=lower", b"[\x81\x5d]", gbk("億") + b"=pipe-trail"),
    "bad-gbk": ini(b"[" + gbk("数据") + b"]", b"k=abc\xca", b"j\xca=1", b"x=\x80\xff")
    + b"last=\xca",
    "odd-lines": ini(b"top=above", b"", b"   ", b";k=comment", b"#h=hash",
                     b"no equals line", b"  [" + gbk("数据") + b"]  trailing",
                     b"  spaced key  =  spaced value  ", b"=empty-key", b"nul=a\x00b"),
    "empty": b"",
    # Found by fuzz_profile_batch: a key spelled as a UTF-8 byte-order mark
    # written at the very top; a last line without a line end changed and
    # changed back within one batch.
    "mark-key-at-top": b"[]\n\xef\xbb\xbf",
    "changed-and-back-at-end": b"\r\n\r\n[o]=\nk=\xeb\r=\xeb",
}


def skin(records, minor=0):
    body = b"".join(struct.pack("<HH", tag, len(p)) + p for tag, p in records)
    size = 16 + len(body)
    return b"HTSKIN" + bytes([1, minor]) + struct.pack("<II", size, zlib.crc32(body)) + body


def palette(roles):
    return b"".join(bytes([r, 10 * r % 256, 20 * r % 256, 30 * r % 256]) for r in roles)


SKIN = {
    "later-minor": skin([(1, "未来".encode("utf-8")), (9, b"unknown record"),
                         (2, palette(list(range(18)) + [18, 40])),
                         (3, "Tahoma".encode("utf-16-le"))], minor=3),
    "missing-role": skin([(1, b"short"), (2, palette(range(17)))]),
    "header-only": skin([]),
}
REAL_SKINS = ["skin-01.htskin", "skin-15.htskin", "skin-23.htskin"]


def write(target, seeds):
    folder = CORPUS / target
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    write("fuzz_row_line", ROW_LINE)
    write("fuzz_text_to_int", TEXT_TO_INT)
    write("fuzz_profile", PROFILE)
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, str(ROOT / "scripts" / "gen-skins.py"),
                        str(ROOT / "assets" / "skins" / "skins.tsv"), out],
                       check=True, stdout=subprocess.DEVNULL)
        seeds = dict(SKIN)
        for name in REAL_SKINS:
            seeds[name] = (pathlib.Path(out) / name).read_bytes()
        write("fuzz_skin", seeds)


if __name__ == "__main__":
    main()
