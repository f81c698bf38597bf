#!/usr/bin/env python3
"""Refuses an include that points up a layer: every file under SOURCE_DIR/<folder> may include only
the folders its row below allows. Prints each refused include and exits 1 when there is one.

With --all-refused, exits 0 only when every file under the directory has an include refused: the
fixture tree of arrows that must not come back."""
import pathlib
import re
import sys

ENGINE = ["core", "parameters", "lab", "rooms", "state", "sound"]
# What the views read: the shared records, the parameters, the laboratory and the rooms.
RECORDS = ["core", "parameters", "lab", "rooms"]

ALLOWED = {
    **{folder: ENGINE[: i + 1] for i, folder in enumerate(ENGINE)},
    "processor": ENGINE + ["processor"],
    "ui": RECORDS + ["ui"],
    "views": RECORDS + ["ui", "views"],
    "experiment_view": RECORDS + ["ui", "experiment_view"],
    "editor": ENGINE + ["processor", "ui", "views", "experiment_view", "editor"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/', re.MULTILINE)


def refused(source_dir):
    root = pathlib.Path(source_dir)
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(root).parts[0]
        allowed = ALLOWED.get(folder)
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if allowed is None or included not in allowed:
                yield f"{path.relative_to(root)}: includes {included}/ ({folder} may include {', '.join(allowed or [])})"


def main():
    if sys.argv[1] == "--all-refused":
        root = pathlib.Path(sys.argv[2])
        named = {line.split(":")[0] for line in refused(root)}
        files = {str(p.relative_to(root)) for p in root.rglob("*") if p.is_file()}
        for missed in sorted(files - named):
            print(f"{missed}: not refused")
        return 1 if files - named else 0
    found = list(refused(sys.argv[1]))
    for line in found:
        print(line)
    if not found:
        print("every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
