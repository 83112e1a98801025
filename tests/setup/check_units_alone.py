#!/usr/bin/env python3
"""Fails when a unit does not compile on its own.

A unit must include every header it uses. A build with unity batches or
precompiled headers hides one that does not: a unit sees what the units before
it in its batch included, and every header of the precompiled set. A build
that compiles each unit alone (a compiler launcher such as ccache turns both
off) then fails on it.

This compiles units as such a build would (the target's own flags, without the
precompiled header, syntax only), in parallel. Checking every unit costs about
as much as the build, so by default it checks the units that changed since the
commit in tests/setup/units-alone.base, the last one whose every unit was
checked: a unit whose file changed, or that includes (directly or through
headers of ours) a header of ours that changed. Uncommitted changes count.

    check_units_alone.py SOURCE BUILD            the changed units
    check_units_alone.py SOURCE BUILD --all      every unit
    check_units_alone.py SOURCE BUILD --all --record
                                                 every unit, then the base
                                                 file names HEAD (commit it)

Where git or the base commit is missing (an export, a shallow clone), every
unit is checked. PARLANE_JOBS sets how many compiles run at once.
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

BASE_FILE = os.path.join("tests", "setup", "units-alone.base")
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def git(source, *args):
    return subprocess.run(["git", "-C", source, *args], capture_output=True, text=True)


def alone_command(command):
    """The compile command of a unit compiled alone: no precompiled header, no object."""
    args = shlex.split(command)
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-include"):
            skip = True
            continue
        if a in ("-Winvalid-pch",) or a.startswith("-fpch"):
            continue
        out.append(a)
    # A compiler launcher (ccache) is not needed for a syntax check.
    if out and os.path.basename(out[0]) in ("ccache", "sccache"):
        out = out[1:]
    return out + ["-fsyntax-only"]


def units_of(build):
    """Every unit with the command that compiles it alone and its working folder.

    A unity batch names its units by #include; a unit of its own is its entry.
    Units the build already compiles alone without a precompiled header need no
    second compile and are left out."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    units = {}
    for e in entries:
        path = e["file"]
        command = e.get("command") or " ".join(shlex.quote(a) for a in e["arguments"])
        if "/Unity/unity_" in path:
            with open(path) as f:
                batch = re.findall(r'#include "([^"]+)"', f.read())
        elif path.endswith(SOURCE_SUFFIXES):
            if "-include " not in command:
                continue
            batch = [path]
        else:
            continue
        for unit in batch:
            unit = os.path.realpath(os.path.join(e["directory"], unit))
            # What the build generates (moc's output) is not ours to mend.
            if unit.startswith(build + os.sep):
                continue
            units[unit] = (e["directory"], alone_command(command) + [unit])
    return units


def changed_files(source):
    """Files of ours changed since the base commit, or None when every unit must be checked."""
    try:
        with open(os.path.join(source, BASE_FILE)) as f:
            base = f.read().split()[0]
    except (OSError, IndexError):
        return None
    if git(source, "cat-file", "-e", base + "^{commit}").returncode != 0:
        return None
    diff = git(source, "diff", "--name-only", base, "--")
    if diff.returncode != 0:
        return None
    untracked = git(source, "ls-files", "--others", "--exclude-standard")
    names = diff.stdout.split() + untracked.stdout.split()
    return {os.path.realpath(os.path.join(source, n)) for n in names}, base


def includes_changed(unit, source, changed, memo):
    """Whether the unit, or a header of ours it includes (all the way down), changed."""
    seen, todo = set(), [unit]
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        if path in changed:
            return True
        if path not in memo:
            try:
                with open(path, errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            found = []
            for name in INCLUDE.findall(text):
                for folder in (source, os.path.dirname(path)):
                    candidate = os.path.realpath(os.path.join(folder, name))
                    if os.path.isfile(candidate):
                        found.append(candidate)
                        break
            memo[path] = found
        todo.extend(memo[path])
    return False


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    flags = {a for a in sys.argv[1:] if a.startswith("--")}
    source, build = os.path.realpath(args[0]), os.path.realpath(args[1])
    units = units_of(build)
    if not units:
        print("The build compiles every unit alone without a precompiled header: nothing more to check.")
        return 0

    chosen = sorted(units)
    if "--all" not in flags:
        found = changed_files(source)
        if found is None:
            print("No base commit to compare with: every unit is checked.")
        else:
            changed, base = found
            memo = {}
            chosen = [u for u in chosen if includes_changed(u, source, changed, memo)]
            print(f"{len(chosen)} of {len(units)} units changed since {base[:12]}, or include a header that did.")

    jobs = int(os.environ.get("PARLANE_JOBS") or os.cpu_count() or 2)

    def compile_alone(unit):
        folder, command = units[unit]
        done = subprocess.run(command, cwd=folder, capture_output=True, text=True)
        return unit, done.returncode, done.stderr

    failed = 0
    with ThreadPoolExecutor(max(1, jobs)) as pool:
        for unit, code, errors in pool.map(compile_alone, chosen):
            if code != 0:
                failed += 1
                print(f"{os.path.relpath(unit, source)} does not compile alone:\n{errors}")
    if failed:
        print(f"{failed} unit(s) lean on headers that only their unity batch or the precompiled header included:"
              " include what they use.")
        return 1
    print(f"{len(chosen)} unit(s) compile alone.")
    if "--record" in flags and "--all" in flags:
        if git(source, "status", "--porcelain", "--untracked-files=no").stdout.strip():
            print("Not recorded: the work tree has uncommitted changes, and the base must name what was checked.")
            return 1
        head = git(source, "rev-parse", "HEAD").stdout.strip()
        with open(os.path.join(source, BASE_FILE), "w") as f:
            f.write(head + "\n")
        print(f"{BASE_FILE} now names {head[:12]}: commit it.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
