#!/usr/bin/env python3
"""Writes the hostile corpus: data files (数据.ini) made to crash, freeze or
flood the program's start-up, one file per case, into OUTPUT.

usage: make-hostile-corpus.py OUTPUT [--scale full|fuzz]

  full  the cases at the sizes that hurt (up to about 16 MB a file), for the
        test of the real program under Wine (tests/e2e/test_hostile_files.py)
        and the benchmarks;
  fuzz  the same cases cut to at most 256 KB each, as seeds of fuzz_startup
        and fuzz_profile (scripts/fuzz.sh).

The files are made, never committed: the same script and seed give the same
bytes. Every case that holds a ledger puts a marker section before it
([hostile-before]) and after it ([hostile-after]), so a test can see that a
close keeps the bytes the program does not own.
"""
import argparse
import pathlib
import random
import sys

SECTION = "数据".encode("gbk")
COUNT = "总数".encode("gbk")
INCOME = "总收入".encode("gbk")
EXPENSE = "支出".encode("gbk")
PROFIT = "利润".encode("gbk")
SKIN = "皮肤".encode("gbk")
CRLF = b"\r\n"

BEFORE = b"[hostile-before]\r\nkeep=bytes before the ledger\r\n"
AFTER = b"[hostile-after]\r\nkeep=bytes after the ledger\r\n"


def line(key, value):
    return key + b"=" + value + CRLF


def row(i):
    cells = [b"2026-01-%02d" % (i % 28 + 1), "稻田".encode("gbk"), b"www.example.com",
             b"", b"", b"1000", b"20", b"5"] + [b""] * 11
    return b"".join(c + b"|" for c in cells)


def ledger(rows=3, totals=(b"1025", b"20", b"25"), extra=b""):
    out = [b"[" + SECTION + b"]" + CRLF, line(COUNT, b"%d" % rows)]
    out += [line(b"%d" % (i + 1), row(i)) for i in range(rows)]
    out += [line(INCOME, totals[0]), line(EXPENSE, totals[1]), line(PROFIT, totals[2]),
            line(SKIN, b"3"), extra]
    return b"".join(out)


def wrapped(body):
    return BEFORE + body + AFTER


def many_sections(n):
    return b"".join(b"[s%d]\r\nk=v\r\n" % i for i in range(n))


def crafted_keys(n, in_order=False):
    """总数 = n and n row keys: k*2^18+j, j < 27, nine digits at most (all on
    27 slots of a table indexed by the low bits of a key's value, the hash
    that nine-digit names once had) or, in_order, 1..n."""
    out = [b"[" + SECTION + b"]" + CRLF, line(COUNT, b"%d" % n)]
    for i in range(n):
        # k < 3,815 keeps every key under 10^9: nine digits at most.
        key = i + 1 if in_order else (i // 27 + 1) * (1 << 18) + i % 27
        out.append(line(b"%d" % key, row(i)))
    return b"".join(out)


def cases(scale):
    full = scale == "full"
    rng = random.Random(14)
    big = lambda full_size, fuzz_size: full_size if full else fuzz_size

    yield "sections-7000", wrapped(many_sections(7000) + ledger())
    if full:
        yield "sections-70000", wrapped(many_sections(70000) + ledger())
    yield "crafted-keys", crafted_keys(big(100000, 1500))
    yield "keys-in-order", crafted_keys(big(100000, 1500), in_order=True)
    yield "total-256k", wrapped(ledger(totals=(b"1", b"2", b"9" * big(256 * 1024, 64 * 1024))))
    long_total = "亿".encode("gbk") * big(128 * 1024, 16 * 1024)
    yield "totals-all-long", wrapped(ledger(totals=(long_total, b"-" + b"8" * big(256 * 1024, 32 * 1024),
                                                    long_total + b"\xC0")))
    # Many keys in one section, none of them rows.
    yield "many-keys", wrapped(ledger() + b"[many]\r\n" +
                               b"".join(line(b"key%d" % i, b"v") for i in range(big(200000, 12000))))
    # Names that compare equal (ASCII case, GBK), repeated keys and sections.
    colliding = [b"[" + SECTION + b"]" + CRLF, line(COUNT, b"2"), line(b"1", row(0)),
                 line(b"01", row(1)), line(b"1", b"x|"), line(b"2", row(1))]
    for i in range(big(20000, 2000)):
        colliding.append(line(b"Key" if i % 2 else b"kEY", b"%d" % i))
        colliding.append(b"[" + SECTION + b"]" + CRLF)
    yield "colliding-keys", wrapped(b"".join(colliding))
    # Long values everywhere: in cells, in keys, in section names.
    cell = b"w" * big(16 * 1024, 2048)
    long_row = b"".join(cell + b"|" for _ in range(19))
    yield "long-values", wrapped(
        b"[" + b"n" * big(64 * 1024, 4096) + b"]\r\n" + line(b"k" * big(64 * 1024, 4096), cell) +
        b"[" + SECTION + b"]\r\n" + line(COUNT, b"20") +
        b"".join(line(b"%d" % (i + 1), long_row) for i in range(20)) + line(PROFIT, cell))
    depth = big(1 << 20, 32 * 1024)
    yield "deep-quotes", wrapped(ledger(totals=(b'"' * depth + b"1" + b'"' * depth,
                                                b"'" * depth + b"2" + b"'" * depth,
                                                b'"\'' * depth)) +
                                 b"[q]\r\n" + line(b'"' * depth, b'"' * (depth + 1)))
    bad = bytes(rng.choice([0x80, 0xFF, 0xA1, 0xFE, 0x81, 0x7F, 0x00]) for _ in range(big(1 << 20, 16384)))
    yield "invalid-gbk", wrapped(b"[" + bad[:200] + b"]\r\n" + line(bad[200:400], bad[400:]) +
                                 ledger(totals=(b"\xC0", b"\xFF\xFF", b"\x81")) + b"\xD6")
    yield "bom-utf8", b"\xEF\xBB\xBF" + wrapped(ledger())
    yield "bom-utf16le", b"\xFF\xFE" + wrapped(ledger()).decode("gbk").encode("utf-16-le")
    # One byte more than whole UTF-16 units: refused for writing, shown read-only.
    yield "bom-utf16le-odd", (b"\xFF\xFE" + wrapped(ledger()).decode("gbk").encode("utf-16-le") +
                              b"\x41")
    yield "bom-utf16be", b"\xFE\xFF" + wrapped(ledger()).decode("gbk").encode("utf-16-be")
    yield "random-bytes", bytes(rng.getrandbits(8) for _ in range(big(4 << 20, 64 * 1024)))
    yield "random-lines", b"".join(
        rng.choice([b"[", b"]", b"=", b"\r\n", b"\n", b"\r", b"\x00", b'"', b";", b" ", b"\t",
                    SECTION, COUNT, b"1", b"|", b"\xD6\xD0", b"\x81"])
        for _ in range(big(1 << 20, 64 * 1024)))
    yield "huge-line", wrapped(ledger() + b"[huge]\r\nk=" + b"h" * big(16 << 20, 200 * 1024) + CRLF)
    yield "huge-line-no-end", wrapped(ledger()) + b"x" * big(16 << 20, 200 * 1024)
    yield "nul-everywhere", wrapped(ledger()).replace(b"=", b"=\x00").replace(b"|", b"|\x00")
    yield "cr-only", wrapped(ledger()).replace(CRLF, b"\r")
    yield "lf-only", wrapped(ledger()).replace(CRLF, b"\n")
    yield "count-huge", wrapped(ledger(rows=2).replace(b"=2\r\n", b"=2147483647\r\n", 1))
    yield "count-negative", wrapped(ledger(rows=2).replace(b"=2\r\n", b"=-5\r\n", 1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("--scale", choices=["full", "fuzz"], default="full")
    args = parser.parse_args()
    args.output.mkdir(parents=True, exist_ok=True)
    for name, data in cases(args.scale):
        if args.scale == "fuzz":
            data = data[:256 * 1024]
        (args.output / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
