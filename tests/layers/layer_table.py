"""Reads the layer table, src/layers.txt, and writes the two doc tables that quote it.

Shared by tests/layers/check_layers.py (which checks against the table, and
that the docs quote it) and scripts/gen-layer-docs.py (which writes the docs).
"""
import dataclasses
import pathlib
import re

TABLE = pathlib.Path("src") / "layers.txt"
KINDS = ("library", "dll", "files")


@dataclasses.dataclass
class Layer:
    folder: str  # below src/, e.g. "store/files"
    target: str  # its CMake target
    kind: str  # one of KINDS
    uses: list  # folders it may use, as the row lists them
    what: str  # what it holds, as README.md shows it
    line: int  # its line in the table


class TableError(Exception):
    pass


def read_table(root: pathlib.Path):
    """The rows of src/layers.txt, lowest first; TableError on a malformed row."""
    layers = []
    path = root / TABLE
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = [field.strip() for field in line.split("|", 4)]
        if len(fields) != 5 or not all(fields[:4]):
            raise TableError(f"{TABLE}:{number}: not a row of five fields: {line}")
        folder, target, kind, uses, what = fields
        used = [] if uses == "-" else [use.strip() for use in uses.split(",")]
        layers.append(Layer(folder, target, kind, used, what, number))
    return layers


def table_problems(root: pathlib.Path, layers):
    """What is wrong with the table itself: unknown kinds, a use of no row
    above, a folder that does not exist, a folder or target named twice."""
    problems = []
    above = set()
    targets = set()
    for layer in layers:
        where = f"{TABLE}:{layer.line}: {layer.folder}"
        if layer.kind not in KINDS:
            problems.append(f"{where}: unknown kind '{layer.kind}' (one of {', '.join(KINDS)})")
        if not (root / "src" / layer.folder).is_dir():
            problems.append(f"{where}: no such folder src/{layer.folder}")
        if layer.folder in above:
            problems.append(f"{where}: a second row of the folder")
        if layer.target in targets:
            problems.append(f"{where}: {layer.target} is the target of another row")
        for use in layer.uses:
            if use not in above:
                problems.append(f"{where}: may use '{use}', which is no row above it")
        if len(set(layer.uses)) != len(layer.uses):
            problems.append(f"{where}: names a layer twice")
        above.add(layer.folder)
        targets.add(layer.target)
    return problems


def layer_of(layers, relative: str):
    """The folder of the row a path below src/ belongs to (the longest row
    folder that holds it), or None."""
    best = None
    for layer in layers:
        if relative == layer.folder or relative.startswith(layer.folder + "/"):
            if best is None or len(layer.folder) > len(best):
                best = layer.folder
    return best


# The doc tables stand between these two lines.
BEGIN = "<!-- The layer table: scripts/gen-layer-docs.py writes it from src/layers.txt. -->"
END = "<!-- End of the layer table. -->"

README = pathlib.Path("README.md")
ARCHITECTURE = pathlib.Path("docs") / "ARCHITECTURE.md"


def _uses_text(layer):
    return ", ".join(layer.uses) if layer.uses else "nothing"


def _target_text(layer):
    note = {"library": "", "dll": " (DLL)", "files": " (files)"}[layer.kind]
    return f"`{layer.target}`{note}"


def _between_markers(text: str, name):
    """(before, table lines, after) of a doc; TableError without the markers."""
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        raise TableError(f"{name}: no layer table between the lines\n  {BEGIN}\n  {END}")
    body_start = start + len(BEGIN) + 1
    return text[:body_start], text[body_start:end], text[end:]


def readme_table(layers):
    """README.md's table: for a newcomer, every column from the layer table."""
    lines = ["| Folder | Target | What | May use |", "|---|---|---|---|"]
    for layer in layers:
        lines.append(f"| `src/{layer.folder}/` | {_target_text(layer)} | {layer.what} "
                     f"| {_uses_text(layer)} |")
    return "\n".join(lines) + "\n"


ROW = re.compile(r"^\| `([^`]+)/` \| (.*) \| ([^|]*) \|$")


def architecture_table(layers, current: str):
    """docs/ARCHITECTURE.md's table: layer and may-use from the layer table,
    and for each layer the 'Holds' text the doc has now (the table's short
    text for a layer the doc does not have yet)."""
    holds = {}
    for line in current.splitlines():
        match = ROW.match(line)
        if match:
            holds[match.group(1)] = match.group(2)
    lines = ["| Layer | Holds | May use |", "|---|---|---|"]
    for layer in layers:
        lines.append(f"| `{layer.folder}/` | {holds.get(layer.folder, layer.what)} "
                     f"| {_uses_text(layer)} |")
    return "\n".join(lines) + "\n"


def docs_as_generated(root: pathlib.Path, layers):
    """{doc path: (the text it has, the text it should have)}."""
    result = {}
    for doc, render in ((README, lambda current: readme_table(layers)),
                        (ARCHITECTURE, lambda current: architecture_table(layers, current))):
        text = (root / doc).read_text(encoding="utf-8")
        before, current, after = _between_markers(text, doc)
        result[doc] = (text, before + render(current) + after)
    return result
