#!/usr/bin/env python3
"""Copies icons of the Phosphor icon set into src/platform/icons/svg/<weight>/<name>.svg.

Usage:
  npm pack @phosphor-icons/core && tar xzf phosphor-icons-core-*.tgz
  scripts/import-icons.py path/to/package [name ...]

Without names, every name in src/platform/icons/icon-names.txt is imported; names given on the
command line are imported and added to that list. The package's LICENSE is copied beside the SVGs.
"""
import pathlib
import shutil
import sys

WEIGHTS = ("regular", "duotone", "fill", "bold")
ICONS_DIR = pathlib.Path(__file__).resolve().parent.parent / "src" / "platform" / "icons"
NAMES_FILE = ICONS_DIR / "icon-names.txt"


def read_names():
    lines = NAMES_FILE.read_text().splitlines()
    return [line.strip() for line in lines if line.strip() and not line.startswith("#")]


def write_names(names):
    header = [line for line in NAMES_FILE.read_text().splitlines() if line.startswith("#")]
    NAMES_FILE.write_text("\n".join(header + sorted(set(names))) + "\n")


def artwork(package, weight, name):
    # The package names regular artwork "<name>.svg" and the others "<name>-<weight>.svg".
    file_name = f"{name}.svg" if weight == "regular" else f"{name}-{weight}.svg"
    return package / "assets" / weight / file_name


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    package = pathlib.Path(argv[1])
    if not (package / "assets" / "regular").is_dir():
        print(f"{package} is not an unpacked @phosphor-icons/core package", file=sys.stderr)
        return 1
    requested = argv[2:]
    names = requested or read_names()
    missing = [n for n in names for w in WEIGHTS if not artwork(package, w, n).is_file()]
    if missing:
        print("not in the package: " + " ".join(sorted(set(missing))), file=sys.stderr)
        return 1
    for weight in WEIGHTS:
        target = ICONS_DIR / "svg" / weight
        target.mkdir(parents=True, exist_ok=True)
        for name in names:
            shutil.copyfile(artwork(package, weight, name), target / f"{name}.svg")
    shutil.copyfile(package / "LICENSE", ICONS_DIR / "svg" / "LICENSE")
    if requested:
        write_names(read_names() + requested)
    print(f"imported {len(names)} icons in {len(WEIGHTS)} weights")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
