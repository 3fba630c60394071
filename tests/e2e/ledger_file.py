"""数据.ini as the program writes and reads it, for the end-to-end tests.

`ledger_bytes(rows)` gives the bytes the program writes for a grid of these
rows (each row: the 19 cell texts of columns 1..19) when it saves into a file
that holds nothing else: "[数据]", "总数=N", then the items 1..N, CR LF after
every line, GBK throughout. A file seeded with these bytes stays in this form
when the program saves a grown grid: "总数" is replaced in place and the new
row items are appended at the end of the section.

`read_ledger(data)` parses a data file strictly by the program's rules and
raises `LedgerError` naming the first fault: a line that is neither a
section header nor an item, a missing "总数", a row item 1..总数 that is
missing or does not split into exactly 19 fields.
"""

ROW_FIELDS = 19
SECTION = "数据"
COUNT_KEY = "总数"


DERIVED_COLUMNS = (12, 15, 16, 17, 18)  # what 重新计算 writes in every row


def campaign_row(r):
    """Cells 1..19 of row r of a seeded ledger: the texts name r (so a line
    that mixed two rows shows it), the amounts follow from r, and the derived
    columns already hold what 重新计算 computes from them."""
    invest, reward, cashback, per_head, heads, payout = 1000 + r % 500, r % 50, 5, 30, r % 4, 5
    referral = per_head * heads
    cost = payout * heads
    profit = reward + cashback + referral
    return [
        f"2024-{r % 12 + 1:02d}-{r % 28 + 1:02d}",
        f"站点{r}",
        f"http://site{r}.example.com/act",
        f"新手标{r}東",  # 東 has "|" as its second byte
        f"截止{r}",
        str(invest),
        str(reward),
        str(cashback),
        f"回款{r}",
        str(per_head),
        str(heads),
        str(referral),
        f"发放{r}",
        str(payout),
        str(cost),
        str(profit),
        str(profit - cost),
        str(reward + cashback + invest + referral),
        "是" if r % 3 == 0 else "",
    ]


def campaign_totals(rows):
    """(总收入, 支出, 利润) of these rows (cells 1..19) as 重新计算 forms them."""

    def number(cell):
        return int(cell) if cell.lstrip("-").isdigit() else 0

    income = sum(number(row[18 - 1]) for row in rows)
    expense = sum(number(row[7 - 1]) + number(row[15 - 1]) for row in rows)
    net = sum(number(row[17 - 1]) for row in rows)
    return income, expense, net


class LedgerError(AssertionError):
    """A data file that the program would not load whole."""


def row_line(cells):
    """The stored form of one row: every cell followed by "|"."""
    if len(cells) != ROW_FIELDS:
        raise ValueError(f"a row has {ROW_FIELDS} cells, not {len(cells)}")
    return "".join(cell + "|" for cell in cells)


def ledger_bytes(rows, extra_items=()):
    """The data file of a grid of these rows; extra_items (key, value) follow
    the rows, as the totals or the skin number do once written."""
    lines = [f"[{SECTION}]", f"{COUNT_KEY}={len(rows)}"]
    lines += [f"{r}={row_line(cells)}" for r, cells in enumerate(rows, start=1)]
    lines += [f"{key}={value}" for key, value in extra_items]
    return "".join(line + "\r\n" for line in lines).encode("gbk")


def parse_row_line(value):
    """The fields of a stored row line (bytes), split as the program splits
    them: a "|" ends a field only at a character boundary (a GBK lead byte
    takes the next byte with it, so 東 = 0x96 0x7C is no separator), and the
    text after the last "|" is a field only when it is not empty."""
    fields, start, i = [], 0, 0
    while i < len(value):
        byte = value[i]
        if byte >= 0x80:
            if i + 1 >= len(value):
                break
            i += 2
            continue
        if byte == 0x7C:
            fields.append(value[start:i])
            start = i + 1
        i += 1
    if value[start:]:
        fields.append(value[start:])
    return fields


class Ledger:
    """A parsed data file: `items` of the section 数据 (str key -> bytes
    value, in file order), `count` (总数 as int), `rows` (row number -> list
    of 19 field strings, for every row item that splits into 19 fields)."""

    def __init__(self, items, count, rows):
        self.items, self.count, self.rows = items, count, rows


def read_ledger(data):
    if data is None:
        raise LedgerError("there is no data file")
    if not data.endswith(b"\r\n"):
        raise LedgerError("the data file does not end with a whole line")
    items, section = {}, None
    for number, line in enumerate(data[:-2].split(b"\r\n"), start=1):
        if line.startswith(b"[") and line.endswith(b"]"):
            section = line[1:-1].decode("gbk")
            continue
        key, equals, value = line.partition(b"=")
        if not equals or not key:
            raise LedgerError(f"line {number} is neither a section nor an item: {line[:60]!r}")
        if section != SECTION:
            continue
        key = key.decode("gbk")
        if key in items:
            raise LedgerError(f"line {number}: the item {key} appears twice")
        items[key] = value
    if COUNT_KEY not in items:
        raise LedgerError(f"no {COUNT_KEY} item")
    try:
        count = int(items[COUNT_KEY])
    except ValueError:
        raise LedgerError(f"{COUNT_KEY} is not a number: {items[COUNT_KEY]!r}") from None
    rows = {}
    for key, value in items.items():
        if not key.isdigit():
            continue
        fields = parse_row_line(value)
        if len(fields) == ROW_FIELDS:
            rows[int(key)] = [field.decode("gbk") for field in fields]
        elif int(key) <= count:
            raise LedgerError(f"row {key} splits into {len(fields)} fields: {value[:80]!r}")
    missing = [r for r in range(1, count + 1) if r not in rows]
    if missing:
        raise LedgerError(f"{COUNT_KEY}={count} but row {missing[0]} is missing")
    return Ledger(items, count, rows)
