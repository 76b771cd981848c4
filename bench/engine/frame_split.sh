#!/usr/bin/env bash
# Where the client world's whole frame goes in the engine that GODOT names: the world frame benchmark's zone of SHIPS
# ships (ten shots a ship) under perf, its main thread's samples split between the library and the engine (the shared
# runtime's charged to whichever of the two called it), in milliseconds a frame. The zone's making is taken out by
# running it twice, for FEW and for MANY measured frames, and dividing the difference by MANY - FEW. With
# OV_BEFORE_LIB, that library is measured in the same way, before this one. Needs perf (Debian's linux-perf).
#   frame_split.sh [SHIPS [FEW MANY]]    (1000, 300 and 1500 by default)
#   OV_BUILD_DIR   where the world tests' copy of the library was built (build/release)
#   OV_BEFORE_LIB  a world tests' library built from an earlier tree
set -euo pipefail
source "$(dirname "$0")/project.sh"
before_lib=${OV_BEFORE_LIB:-}
ships=${1:-1000}
few=${2:-300}
many=${3:-1500}
rate=999
[ -z "$before_lib" ] || [ -f "$before_lib" ] || { echo "[bench] no $before_lib" >&2; exit 2; }
command -v perf >/dev/null || { echo "[bench] perf is missing: apt-get install linux-perf" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-split.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# The samples of project $1, which loads library $3, over $2 measured frames, as "library N engine N other N"; the
# run's own line (its wall median under perf and the nodes its zone made) is kept in $dir/frame.line.
samples() {
  perf record -q -F "$rate" --call-graph dwarf,8192 -o "$dir/perf.data" -- "$GODOT" --headless --fixed-fps 60 \
    --path "$1" --script "$root/bench/engine/world_frame.gd" -- "$ships" $((ships * 10)) "$2" >"$dir/run.log" 2>&1 || true
  grep '^EngineWorldFrame/' "$dir/run.log" >"$dir/frame.line" || {
    cat "$dir/run.log" >&2
    exit 1
  }
  # Inlined frames lie in the same library as the frame they are inlined into, so they are not resolved: the
  # counts are the same, read in seconds where resolving them took minutes.
  perf script --no-inline -i "$dir/perf.data" -F comm,pid,tid,ip,sym,dso 2>/dev/null |
    python3 "$root/bench/engine/frame_split.py" "$3" | tr '\n' ' '
  rm -f "$dir/perf.data"
}

# The line of project $1, labelled $2, which loads library $3: each share in milliseconds a frame, and beside them
# the longer run's wall median and nodes. The shares count time on the processor only: on a busy machine the main
# thread also waits for it, and the wall median grows past their sum.
split() {
  local few_counts many_counts
  few_counts=$(samples "$1" "$few" "$3")
  many_counts=$(samples "$1" "$many" "$3")
  python3 - "$2" "$few_counts" "$many_counts" "$(cat "$dir/frame.line")" <<PY
import re, sys
label, a, b, line = sys.argv[1], sys.argv[2].split(), sys.argv[3].split(), sys.argv[4]
share = {a[i]: (int(b[i + 1]) - int(a[i + 1])) * 1000.0 / $rate / ($many - $few) for i in range(0, len(a), 2)}
median = re.search(r"median ([0-9.]+) ms", line).group(1)
nodes = " ".join(re.findall(r"\w+=\d+", line))
print("EngineFrameSplit/%d/%d  %s: library %.2f ms, engine %.2f ms, other %.2f ms a frame (wall median %s ms, %s)" % (
    $ships, $ships * 10, label, share["library"], share["engine"], share["other"], median, nodes))
PY
}

mkdir "$dir/now"
bench_project "$dir/now" "$lib" --no-autoloads
if [ -n "$before_lib" ]; then
  mkdir "$dir/before"
  bench_project "$dir/before" "$before_lib" --no-autoloads
  split "$dir/before" "before" "$before_lib"
fi
split "$dir/now" "now" "$lib"
