#!/usr/bin/env bash
# A burst of 10,000 server messages that each earn a warning, in the engine that GODOT names: the longest frame it
# costs and how many warning lines the engine wrote for it. Runs the world tests' copy of the library on a copy of
# the game project without its autoloads.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
#   OV_BURST      how many messages (10000)
set -euo pipefail
source "$(dirname "$0")/project.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-engine.XXXXXX")
trap '[ -n "${OV_KEEP:-}" ] || rm -rf "$dir"' EXIT
bench_project "$dir" "$lib" --no-autoloads
timeout -k 5 300 "$GODOT" --headless --fixed-fps 60 --path "$dir" --script "$root/bench/engine/warning_burst.gd" \
  -- "${OV_BURST:-10000}" >"$dir/run.log" 2>&1 || true
line=$(grep '^EngineWarningBurst/' "$dir/run.log") || {
  tail -n 40 "$dir/run.log"
  exit 1
}
echo "$line  warning lines $(grep -c '^WARNING:' "$dir/run.log" || true), of them counts $(grep -c 'more like it suppressed' "$dir/run.log" || true)"
