#!/usr/bin/env python3
"""Fails when a unit includes a higher layer, or a data unit includes a widget.

Arguments: the source folder, the list of units the build wrote (lines of
"kind target path", kind data or ui) and the include folders of Qt Widgets
(separated by ';'). Prints one line per offending include.
"""
import os
import re
import sys

# What each folder may include, the folder itself counted.
PLATFORM = ["platform/os", "platform/db", "platform/seam", "platform/report", "platform/devices", "platform/ui"]
ALLOWED = {
    "platform/os": PLATFORM[:1],
    "platform/db": PLATFORM[:2],
    "platform/seam": PLATFORM[:3],
    "platform/report": PLATFORM[:2] + ["platform/report"],
    "platform/devices": PLATFORM[:1] + ["platform/devices"],
    "platform/ui": PLATFORM,
    "database": PLATFORM[:3] + ["database", "foundation"],
    "foundation": PLATFORM + ["database", "foundation"],
    "booking": PLATFORM + ["database", "foundation", "booking"],
    "reports": PLATFORM + ["database", "foundation", "booking", "reports"],
    "devices": PLATFORM + ["database", "foundation", "booking", "reports", "devices"],
    "custody": PLATFORM + ["database", "foundation", "booking", "reports", "devices", "custody"],
    "legal": PLATFORM + ["database", "foundation", "booking", "reports", "devices", "custody", "legal"],
    "visitation": PLATFORM + ["database", "foundation", "booking", "reports", "devices", "custody", "legal", "visitation"],
    "recordview": PLATFORM
    + ["database", "foundation", "booking", "reports", "devices", "custody", "legal", "visitation", "recordview"],
    "plugins": PLATFORM + ["foundation", "booking", "reports", "plugins"],
    "app": PLATFORM
    + ["database", "foundation", "booking", "reports", "devices", "custody", "legal", "visitation", "recordview", "app"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def widget_headers(include_dirs):
    names = set()
    for d in include_dirs.split(";"):
        d = d.strip()
        if os.path.basename(d.rstrip("/")) == "QtWidgets" and os.path.isdir(d):
            names.update(os.listdir(d))
    if not names:
        sys.exit("layering: no QtWidgets include folder among: " + include_dirs)
    return names


def main():
    root, unit_list, include_dirs = sys.argv[1:4]
    widgets = widget_headers(include_dirs)
    units = {}
    with open(unit_list) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3:
                units[fields[2]] = (fields[0], fields[1])

    faults = []
    for path, (kind, target) in sorted(units.items()):
        own = layer_of(path)
        if own not in ALLOWED:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, text in enumerate(f, 1):
                m = INCLUDE.match(text)
                if not m:
                    continue
                bracket, name = m.groups()
                where = f"{path}:{number}: {target} ({kind}) includes {name}"
                if bracket == "<":
                    if kind == "data" and (name.startswith("QtWidgets/") or name in widgets):
                        faults.append(f"{where}: a widget header in a data unit")
                    continue
                if "/" not in name:
                    continue
                other = layer_of(name)
                if other not in ALLOWED:
                    continue
                if other not in ALLOWED[own]:
                    faults.append(f"{where}: {other} is above {own}")
                elif kind == "data" and units.get(name, ("data",))[0] == "ui":
                    faults.append(f"{where}: a window or frame unit in a data unit")

    for fault in faults:
        print(fault)
    print(f"layering: {len(units)} units read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
