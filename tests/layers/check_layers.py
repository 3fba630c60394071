#!/usr/bin/env python3
"""Checks that every include of the program's sources runs down the layers.

Each file under src/ belongs to the layer of the longest folder below that
matches its path; it may include its own layer's headers and those of the
layers that LAYERS lists for it, nothing else (system headers, in <>, are
not looked at). The CMake libraries are checked the same way: the DEPS of
each hetian_module() name only libraries of allowed layers.

Usage: check_layers.py <src folder>   (exit status 1 and a list of the
offending lines when an include or a dependency runs upward or sideways).
"""
import pathlib
import re
import sys

# layer -> the layers below it that it may use. README.md shows the same
# table; keep the two alike.
LAYERS = {
    "core": [],
    "store/files": ["core"],
    "store/datafile": ["store/files", "core"],
    "store/loadsave": ["store/datafile", "store/files", "core"],
    "store/csv": ["core"],
    "store/backups": ["store/loadsave", "store/datafile", "store/files", "core"],
    "store/layout": ["store/datafile", "core"],
    "calc": ["core"],
    "ports": ["core"],
    "editor": ["ports", "core"],
    "skin/format": [],
    "skin/engine": ["skin/format", "core"],
    "skin": ["skin/format", "store/datafile", "store/files", "core"],
    "ledger": ["editor", "skin", "calc", "store/layout", "store/backups", "store/csv", "store/loadsave", "store/datafile", "store/files", "ports", "core"],
    "win32": ["ledger", "editor", "skin", "calc", "store/layout", "store/backups", "store/csv", "store/loadsave", "store/datafile", "store/files",
              "ports", "core"],
}

# CMake library -> its layer.
LIBRARIES = {
    "hetian_core": "core",
    "hetian_store_files": "store/files",
    "hetian_store_datafile": "store/datafile",
    "hetian_store_loadsave": "store/loadsave",
    "hetian_store_csv": "store/csv",
    "hetian_store_backups": "store/backups",
    "hetian_store_layout": "store/layout",
    "hetian_calc": "calc",
    "hetian_ports": "ports",
    "hetian_editor": "editor",
    "hetian_skin_format": "skin/format",
    "hetian_skin": "skin",
    "hetian_ledger": "ledger",
    "hetian_shell": "win32",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
MODULE = re.compile(r"hetian_module\(\s*(\w+)([^)]*)\)", re.S)


def layer_of(relative: str):
    """The layer a path below src/ belongs to, or None."""
    best = None
    for layer in LAYERS:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def check_includes(src: pathlib.Path):
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".rc") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        own = layer_of(relative)
        if own is None:
            problems.append(f"{relative}: in no layer")
            continue
        allowed = {own, *LAYERS[own]}
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            target_layer = layer_of(target)
            if target_layer is None:
                problems.append(f"{relative}:{number}: includes \"{target}\", which is in no layer")
            elif target_layer not in allowed:
                problems.append(
                    f"{relative}:{number}: {own} includes \"{target}\" of {target_layer}")
    return problems


def check_libraries(src: pathlib.Path):
    problems = []
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        relative = cmake.parent.relative_to(src).as_posix()
        for match in MODULE.finditer(cmake.read_text(encoding="utf-8")):
            target, rest = match.group(1), match.group(2)
            own = LIBRARIES.get(target)
            if own is None:
                problems.append(f"{relative}/CMakeLists.txt: library {target} has no layer")
                continue
            if layer_of(relative) != own:
                problems.append(f"{relative}/CMakeLists.txt: {target} is not in its folder {own}")
            words = rest.split()
            deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            for dep in deps:
                if dep in ("EXCLUDE",):
                    break
                dep_layer = LIBRARIES.get(dep)
                if dep_layer is None or dep_layer not in LAYERS[own]:
                    problems.append(f"{relative}/CMakeLists.txt: {target} links {dep}")
    return problems


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src").resolve()
    problems = check_includes(src) + check_libraries(src)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) or dependencies against the layers")
        return 1
    print("every include and library dependency runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
