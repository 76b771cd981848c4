#!/usr/bin/env bash
# A burst of 10,000 server messages that each earn a warning, in the engine that GODOT names: the longest frame it
# costs and how many warning lines the engine wrote for it. Runs the world tests' copy of the library on a copy of
# the game project without its autoloads.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
#   OV_BURST      how many messages (10000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
lib=${OV_BUILD_DIR:-$root/build/release}/testlib/libov_client_world_testlib.so
[ -n "${GODOT:-}" ] || { echo "[bench] GODOT must name the engine" >&2; exit 2; }
[ -f "$lib" ] || { echo "[bench] no $lib: run ./dev build" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-engine.XXXXXX")
trap '[ -n "${OV_KEEP:-}" ] || rm -rf "$dir"' EXIT
cp -r "$root/game/." "$dir/"
rm -rf "${dir:?}/bin"
sed -i "s|res://bin/libov_client.so|$lib|" "$dir/ov_client.gdextension"
sed -i '/^\[autoload\]/,/^$/d' "$dir/project.godot"
# The engine's first import of a copy now and then stops on its own; a second one starts where it stopped.
for try in 1 2 3; do
  timeout -k 5 300 "$GODOT" --headless --path "$dir" --import >"$dir/import.log" 2>&1 && break
  [ "$try" -lt 3 ] || {
    cat "$dir/import.log"
    exit 1
  }
done
timeout -k 5 300 "$GODOT" --headless --fixed-fps 60 --path "$dir" --script "$root/bench/engine/warning_burst.gd" \
  -- "${OV_BURST:-10000}" >"$dir/run.log" 2>&1 || true
line=$(grep '^EngineWarningBurst/' "$dir/run.log") || {
  tail -n 40 "$dir/run.log"
  exit 1
}
echo "$line  warning lines $(grep -c '^WARNING:' "$dir/run.log" || true), of them counts $(grep -c 'more like it suppressed' "$dir/run.log" || true)"
