#!/usr/bin/env python3
"""Checks that everything in src/ runs down the layers of src/layers.txt.

Each file under src/ belongs to the row of the longest folder that holds it;
it may use its own layer and the layers its row lists, nothing else. Checked:
  - the table itself (kinds, each used layer a row above, folders exist);
  - every include of a project header, in "" or in <>;
  - every hetian_module(), target_link_libraries(), add_dependencies() and
    link_libraries() of the CMake files (src/, tests/, bench/, cmake/) that
    names a target of src/ as the one that links or depends;
  - with --graph PRESET: the dependency graph CMake computes for that
    preset's tree (configured afresh in a temporary folder; the graph of
    cmake --graphviz, with custom targets, and the folder of each target from
    the CMake File API): every link and dependency of a target defined in
    src/, executables and custom targets too;
  - that README.md and docs/ARCHITECTURE.md quote the table (written by
    scripts/gen-layer-docs.py).

Usage: check_layers.py <repository root> [--graph PRESET] [--graph-only] [--cmake CMAKE]
Exit status 1, with a list of what runs against the layers, on any fault.
"""
import argparse
import difflib
import json
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import layer_table  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CALL = re.compile(r"\b(hetian_module|target_link_libraries|add_dependencies|link_libraries)\s*\(([^)]*)\)",
                  re.S)
DEFINITION = re.compile(r"\b(add_library|add_executable|add_custom_target)\s*\(\s*([\w.+-]+)")
NAME = re.compile(r"[\w.+-]+(?:::[\w.+-]+)*")


class Layers:
    """The table, and what each layer may use."""

    def __init__(self, rows):
        self.rows = rows
        self.by_folder = {row.folder: row for row in rows}
        self.by_target = {row.target: row for row in rows}

    def of(self, relative):
        return layer_table.layer_of(self.rows, relative)

    def allows(self, own, other):
        return other == own or other in self.by_folder[own].uses


def check_includes(root, layers):
    src = root / "src"
    top_folders = {path.name for path in src.iterdir() if path.is_dir()}
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".rc") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        own = layers.of(relative)
        if own is None:
            problems.append(f"src/{relative}: in no layer")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, target = match.groups()
            # In <> only a header of the project's own folders is looked at:
            # the system's headers are not in a layer.
            if bracket == "<" and target.split("/")[0] not in top_folders:
                continue
            shown = f'"{target}"' if bracket == '"' else f"<{target}>"
            target_layer = layers.of(target)
            if target_layer is None:
                problems.append(f"src/{relative}:{number}: includes {shown}, which is in no layer")
            elif not layers.allows(own, target_layer):
                problems.append(f"src/{relative}:{number}: {own} includes {shown} of {target_layer}")
    return problems


def cmake_files(root):
    files = []
    for folder in ("src", "tests", "bench", "cmake"):
        for path in sorted((root / folder).rglob("*")):
            if path.is_file() and (path.name == "CMakeLists.txt" or path.suffix == ".cmake"):
                files.append(path)
    return files


def without_comments(text):
    # Keeps the line breaks, so that offsets still give line numbers.
    return re.sub(r"#[^\n]*", "", text)


def defined_targets(root, files):
    """{target: folder relative to the root} of every target a CMake file
    defines by name."""
    targets = {}
    for path in files:
        folder = path.parent.relative_to(root).as_posix()
        for match in DEFINITION.finditer(without_comments(path.read_text(encoding="utf-8"))):
            targets.setdefault(match.group(2), folder)
    return targets


def check_cmake_texts(root, layers):
    """The links and dependencies that the CMake files name."""
    files = cmake_files(root)
    defined = defined_targets(root, files)
    # The layer of each target of src/, and the folder of every other target.
    folders = dict(defined)
    for row in layers.rows:
        folders[row.target] = f"src/{row.folder}"

    def layer_of_target(name):
        folder = folders.get(name)
        if folder is None or not (folder == "src" or folder.startswith("src/")):
            return None
        return layers.of(folder[len("src/"):])

    problems = []
    for path in files:
        relative = path.relative_to(root).as_posix()
        folder = path.parent.relative_to(root).as_posix()
        text = without_comments(path.read_text(encoding="utf-8"))
        for match in CALL.finditer(text):
            command, arguments = match.groups()
            where = f"{relative}:{text.count(chr(10), 0, match.start()) + 1}"
            words = arguments.split()
            if command == "hetian_module":
                problems += module_problems(layers, where, folder, words)
                continue
            if command == "link_libraries":
                # Links every later target of the folder.
                owner, named = None, words
                own = layers.of(folder[len("src/"):]) if folder.startswith("src/") else None
            else:
                if not words or "$" in words[0]:
                    continue  # a function's body: its callers are in the graph check
                owner, named = words[0], words[1:]
                own = layer_of_target(owner)
            if own is None:
                continue  # tests and benchmarks may link any layer
            subject = owner or f"every target of {folder}"
            for word in named:
                for name in NAME.findall(word):
                    if name not in folders:
                        continue  # a system library or a keyword
                    other = layer_of_target(name)
                    if other is None:
                        problems.append(f"{where}: {subject} ({own}) {verb(command)} {name}, "
                                        f"which is not of src/ but of {folders[name]}")
                    elif not layers.allows(own, other):
                        problems.append(f"{where}: {subject} ({own}) {verb(command)} {name} of {other}")
    return problems


def verb(command):
    return "depends on" if command == "add_dependencies" else "links"


def module_problems(layers, where, folder, words):
    if not words or "$" in words[0]:
        return []  # the definition of hetian_module itself
    target = words[0]
    own = layers.of(folder[len("src/"):]) if folder.startswith("src/") else None
    if own is None:
        return [f"{where}: hetian_module({target}) outside the layers of src/"]
    row = layers.by_folder[own]
    problems = []
    if folder != f"src/{own}" or row.target != target or row.kind != "library":
        problems.append(f"{where}: hetian_module({target}) in src/{own}, whose row names the "
                        f"{row.kind} {row.target} in src/{row.folder}")
    if "DEPS" in words:
        problems.append(f"{where}: hetian_module({target}) names DEPS; its row of "
                        f"{layer_table.TABLE} says what it links")
    return problems


GRAPHVIZ_OPTIONS = """\
set(GRAPHVIZ_CUSTOM_TARGETS TRUE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
"""
NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"\\]+)')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')


def configure_graph(root, preset, cmake, work):
    """(edges as (from, to) target names, {target: folder relative to root})
    of the tree of <preset>, configured afresh in <work>."""
    build = work / "build"
    query = build / ".cmake" / "api" / "v1" / "query"
    query.mkdir(parents=True)
    (query / "codemodel-v2").write_text("")
    (build / "CMakeGraphVizOptions.cmake").write_text(GRAPHVIZ_OPTIONS)
    dot = work / "graph.dot"
    run = subprocess.run([cmake, "-S", str(root), "--preset", preset, "-B", str(build),
                          f"--graphviz={dot}"], cwd=root, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"configuring the {preset} tree failed:\n{run.stderr}")
    labels, edges = {}, []
    for line in dot.read_text(encoding="utf-8").splitlines():
        node = NODE.match(line)
        if node:
            labels[node.group(1)] = node.group(2).split("\\n")[0]
            continue
        edge = EDGE.match(line)
        if edge:
            edges.append(edge.groups())
    edges = [(labels[a], labels[b]) for a, b in edges if a in labels and b in labels]

    reply = build / ".cmake" / "api" / "v1" / "reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    model = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    folders = {}
    for target in model["configurations"][0]["targets"]:
        data = json.loads((reply / target["jsonFile"]).read_text())
        # Relative to the root, or absolute for a folder outside it.
        folders[data["name"]] = pathlib.Path(data["paths"]["source"]).as_posix()
    return edges, folders, set(labels.values())


def check_graph(root, layers, preset, cmake):
    with tempfile.TemporaryDirectory(prefix="hetian-layers-") as work:
        try:
            edges, folders, nodes = configure_graph(root, preset, cmake, pathlib.Path(work))
        except RuntimeError as error:
            return [str(error)]
    # The File API leaves out interface libraries that build nothing; their
    # folders are the table's or the CMake files'.
    for target, folder in defined_targets(root, cmake_files(root)).items():
        folders.setdefault(target, folder)
    for row in layers.rows:
        folders.setdefault(row.target, f"src/{row.folder}")

    def layer_of_target(name):
        folder = folders[name]
        return layers.of(folder[len("src/"):]) if folder.startswith("src/") else None

    problems = []
    for row in layers.rows:
        if row.target in nodes and folders[row.target] != f"src/{row.folder}":
            problems.append(f"{preset} graph: {row.target}, the target of {row.folder}, "
                            f"is made in {folders[row.target]}")
        elif row.target not in nodes and preset == "win32":
            problems.append(f"{preset} graph: no target {row.target}, the target of {row.folder}")
    for name, folder in sorted(folders.items()):
        if name in nodes and folder.startswith("src") and layer_of_target(name) is None:
            problems.append(f"{preset} graph: {name} is made in {folder}, which is in no layer")
    for source, target in edges:
        if source not in folders or not folders[source].startswith("src/"):
            continue  # tests and benchmarks may use any layer
        own = layer_of_target(source)
        if own is None or target not in folders:
            continue  # a system library
        other = layer_of_target(target)
        if other is None:
            problems.append(f"{preset} graph: {source} ({own}) depends on {target}, "
                            f"which is not of src/ but of {folders[target]}")
        elif not layers.allows(own, other):
            problems.append(f"{preset} graph: {source} ({own}) depends on {target} of {other}")
    return problems


def check_docs(root, layers):
    problems = []
    for doc, (text, generated) in layer_table.docs_as_generated(root, layers.rows).items():
        if text != generated:
            diff = difflib.unified_diff(text.splitlines(), generated.splitlines(), f"{doc} (as it is)",
                                        f"as {layer_table.TABLE} has it", n=0, lineterm="")
            problems.append(f"{doc}: its layer table differs from {layer_table.TABLE}; "
                            "run scripts/gen-layer-docs.py\n  " + "\n  ".join(list(diff)[:12]))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", type=pathlib.Path)
    parser.add_argument("--graph", metavar="PRESET", help="also check the graph of this preset's tree")
    parser.add_argument("--graph-only", action="store_true", help="check only the graph")
    parser.add_argument("--cmake", default="cmake", help="the cmake to configure the graph with")
    options = parser.parse_args()
    root = options.root.resolve()

    try:
        layers = Layers(layer_table.read_table(root))
        problems = layer_table.table_problems(root, layers.rows)
        table_read = not problems
        if table_read and not options.graph_only:
            problems += check_includes(root, layers) + check_cmake_texts(root, layers)
            problems += check_docs(root, layers)
    except layer_table.TableError as error:
        problems, table_read = [str(error)], False
    if options.graph and table_read:
        problems += check_graph(root, layers, options.graph, options.cmake)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} fault(s) against the layers of {layer_table.TABLE}")
        return 1
    checked = "the graph of the " + options.graph + " tree" if options.graph else "no build graph"
    print(f"everything runs down the layers of {layer_table.TABLE} ({checked} included)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
