#!/usr/bin/env python3
"""Mutation sweep of the library's own sources.

Makes one small break a line (a flipped comparison, a swapped operator, a constant moved by one, a dropped
statement, ...), builds it in a copy of the checkout kept under build/mutants, and runs the tests that the break
can reach; a break that no test catches is a survivor, named by file, line and change.

    ./dev mutants [options] [FILE...]     (no FILE: every library source not yet swept at its current content)

The copy and its build stay between runs, so only the first run builds everything; each break then rebuilds what
its file reaches (ninja's own dependency graph decides) and runs the tests of the programs and libraries relinked.
What each file gave is kept in mutants/swept.tsv and its survivors in mutants/survivors.tsv, so that a sweep can go
on where another stopped.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARY = ("core/src", "channel/src", "client/src", "engine/src")
# Labels of the long end-to-end runs (whole scenarios, soaks).
SLOW = {"scenario", "soak", "session"}
SWEPT = os.path.join(ROOT, "mutants", "swept.tsv")
SURVIVORS = os.path.join(ROOT, "mutants", "survivors.tsv")

# Lines whose break nobody sees: the wording of log lines, compile-time checks, and room reserved ahead.
SKIP_LINE = re.compile(
    r"\b(log_(trace|debug|info|warn|error|at)|warn_(line|as|depth|missing_definition)|engine::print|"
    r"print_(warning|error)|static_assert|assert|reserve|shrink_to_fit)\s*\(")
# Statements that declare rather than do: dropping one only fails to build.
DECLARATION = re.compile(
    r"^\s*(return|auto|const|constexpr|static|using|typedef|struct|class|enum|template|case|default|goto|break|"
    r"continue|if|for|while|do|switch|else|namespace|public|private|protected|friend|virtual|explicit|inline|"
    r"extern|co_return|throw)\b|^\s*[\w:<>,*&]+\s+[*&]*\w+\s*(=|;|\{|\(|\[)|^\s*[}{)]")
STATEMENT = re.compile(r"^\s*(\*|\+\+|--)?[a-z_][\w:.\->\[\]()]*\s*(\(|=|\+=|-=|\*=|/=|\||&|\.|->|\[|\+\+|--)")


@dataclass
class Mutant:
    line: int  # 1-based
    kind: str
    original: str
    mutated: str
    region: int = 0

    def change(self):
        return f"`{self.original.strip()}` -> `{self.mutated.strip()}`"


# (kind, pattern, replacement): applied to code only, one match at a time.
RULES = [
    ("compare", r" == ", " != "), ("compare", r" != ", " == "),
    ("boundary", r" < ", " <= "), ("boundary", r" <= ", " < "),
    ("boundary", r" > ", " >= "), ("boundary", r" >= ", " > "),
    ("logic", r" && ", " || "), ("logic", r" \|\| ", " && "),
    ("arith", r" \+ ", " - "), ("arith", r" - ", " + "), ("arith", r" \* ", " / "), ("arith", r" / ", " * "),
    ("arith", r" % ", " / "),
    ("assign", r" \+= ", " -= "), ("assign", r" -= ", " += "), ("assign", r" \*= ", " /= "),
    ("assign", r" \|= ", " &= "), ("assign", r" &= ", " |= "),
    ("step", r"\+\+", "--"), ("step", r"(?<![-\w])--(?!>)", "++"),
    ("bool", r"\btrue\b", "false"), ("bool", r"\bfalse\b", "true"),
    ("minmax", r"\bstd::min\b", "std::max"), ("minmax", r"\bstd::max\b", "std::min"),
    ("minmax", r"\bfmin\b", "fmax"), ("minmax", r"\bfmax\b", "fmin"),
    ("negate", r"(?<![\w)\]!=<>])!(?!=)", ""),
]
INTEGER = re.compile(r"(?<![\w.'])(\d[\d']*)(u|U|ull|ULL|ll|LL|l|L|z)?(?![\w.'x])")
FLOAT = re.compile(r"(?<![\w.])(\d+\.\d*|\.\d+)(f|F)?(?![\w.])")
CONDITION = re.compile(r"\b(if|while) \(")
DECLARED = re.compile(r"\s*(const\b|auto\b|[\w:<>]+[*&]* [*&]*\w+ = )")


def code_mask(lines):
    """For each line, a string of the same length with every character of a comment or literal blanked out."""
    masks, in_block = [], False
    for text in lines:
        out, i, n = [], 0, len(text)
        while i < n:
            if in_block:
                end = text.find("*/", i)
                if end < 0:
                    out.append(" " * (n - i)); i = n
                else:
                    out.append(" " * (end + 2 - i)); i = end + 2; in_block = False
                continue
            c = text[i]
            if text.startswith("//", i):
                out.append(" " * (n - i)); break
            if text.startswith("/*", i):
                in_block = True; continue
            if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                out.append(" " * (min(j, n - 1) + 1 - i)); i = j + 1
                continue
            out.append(c); i += 1
        masks.append("".join(out)[:n].ljust(n))
    return masks


def regions(masks):
    """The top-level block (function, class) each line lies in, namespaces not counted."""
    ids, depth, region, stack = [], 0, 0, []
    for m in masks:
        ids.append(region if depth > 0 else -1)
        opens_namespace = re.match(r"\s*(namespace\b|extern \"C\")", m) is not None
        for ch in m:
            if ch == "{":
                stack.append(opens_namespace)
                if not opens_namespace:
                    if depth == 0:
                        region += 1
                        ids[-1] = region
                    depth += 1
            elif ch == "}" and stack:
                if not stack.pop():
                    depth -= 1
    return ids


def candidates(text, mask):
    out = []
    for kind, pattern, repl in RULES:
        # A plus between texts joins them: breaking it only fails to build.
        if kind == "arith" and '"' in text:
            continue
        for m in re.finditer(pattern, mask):
            out.append((kind, text[:m.start()] + repl + text[m.end():]))
    for m in INTEGER.finditer(mask):
        digits = m.group(1).replace("'", "")
        if not digits.isdigit() or (len(digits) > 1 and digits.startswith("0")):
            continue
        value = int(digits)
        new = "1" if value == 0 else str(value + 1) if value < 1 << 30 else "0"
        out.append(("constant", text[:m.start(1)] + new + text[m.end(1):]))
    for m in FLOAT.finditer(mask):
        value = float(m.group(1))
        new = "1.0" if value == 0 else "0.0"
        out.append(("constant", text[:m.start(1)] + new + text[m.end(1):]))
    for m in CONDITION.finditer(mask):
        start, depth = m.end() - 1, 0
        for j in range(start, len(mask)):
            depth += {"(": 1, ")": -1}.get(mask[j], 0)
            if depth == 0:
                inner = mask[start + 1:j]
                # A condition that declares its variable cannot be negated as a whole.
                if ";" in inner or DECLARED.match(inner):
                    break
                out.append(("condition", text[:start + 1] + "!(" + text[start + 1:j] + ")" + text[j:]))
                break
    stripped = mask.strip()
    if (stripped.endswith(";") and STATEMENT.match(mask) and not DECLARATION.match(mask)
            and mask.count("(") == mask.count(")") and "{" not in mask and "}" not in mask):
        indent = text[:len(text) - len(text.lstrip())]
        out.append(("drop", indent + "(void)0;  // dropped"))
    # A line can only ever produce code that differs from itself.
    return [(k, t) for k, t in out if t != text]


def stable_hash(*parts):
    return int(hashlib.sha1("\x00".join(map(str, parts)).encode()).hexdigest()[:8], 16)


def mutants_of(path, per_file):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    masks = code_mask(lines)
    region_of = regions(masks)
    per_line = []
    used = {}
    for number, (text, mask) in enumerate(zip(lines, masks), 1):
        if not mask.strip() or mask.lstrip().startswith("#") or SKIP_LINE.search(mask):
            continue
        options = candidates(text, mask)
        if not options:
            continue
        # The kind least used so far in this file, so that one file's mutants spread over the kinds.
        options.sort(key=lambda o: (used.get(o[0], 0), stable_hash(path, number, o[1])))
        kind, mutated = options[0]
        used[kind] = used.get(kind, 0) + 1
        per_line.append(Mutant(number, kind, text, mutated, region_of[number - 1]))
    if per_file <= 0 or len(per_line) <= per_file:
        return per_line
    # Too many: every block gets some, in turns, each turn taking the rarest kind the block still has.
    by_region = {}
    for m in per_line:
        by_region.setdefault(m.region, []).append(m)
    chosen, taken = [], {}
    while len(chosen) < per_file:
        progressed = False
        for region in sorted(by_region):
            pool = by_region[region]
            if not pool or len(chosen) >= per_file:
                continue
            pool.sort(key=lambda m: (taken.get(m.kind, 0), stable_hash(path, m.line)))
            pick = pool.pop(0)
            taken[pick.kind] = taken.get(pick.kind, 0) + 1
            chosen.append(pick)
            progressed = True
        if not progressed:
            break
    return sorted(chosen, key=lambda m: m.line)


# ---------------------------------------------------------------------------------------------- the copy and build

class Workspace:
    def __init__(self, args):
        self.args = args
        self.base = os.path.join(ROOT, "build", "mutants" + (f"-{args.workspace}" if args.workspace else ""))
        self.tree = os.path.join(self.base, "tree")
        self.build = os.path.join(self.base, "build")
        self.log = os.path.join(self.base, "last.log")
        self.exclude = []

    def sync(self):
        """Copies the checkout's files (tracked and new, not ignored) into the tree, touching only those that differ."""
        listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                                check=True, capture_output=True).stdout.decode().split("\0")
        for rel in filter(None, listed):
            src, dst = os.path.join(ROOT, rel), os.path.join(self.tree, rel)
            if not os.path.isfile(src) or rel.startswith("mutants/"):
                continue
            with open(src, "rb") as f:
                content = f.read()
            # A break that leaves a variable unused still changes behaviour: warnings stay warnings here.
            if rel == "cmake/warnings.cmake":
                content = content.replace(b" -Werror ", b" ")
            if os.path.isfile(dst):
                with open(dst, "rb") as f:
                    if f.read() == content:
                        continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as f:
                f.write(content)
            shutil.copymode(src, dst)
        ext = os.path.join(self.tree, "game", ".godot", "extension_list.cfg")
        os.makedirs(os.path.dirname(ext), exist_ok=True)
        if not os.path.exists(ext):
            with open(ext, "w") as f:
                f.write("res://ov_client.gdextension\n")

    def configure(self):
        if os.path.exists(os.path.join(self.build, "build.ninja")):
            return
        # The release build's optimisation without its debug information: the same code, built and linked faster.
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
        run(["cmake", "-S", self.tree, "-B", self.build, "-G", "Ninja", "-DCMAKE_CXX_COMPILER=g++", *launcher,
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG",
             f"-DOV_CLIENT_OUTPUT_DIR={self.tree}/game/bin", "-DOV_BUILD_BENCH=OFF"], quiet=True)

    def ninja(self, timeout=None):
        """Builds everything stale; returns (ok, outputs relinked)."""
        try:
            p = subprocess.run(["ninja", "-C", self.build, "-j", str(self.args.jobs), "-k", "0"],
                               capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return False, set()
        with open(self.log, "w") as f:
            f.write(p.stdout + p.stderr)
        linked = set(re.findall(r"Linking CXX (?:executable|shared module|shared library|static library) (\S+)",
                                p.stdout))
        return p.returncode == 0, linked


def run(cmd, quiet=False, **kw):
    if quiet:
        kw.setdefault("stdout", subprocess.DEVNULL)
    return subprocess.run(cmd, check=True, **kw)


# ---------------------------------------------------------------------------------------------- tests

class Tests:
    """Which program each ctest label runs, and which programs load which library."""

    def __init__(self, ws):
        self.ws = ws
        listing = subprocess.run(["ctest", "--test-dir", ws.build, "--show-only=json-v1"], capture_output=True,
                                 text=True, check=True).stdout
        self.labels_of = {}
        for test in json.loads(listing)["tests"]:
            program = os.path.relpath(test["command"][0], ws.build) if test.get("command") else ""
            for prop in test.get("properties", []):
                if prop["name"] == "LABELS":
                    self.labels_of.setdefault(program, set()).update(prop["value"])
        # A test program that loads a library at run time names it as an order-only input.
        self.loaders = {}
        for program in self.labels_of:
            q = subprocess.run(["ninja", "-C", ws.build, "-t", "query", program], capture_output=True, text=True)
            order_only = q.stdout.split("||", 1)[1] if "||" in q.stdout else ""
            for lib in re.findall(r"(\S+\.so)\b", order_only):
                self.loaders.setdefault(os.path.basename(lib), set()).add(program)
        # The scenario tests play the shipped library through the runner's script, which names no input.
        shipped = "libov_client.so"
        for program in self.labels_of:
            if os.path.basename(program) == "bash":
                self.loaders.setdefault(shipped, set()).add(program)

    def reached(self, linked):
        programs = set()
        for out in linked:
            if out in self.labels_of:
                programs.add(out)
            programs |= self.loaders.get(os.path.basename(out), set())
        return programs

    def run(self, programs, home):
        """(True, test) when a test fails, (False, "") when none does, (None, why) when no test can see it."""
        labels = set().union(*[self.labels_of[p] for p in programs]) if programs else set()
        if not labels:
            return None, "no test reaches it"
        # The home folder's labels first, as most breaks are caught there, and the long end-to-end runs last: a
        # batch that has failed still waits for the cases it started.
        first = set().union(*[self.labels_of[p] for p in programs if os.path.basename(p).startswith(home)] or [set()])
        for batch in (first - SLOW, labels - first - SLOW, labels & SLOW):
            if batch:
                failed = self.ctest(batch)
                if failed:
                    return True, failed
        return False, ""

    def ctest(self, labels):
        p = subprocess.run(["ctest", "--test-dir", self.ws.build, "-j", str(self.ws.args.test_jobs),
                            "--stop-on-failure", "--timeout", str(self.ws.args.timeout), "--no-tests=error",
                            "-L", "^(" + "|".join(sorted(labels)) + ")$", *self.ws.exclude], capture_output=True,
                           text=True)
        if p.returncode == 0:
            return ""
        with open(os.path.join(self.ws.base, "ctest.log"), "w") as f:
            f.write(p.stdout + p.stderr)
        m = re.search(r"^\s*\d+ - (\S+) \(", p.stdout, re.M) or re.search(
            r"Test\s+#\d+: (\S+) \.+\s*\*\*\*", p.stdout)
        # A run that failed without naming a failing case (a test list that would not load, say) is no verdict.
        if not m:
            raise RuntimeError(f"ctest failed without a failing test; see {self.ws.base}/ctest.log")
        return m.group(1)


def baseline(ws):
    """Tests that fail on the unbroken code are left out of every verdict, and named."""
    marker = os.path.join(ws.base, "baseline.json")
    head = subprocess.run(["git", "rev-parse", "HEAD"], cwd=ROOT, capture_output=True, text=True).stdout.strip()
    if os.path.exists(marker):
        with open(marker) as f:
            data = json.load(f)
        if data.get("head") == head:
            return set(data["failing"])
    p = subprocess.run(["ctest", "--test-dir", ws.build, "-j", str(ws.args.test_jobs), "--timeout",
                        str(ws.args.timeout)], capture_output=True, text=True)
    failing = set(re.findall(r"^\s*\d+ - (\S+) \(", p.stdout, re.M))
    with open(marker, "w") as f:
        json.dump({"head": head, "failing": sorted(failing)}, f)
    return failing


def engine_stage(ws):
    """The real engine's stage on the mutant's library, stopping at its first failing run: the name of that run
    (a game-run script, or "scenarios"), or "" when all pass."""
    env = dict(os.environ, OV_BUILD_DIR=ws.build, OV_ENGINE_FIRST_FAILURE="1")
    p = subprocess.run(["bash", os.path.join(ws.tree, "client", "tests", "engine", "run.sh")], env=env,
                       capture_output=True, text=True)
    if p.returncode == 0:
        return ""
    failed = re.search(r"^\[engine\] failed: (.+)$", p.stdout, re.M)
    return failed.group(1) if failed else "stage"


# ---------------------------------------------------------------------------------------------- the ledger

def read_tsv(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    return rows[1:] if rows and rows[0][0] == "file" else rows


def write_tsv(path, header, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\t".join(header) + "\n")
        for row in sorted(rows, key=lambda r: (r[0], int(r[1]) if r[1].isdigit() else 0)):
            f.write("\t".join(row) + "\n")


def record(path, swept_row, survivor_rows):
    """Puts one file's rows into the two ledgers, under a lock, keeping every other file's rows as they are on disk
    (another sweep may have written its own since this one started)."""
    import fcntl
    os.makedirs(os.path.dirname(SWEPT), exist_ok=True)
    with open(SWEPT + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        swept = {r[0]: r for r in read_tsv(SWEPT)}
        swept[path] = swept_row
        write_tsv(SWEPT, ["file", "blob", "tried", "caught", "survived", "invalid", "seconds"], swept.values())
        kept = [r for r in read_tsv(SURVIVORS) if r[0] != path]
        write_tsv(SURVIVORS, ["file", "line", "kind", "original", "mutant", "verdict", "note"], kept + survivor_rows)


def blob(path):
    return subprocess.run(["git", "hash-object", path], cwd=ROOT, capture_output=True, text=True).stdout.strip()


def library_files():
    out = subprocess.run(["git", "ls-files", "--", *LIBRARY], cwd=ROOT, capture_output=True, text=True).stdout
    # Sources before headers: a break in a header rebuilds every file that includes it, many times the cost.
    files = [f for f in out.split() if f.endswith((".cpp", ".h", ".hpp"))]
    return sorted(files, key=lambda f: (not f.endswith(".cpp"), f))


def judge(ws, tests, args, path):
    """Builds the break in place and runs what can see it: ("caught", by), ("survived", note) or ("invalid", why)."""
    built, linked = ws.ninja(timeout=1800)
    if not built:
        return "invalid", "does not build"
    try:
        caught, by = tests.run(tests.reached(linked), path.split("/")[0] + "_")
    except RuntimeError as e:
        print(f"[mutants] {e}", flush=True)
        return "invalid", str(e)
    if caught:
        return "caught", by
    if caught is not None and args.engine and path.startswith("client/src"):
        played = engine_stage(ws)
        if played:
            return "caught", "the engine's " + played
    return "survived", by


def main():
    # Stopped from outside, a sweep still puts back the file it broke.
    import signal
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    parser = argparse.ArgumentParser(prog="./dev mutants", description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", help="library sources to sweep (default: those not swept as they are); "
                        "FILE:LINE tries that line's break alone and records nothing")
    parser.add_argument("--per-file", type=int, default=40, help="most mutants a file (0: one every line)")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("OV_JOBS", os.cpu_count() or 4)))
    parser.add_argument("--test-jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--timeout", type=int, default=120, help="seconds a test case may take under a mutant")
    parser.add_argument("--engine", action="store_true",
                        help="a survivor of client/src is played in the real engine (GODOT) before it counts")
    parser.add_argument("--list", action="store_true", help="only list the mutants that would be tried")
    parser.add_argument("--again", action="store_true", help="sweep files even where the ledger has them")
    parser.add_argument("--workspace", default="",
                        help="a second copy and build (build/mutants-NAME), so that two sweeps can run side by side")
    parser.add_argument("--shard", default="", help="K/N: only every Nth file from the Kth (0-based), for side-by-side sweeps")
    parser.add_argument("--minutes", type=float, default=0, help="stop starting new files after this long")
    args = parser.parse_args()

    # FILE:LINE tries only that line's break, as a check that a new test catches a survivor.
    only = {}
    for arg in args.files:
        name, _, line = arg.partition(":")
        if line:
            only.setdefault(os.path.relpath(os.path.abspath(name), ROOT), set()).add(int(line))
    files = list(dict.fromkeys(os.path.relpath(os.path.abspath(f.partition(":")[0]), ROOT)
                               for f in args.files)) or library_files()
    swept = {row[0]: row for row in read_tsv(SWEPT)}
    if not args.files and not args.again:
        files = [f for f in files if f not in swept or swept[f][1] != blob(f)]
    if args.shard:
        k, n = map(int, args.shard.split("/"))
        files = files[k::n]
    if args.list:
        for path in files:
            listed = mutants_of(path, 0 if path in only else args.per_file)
            for m in [m for m in listed if path not in only or m.line in only[path]]:
                print(f"{path}:{m.line}: {m.kind}: {m.change()}")
        return 0

    if args.engine and not os.environ.get("GODOT"):
        parser.error("--engine needs GODOT to name the real engine")
    ws = Workspace(args)
    os.makedirs(ws.base, exist_ok=True)
    print(f"[mutants] syncing the copy in {os.path.relpath(ws.base, ROOT)}", flush=True)
    ws.sync()
    ws.configure()
    ok, _ = ws.ninja()
    if not ok:
        print(f"[mutants] the unbroken checkout does not build; see {ws.log}", file=sys.stderr)
        return 2
    if args.engine:
        subprocess.run([os.environ["GODOT"], "--headless", "--path", os.path.join(ws.tree, "game"), "--import"],
                       capture_output=True)
    tests = Tests(ws)
    failing = baseline(ws)
    ws.exclude = ["-E", "^(" + "|".join(re.escape(n) for n in sorted(failing)) + ")$"] if failing else []
    if failing:
        print(f"[mutants] left out, failing without a mutant: {' '.join(sorted(failing))}", flush=True)

    started = time.monotonic()
    totals = {"tried": 0, "caught": 0, "survived": 0, "invalid": 0}
    found = []
    for path in files:
        if args.minutes and time.monotonic() - started > args.minutes * 60:
            print("[mutants] time is up; the rest waits for the next run")
            break
        mutants = mutants_of(path, args.per_file)
        if path in only:
            mutants = [m for m in mutants_of(path, 0) if m.line in only[path]]
        counts = {"tried": 0, "caught": 0, "survived": 0, "invalid": 0}
        file_started = time.monotonic()
        target = os.path.join(ws.tree, path)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")
        # A verdict given to an earlier survivor stays with it while the line still reads the same.
        earlier = {(r[1], r[4]): r for r in read_tsv(SURVIVORS) if r[0] == path and r[5] != "open"}
        rows = []
        for m in mutants:
            broken = lines[:]
            broken[m.line - 1] = m.mutated
            with open(target, "w", encoding="utf-8") as f:
                f.write("\n".join(broken))
            t0 = time.monotonic()
            try:
                verdict, by = judge(ws, tests, args, path)
            finally:
                with open(target, "w", encoding="utf-8") as f:
                    f.write(original)
            counts[verdict] += 1
            if verdict != "invalid":
                counts["tried"] += 1
            print(f"[mutants] {path}:{m.line}: {m.kind}: {verdict}"
                  f"{' by ' + by if by and verdict == 'caught' else ''} ({time.monotonic() - t0:.0f} s)", flush=True)
            if verdict == "survived":
                print(f"    {m.change()}", flush=True)
                row = earlier.get((str(m.line), m.mutated.strip()))
                rows.append(row or [path, str(m.line), m.kind, m.original.strip(), m.mutated.strip(), "open", by])
                found.append(rows[-1])
        # The file as it was, built again, so that the next file's breaks start from the unbroken library.
        ws.ninja()
        for k in totals:
            totals[k] += counts[k]
        if path in only:
            continue
        # The content swept is the copy's, which the checkout may have moved past since the sweep began.
        record(path, [path, blob(target), str(counts["tried"]), str(counts["caught"]), str(counts["survived"]),
                      str(counts["invalid"]), f"{time.monotonic() - file_started:.0f}"], rows)
    print(f"[mutants] tried {totals['tried']}, caught {totals['caught']}, survived {totals['survived']}, "
          f"did not build {totals['invalid']}")
    for r in [r for r in found if r[5] == "open"]:
        print(f"  {r[0]}:{r[1]}: {r[2]}: `{r[3]}` -> `{r[4]}`")
    return 0


if __name__ == "__main__":
    sys.exit(main())
