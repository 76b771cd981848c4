#!/usr/bin/env bash
# The equipment screen and the galaxy map open in the engine that GODOT names, with 10,000 entries in each of the
# server's lists that they show: the game project on the world tests' copy of the library.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
#   OV_ENTRIES    how many entries (10000)
set -euo pipefail
source "$(dirname "$0")/project.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-engine.XXXXXX")
trap 'rm -rf "$dir"' EXIT
bench_project "$dir" "$lib"
timeout -k 5 300 "$GODOT" --headless --fixed-fps 60 --path "$dir" --script "$root/bench/engine/big_lists.gd" \
  -- "${OV_ENTRIES:-10000}" >"$dir/run.log" 2>&1 || true
grep -E '^(EngineEquipment(Screen|Scroll|Close)|EngineGalaxyMap)/|^bench:' "$dir/run.log" || {
  tail -n 40 "$dir/run.log"
  exit 1
}
