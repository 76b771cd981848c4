#!/usr/bin/env bash
# The client world's whole frame in the engine that GODOT names, over the zones of the host's frame benchmark (10,
# 100, 200 and 1,000 ships, ten shots a ship) and a zone of the local ship alone (the engine's own share): the world
# tests' copy of the library on a copy of the game project without its autoloads, the median of a few hundred
# frames each.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
lib=${OV_BUILD_DIR:-$root/build/release}/testlib/libov_client_world_testlib.so
[ -n "${GODOT:-}" ] || { echo "[bench] GODOT must name the engine" >&2; exit 2; }
[ -f "$lib" ] || { echo "[bench] no $lib: run ./dev build" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-engine.XXXXXX")
trap 'rm -rf "$dir"' EXIT
# The copy keeps the project's extension list: an editor that first meets the extension in its scan does not load
# it cleanly.
cp -r "$root/game/." "$dir/"
rm -rf "${dir:?}/bin"
sed -i "s|res://bin/libov_client.so|$lib|" "$dir/ov_client.gdextension"
sed -i '/^\[autoload\]/,/^$/d' "$dir/project.godot"
timeout -k 5 300 "$GODOT" --headless --path "$dir" --import >"$dir/import.log" 2>&1 || {
  cat "$dir/import.log"
  exit 1
}
for zone in "0 0" "10 100" "100 1000" "200 2000" "1000 10000"; do
  # shellcheck disable=SC2086  # the zone's two numbers are two arguments
  timeout -k 5 300 "$GODOT" --headless --fixed-fps 60 --path "$dir" --script "$root/bench/engine/world_frame.gd" \
    -- $zone >"$dir/run.log" 2>&1 || true
  grep '^EngineWorldFrame/' "$dir/run.log" || {
    cat "$dir/run.log"
    exit 1
  }
done
