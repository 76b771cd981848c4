#!/usr/bin/env bash
# The equipment screen and the galaxy map open in the engine that GODOT names, with 10,000 entries in each of the
# server's lists that they show: the game project on the world tests' copy of the library.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
#   OV_ENTRIES    how many entries (10000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
lib=${OV_BUILD_DIR:-$root/build/release}/testlib/libov_client_world_testlib.so
[ -n "${GODOT:-}" ] || { echo "[bench] GODOT must name the engine" >&2; exit 2; }
[ -f "$lib" ] || { echo "[bench] no $lib: run ./dev build" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-bench-engine.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp -r "$root/game/." "$dir/"
rm -rf "${dir:?}/bin"
sed -i "s|res://bin/libov_client.so|$lib|" "$dir/ov_client.gdextension"
# The engine's first import of a copy now and then stops on its own; a second one starts where it stopped.
for try in 1 2 3; do
  timeout -k 5 300 "$GODOT" --headless --path "$dir" --import >"$dir/import.log" 2>&1 && break
  [ "$try" -lt 3 ] || {
    cat "$dir/import.log"
    exit 1
  }
done
timeout -k 5 300 "$GODOT" --headless --fixed-fps 60 --path "$dir" --script "$root/bench/engine/big_lists.gd" \
  -- "${OV_ENTRIES:-10000}" >"$dir/run.log" 2>&1 || true
grep -E '^(EngineEquipmentScreen|EngineGalaxyMap)/|^bench:' "$dir/run.log" || {
  tail -n 40 "$dir/run.log"
  exit 1
}
