#!/usr/bin/env python3
"""Writes the layer tables of README.md and docs/ARCHITECTURE.md from src/layers.txt.

README.md's table is the layer table itself (folder, target, what, may use);
docs/ARCHITECTURE.md's takes its layers and what each may use from it and
keeps its own longer text of what each layer holds. Run it after editing
src/layers.txt; the test layers.include_direction fails while a doc differs.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "layers"))
import layer_table  # noqa: E402


def main():
    layers = layer_table.read_table(ROOT)
    problems = layer_table.table_problems(ROOT, layers)
    if problems:
        print("\n".join(problems))
        return 1
    for doc, (text, generated) in layer_table.docs_as_generated(ROOT, layers).items():
        if text != generated:
            (ROOT / doc).write_text(generated, encoding="utf-8")
            print(f"wrote the layer table of {doc}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
