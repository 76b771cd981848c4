"""Reads `perf script -F comm,pid,tid,ip,sym,dso` and counts the main thread's samples by whose work they were: the
library's (the libraries named as arguments, and the worker pool's), the engine's, or neither. A sample in the shared runtime (the C and
C++ libraries, the maths library, the kernel) is charged to its nearest caller of the two. Prints "library N",
"engine N", "other N"."""
import re
import sys


libraries = {path.rsplit("/", 1)[-1] for path in sys.argv[1:]}


def owner(dso):
    if dso.rsplit("/", 1)[-1] in libraries or "libtbb" in dso:
        return "library"
    if dso.endswith("/godot") or dso == "godot" or "godot." in dso.rsplit("/", 1)[-1]:
        return "engine"
    return None


counts = {"library": 0, "engine": 0, "other": 0}
header = None
stack = []


def flush():
    global header, stack
    if header is not None and header[0] == header[1]:
        charged = next((o for o in map(owner, stack) if o), "other")
        counts[charged] += 1
    header, stack = None, []


for line in sys.stdin:
    if not line.strip():
        flush()
    elif not line[0].isspace():
        flush()
        found = re.search(r"(\d+)/(\d+)\s*$", line)
        header = (int(found.group(1)), int(found.group(2))) if found else None
    else:
        found = re.search(r"\(([^)]*)\)\s*$", line)
        if found:
            stack.append(found.group(1))
flush()
for name, n in counts.items():
    print(name, n)
