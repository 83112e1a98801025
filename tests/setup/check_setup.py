#!/usr/bin/env python3
"""Fails when the build or the tests need a Debian package that scripts/setup does not install.

A machine that has built before holds packages that a fresh one lacks, so a
green run there can hide a missing install step. This takes every system
header the compiles read (ninja's dependency log), every system library the
links name (build.ninja) and every program the tests and scripts start, finds
the Debian package that owns each, and fails, naming the package and a file
that needs it, unless scripts/setup installs that package, or a package whose
dependencies (followed all the way down, as apt installs them without
recommends) include it, or it is part of Debian's required base.

Arguments: the source folder, the build folder, the ninja program and the C++
compiler (to find the file a -lNAME link flag names, as the linker would).
"""
import glob
import os
import re
import shutil
import subprocess
import sys
from collections import defaultdict

# Programs that cannot be found by reading the call sites, each with why it is
# needed. "machine" marks one the machine must have before scripts/setup can
# run at all (it cannot install them itself); the rest must be covered.
EXTRA_PROGRAMS = {
    "initdb": "scripts/test and the Session tests run the PostgreSQL server from its version's folder",
    "pg_ctl": "scripts/test and the Session tests run the PostgreSQL server from its version's folder",
    "postgres": "scripts/test runs the PostgreSQL server from its version's folder",
    "runuser": "the Session tests run the server's programs as the postgres user when run as root",
    "ninja": "scripts/build builds with the Ninja generator",
    "xauth": "xvfb-run writes the virtual screen's key with it (xvfb only recommends it)",
    "import": "the screenshot command that scripts/run prints",
}
MACHINE_PROGRAMS = {
    "sudo": "asks for the password that the package installs need",
    "apt-get": "installs the packages",
    "dpkg-query": "tells which packages are missing",
}
# Folders where programs live that are started by absolute path.
PROGRAM_FOLDERS = ["/usr/lib/postgresql/*/bin"]

# Call sites that start a program named by a literal, in C++ and in the
# Python that tests run.
CALL_SITES = [
    re.compile(r'\.start\(\s*QStringLiteral\("([^"/]+)"\)'),
    re.compile(r'(?:setProgram|startDetached|QProcess::execute|findExecutable)\(\s*QStringLiteral\("([^"/]+)"\)'),
    re.compile(r'subprocess\.\w+\(\s*\[\s*"([^"/]+)"'),
]
# Words that leave the next word in a command's place, and builtins whose
# arguments are no commands although they start with one.
SCRIPT_LEADERS = {"then", "do", "else", "elif", "if", "while", "until", "!", "exec", "time", "command", "{", "env",
                  "nohup"}
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z_0-9]*(\[[^]]*\])?\+?=")
FUNCTION = re.compile(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z_0-9-]*)\s*\(\)", re.M)


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def fail_to_run(message):
    print("setup_coverage: " + message)
    sys.exit(2)


def setup_packages(root):
    text = open(os.path.join(root, "scripts", "setup"), encoding="utf-8").read()
    m = re.search(r"^packages=\((.*?)\n\)", text, re.S | re.M)
    if not m:
        fail_to_run("no packages=( ... ) list in scripts/setup")
    return set(re.sub(r"#.*", "", m.group(1)).split())


def dependency_graph(packages):
    """Each package apt would reach from these, with its groups of alternatives.

    A group is the list of packages that satisfy one dependency; a virtual
    package stands for its providers."""
    out = run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
               "--no-breaks", "--no-replaces", "--no-enhances", *sorted(packages)])
    graph = defaultdict(list)
    current = None
    group = []
    virtual = None
    for line in out.stdout.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            current = line.strip().split(":")[0]
            graph.setdefault(current, [])
            group, virtual = [], None
            continue
        stripped = line.strip()
        if line.startswith("    ") and virtual is not None:
            # A provider of the virtual package just named.
            virtual.append(stripped.split(":")[0])
            continue
        m = re.match(r"^\s*(\|)?(PreDepends|Depends): (.*)$", line)
        if not m or current is None:
            continue
        name = m.group(3).strip()
        if name.startswith("<"):
            virtual = []
            group.append(virtual)
        else:
            virtual = None
            group.append(name.split(":")[0])
        if not m.group(1):  # the last alternative of its group
            graph[current].append(group)
            group = []
    return graph


def closure(packages, graph):
    """What apt installs for these: each dependency by its first alternative
    (a virtual one by any of its providers)."""
    seen = set()
    todo = list(packages)
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        for group in graph.get(p, []):
            first = group[0]
            todo.extend(first if isinstance(first, list) else [first])
    return seen


def base_packages():
    """Debian's required base: what every Debian system has (debootstrap's minbase, apt included)."""
    out = run(["dpkg-query", "-W", "-f=${Package} ${Essential} ${Priority}\n"]).stdout
    base = {"apt"}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2 and ("yes" in parts[1:] or "required" in parts[1:]):
            base.add(parts[0])
    return base


def source_of(build, output, first_input):
    """The source file behind an object file, relative to the source folder when it is one."""
    path = first_input or output
    if path.startswith("/"):
        return path
    return os.path.normpath(os.path.join(build, path))


def headers_read(build, ninja):
    """Each system header a compile read, with one source that read it."""
    out = run([ninja, "-C", build, "-t", "deps"])
    if out.returncode != 0:
        fail_to_run("ninja -t deps failed: " + out.stderr.strip())
    found = {}
    compiles = 0
    target, first = None, None
    for line in out.stdout.splitlines():
        if line and not line.startswith(" "):
            target, first = line.split(":")[0], None
            compiles += 1
            continue
        path = line.strip()
        if not path:
            continue
        if first is None:
            first = path
        if path.startswith("/usr/") or path.startswith("/opt/"):
            found.setdefault(os.path.normpath(path), source_of(build, target, first))
    if compiles == 0:
        fail_to_run("ninja's dependency log is empty: build first")
    return found


def libraries_linked(build, compiler):
    """Each system library a link names, with one target that links it; a
    -lNAME flag stands for the file the linker finds for it."""
    text = open(os.path.join(build, "build.ninja"), encoding="utf-8", errors="replace").read()
    found = {}
    target = None
    for line in text.splitlines():
        if line.startswith("build "):
            target = line[6:].split(":")[0].split(" | ")[0].strip()
            continue
        if not line.startswith("  LINK_LIBRARIES = ") or target is None:
            continue
        for word in line.split("=", 1)[1].split():
            if word.startswith("/usr/") or word.startswith("/opt/"):
                found.setdefault(os.path.normpath(word), target)
            elif word.startswith("-l"):
                name = "lib" + word[2:] + ".so"
                path = run([compiler, "-print-file-name=" + name]).stdout.strip()
                found.setdefault(os.path.normpath(path) if path.startswith("/") else "-l" + word[2:], target)
    return found


def source_files(root):
    skip = {".git"}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in skip and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))]
        for f in files:
            if f.endswith((".cpp", ".h", ".py")):
                yield os.path.join(folder, f)


def normalized_script(path):
    """The script as bash prints it back: a command a line, no comments."""
    text = open(path, encoding="utf-8").read()
    out = run(["bash", "-c", 'eval "__script() {\n$(cat "$0")\n}" && declare -f __script', path])
    if out.returncode != 0:
        fail_to_run(f"bash could not read {path}: {out.stderr.strip()}")
    return out.stdout, text


class ShellWords:
    """Walks shell text and gives each word that stands in a command's place
    (the first of a command, of a pipeline's part, of a command substitution).

    What it skips: quoted texts, ${...} and $((...)), redirections' targets,
    [[ ... ]], array assignments, for-lists and case patterns."""

    def __init__(self, text):
        self.text = text
        self.i = 0
        self.words = []

    def closing(self, opening, closing, start):
        """Index just past the match of the bracket at start."""
        depth, j = 0, start
        while j < len(self.text):
            if self.text.startswith(opening, j):
                depth += 1
                j += len(opening)
                continue
            if self.text.startswith(closing, j):
                depth -= 1
                j += len(closing)
                if depth == 0:
                    return j
                continue
            j += 1
        return j

    def word(self):
        """Reads one word from i and walks the command substitutions inside
        it; gives its text without quotes and whether it has no expansion."""
        t, literal, plain = self.text, "", True
        while self.i < len(t) and t[self.i] not in " \t\n;&|()<>":
            c = t[self.i]
            if c == "\\":
                literal += t[self.i + 1:self.i + 2]
                self.i += 2
            elif c == "'":
                end = t.index("'", self.i + 1)
                literal += t[self.i + 1:end]
                self.i = end + 1
            elif c == '"':
                self.i += 1
                while self.i < len(t) and t[self.i] != '"':
                    if t[self.i] == "\\":
                        literal += t[self.i + 1:self.i + 2]
                        self.i += 2
                    elif t[self.i] == "$":
                        self.dollar()
                        literal += "$"
                        plain = False
                    else:
                        literal += t[self.i]
                        self.i += 1
                self.i += 1
            elif c == "$":
                self.dollar()
                literal += "$"
                plain = False
            else:
                literal += c
                self.i += 1
        return literal, plain

    def dollar(self):
        """At a $: skips an expansion, walking into a command substitution."""
        t = self.text
        if t.startswith("$((", self.i):
            self.i = self.closing("((", "))", self.i + 1)
        elif t.startswith("$(", self.i):
            self.i += 2
            self.commands(until=")")
            self.i += 1
        elif t.startswith("${", self.i):
            self.i = self.closing("{", "}", self.i + 1)
        else:
            self.i += 1
            while self.i < len(t) and (t[self.i].isalnum() or t[self.i] in "_@#?*!$-"):
                self.i += 1
                if not t[self.i - 1].isalnum() and t[self.i - 1] != "_":
                    break

    def commands(self, until=None):
        t = self.text
        expect = True  # the next word stands in a command's place
        # Where in a compound command: "for" (its list), "casehead" (before
        # "in"), "pattern" (a case's patterns), "case" (a case's commands).
        mode = None
        while self.i < len(t):
            c = t[self.i]
            if until and c == until and mode != "pattern":
                return
            if c in " \t":
                self.i += 1
            elif t.startswith(";;", self.i):
                self.i += 2
                mode = "pattern"
            elif c in "\n;&|(":
                self.i += 1
                if mode not in ("pattern", "casehead"):
                    expect = True
                if mode == "for" and c != "\n" and c != ";":
                    mode = None
            elif c == ")":
                self.i += 1
                if mode == "pattern":
                    mode, expect = "case", True
                else:
                    expect = False  # a subshell's redirections follow
            elif c in "<>":
                while self.i < len(t) and t[self.i] in "<>&":
                    self.i += 1
                while self.i < len(t) and t[self.i] in " \t":
                    self.i += 1
                self.word()
            elif t.startswith("[[", self.i) and expect:
                self.i = t.index("]]", self.i) + 2
                expect = False
            else:
                start = self.i
                literal, plain = self.word()
                if self.i == start:
                    self.i += 1
                    continue
                if mode == "casehead":
                    if literal == "in":
                        mode = "pattern"
                    continue
                if mode == "pattern":
                    if literal == "esac":
                        mode, expect = None, False
                    continue
                if mode == "for":
                    if literal == "do":
                        mode, expect = None, True
                    continue
                if not expect:
                    continue
                if mode == "case" and literal == "esac":
                    mode, expect = None, False
                    continue
                if ASSIGNMENT.match(t[start:self.i]):
                    if t.startswith("(", self.i):
                        self.i = self.closing("(", ")", self.i)
                    continue
                if literal in SCRIPT_LEADERS or t[start:self.i] == '"${sudo[@]}"':
                    continue
                if literal in ("for", "select"):
                    mode = "for"
                    continue
                if literal == "case":
                    mode = "casehead"
                    continue
                if literal == "function":
                    self.word_skip()
                    continue
                expect = False
                if literal not in ("}", "fi", "done", "esac"):
                    self.words.append(literal if plain else t[start:self.i])

    def word_skip(self):
        while self.i < len(self.text) and self.text[self.i] in " \t":
            self.i += 1
        self.word()
        while self.i < len(self.text) and self.text[self.i] in " \t()":
            self.i += 1


def script_commands(path, builtins):
    """The commands a shell script starts, each with the script's name."""
    normalized, text = normalized_script(path)
    walker = ShellWords(normalized.split("\n", 1)[1])
    walker.commands()
    functions = set(FUNCTION.findall(text))
    found = {}
    for word in walker.words:
        name = word.strip('"')
        if "/" in name:
            # A file of ours (scripts/build, "$build/...") or a program from
            # a folder where programs are started by their path.
            name = name.rsplit("/", 1)[-1]
            if not word.lstrip('"').startswith("$") or not any(glob.glob(os.path.join(f, name)) for f in PROGRAM_FOLDERS):
                continue
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_.+-]*", name) or name in builtins or name in functions:
            continue
        found.setdefault(name, f"scripts/{os.path.basename(path)}")
    return found


def programs_started(root):
    """Each program the code, the tests and the scripts start, with where."""
    builtins = set(run(["bash", "-c", "compgen -b -k"]).stdout.split())
    found = {}
    for path in source_files(root):
        rel = os.path.relpath(path, root)
        for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
            for pattern in CALL_SITES:
                for name in pattern.findall(line):
                    found.setdefault(name, f"{rel}:{number}")
    scripts = os.path.join(root, "scripts")
    ours = set(os.listdir(scripts))
    for name in sorted(ours):
        for command, where in script_commands(os.path.join(scripts, name), builtins).items():
            if command not in ours:
                found.setdefault(command, where)
    for name, why in EXTRA_PROGRAMS.items():
        found.setdefault(name, why)
    return found


def program_files(name):
    """Each file the name may start: along PATH, then Debian's own program
    folders (a Debian machine has the one from its package where another one,
    installed by hand, comes first here), then the folders of programs started
    by their path."""
    folders = os.environ.get("PATH", "").split(os.pathsep) + ["/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"]
    files = []
    for folder in folders:
        path = os.path.join(folder, name)
        if folder and os.path.isfile(path) and os.access(path, os.X_OK) and path not in files:
            files.append(path)
    for pattern in PROGRAM_FOLDERS:
        files.extend(sorted(glob.glob(os.path.join(pattern, name)), reverse=True))
    return files


def dpkg_owners(paths):
    known = defaultdict(set)
    query = sorted(paths)
    for i in range(0, len(query), 500):
        for line in run(["dpkg", "-S", *query[i:i + 500]]).stdout.splitlines():
            if ": " not in line or line.startswith("diversion"):
                continue
            pkgs, path = line.split(": ", 1)
            for pkg in pkgs.split(", "):
                known[path].add(pkg.split(":")[0])
    return known


def variants(path):
    """The names dpkg may know a file by: with merged /usr, a file under
    /usr/lib or /usr/bin may be recorded under /lib or /bin."""
    return {path, path[4:]} if path.startswith("/usr/") else {path}


def owners(paths):
    """The packages that own each file. A link that no package owns (an
    alternative's, as /usr/bin/import) belongs to the package of the file it
    ends in; a library's link for linking is its own package's (the -dev
    one), not that of the file it points to."""
    result = {}
    for rounds in (lambda p: variants(p), lambda p: variants(os.path.realpath(p))):
        names = {p: rounds(p) for p in paths if p not in result}
        known = dpkg_owners(set().union(*names.values()) if names else set())
        for p, vs in names.items():
            pkgs = set().union(*(known.get(v, set()) for v in vs))
            if pkgs:
                result[p] = pkgs
    return result


def main():
    root, build, ninja, compiler = sys.argv[1:5]
    if not shutil.which("dpkg") or not shutil.which("apt-cache"):
        fail_to_run("dpkg and apt-cache are needed: this build is meant for Debian")
    listed = setup_packages(root)
    graph = dependency_graph(listed)
    unknown = sorted(p for p in listed if p not in graph)
    covered = closure(listed, graph) | base_packages()

    needs = []  # (file, who needs it)
    for path, who in headers_read(build, ninja).items():
        needs.append((path, f"read by {os.path.relpath(who, root) if who.startswith(root) else who}"))
    for path, who in libraries_linked(build, compiler).items():
        needs.append((path, f"linked by {who}"))
    missing_programs = []
    programs = []
    for name, where in programs_started(root).items():
        if name in MACHINE_PROGRAMS:
            continue
        files = program_files(name)
        if not files:
            missing_programs.append(f"{name} ({where})")
        else:
            programs.append((files, f"the program {name}, {where}"))

    owner = owners([p for p, _ in needs if p.startswith("/")] + [f for files, _ in programs for f in files])
    # A program counts by the first of its files that a package owns.
    for files, who in programs:
        owned = [f for f in files if f in owner]
        needs.append((owned[0] if owned else files[0], who))
    missing = defaultdict(list)
    for path, who in needs:
        if not path.startswith("/"):
            missing[f"a package with the library for {path}"].append((path, who))
            continue
        pkgs = owner.get(path)
        if not pkgs:
            if not path.startswith("/usr/lib/gcc/"):  # the compiler's own files, made at its install
                missing["no Debian package (a fresh machine lacks it)"].append((path, who))
            continue
        if not pkgs & covered:
            missing[" or ".join(sorted(pkgs))].append((path, who))

    problems = bool(missing or missing_programs or unknown)
    for pkg in unknown:
        print(f"scripts/setup lists {pkg}, which apt does not know")
    for what in missing_programs:
        print(f"not installed here, so no package to check: {what}")
    for pkg, paths in sorted(missing.items()):
        path, who = sorted(paths)[0]
        more = f" (and {len(paths) - 1} more)" if len(paths) > 1 else ""
        print(f"scripts/setup does not install {pkg}: {path}, {who}{more}")
    if problems:
        print("A fresh machine fails here: add the package to the list in scripts/setup.")
        return 1
    print(f"scripts/setup covers {len(needs)} system headers, libraries and programs.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
