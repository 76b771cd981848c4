#!/usr/bin/env bash
# The client world's whole frame in the engine that GODOT names, over the zones of the host's frame benchmark (10,
# 100, 200 and 1,000 ships, ten shots a ship) and a zone of the local ship alone (the engine's own share): the world
# tests' copy of the library on a copy of the game project without its autoloads, the median of a few hundred
# frames each. Beside each median stands the one measured before the frame's engine calls were cut, on the machine
# of the README's table; with OV_BEFORE_LIB, the library it names runs each zone too, in turn with this one, and its
# median stands there instead: a comparison within one run.
#   OV_BUILD_DIR   where the world tests' copy of the library was built (build/release)
#   OV_BEFORE_LIB  a world tests' library built from an earlier tree
set -euo pipefail
source "$(dirname "$0")/project.sh"
before_lib=${OV_BEFORE_LIB:-}
[ -z "$before_lib" ] || [ -f "$before_lib" ] || { echo "[bench] no $before_lib" >&2; exit 2; }
declare -A recorded=([0/0]=0.009 [10/100]=0.05 [100/1000]=0.62 [200/2000]=1.3 [1000/10000]=13.5)
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-engine.XXXXXX")
trap 'rm -rf "$dir"' EXIT

# The line of zone $2 $3 in project $1.
measure() {
  timeout -k 5 300 "$GODOT" --headless --fixed-fps 60 --path "$1" --script "$root/bench/engine/world_frame.gd" \
    -- "$2" "$3" >"$dir/run.log" 2>&1 || true
  grep '^EngineWorldFrame/' "$dir/run.log" || {
    cat "$dir/run.log"
    exit 1
  }
}

mkdir "$dir/now"
bench_project "$dir/now" "$lib" --no-autoloads
if [ -n "$before_lib" ]; then
  mkdir "$dir/before"
  bench_project "$dir/before" "$before_lib" --no-autoloads
fi
for zone in "0 0" "10 100" "100 1000" "200 2000" "1000 10000"; do
  read -r ships shots <<<"$zone"
  if [ -n "$before_lib" ]; then
    then_line=$(measure "$dir/before" "$ships" "$shots")
    then_median=$(sed -E 's/.* median ([0-9.]+) ms.*/\1/' <<<"$then_line")
    label="before, this run"
  else
    then_median=${recorded[$ships/$shots]}
    label="before"
  fi
  echo "$(measure "$dir/now" "$ships" "$shots")  ($label: $then_median ms)"
done
