#!/usr/bin/env bash
# The library in the engine that GODOT names: every class made and checked against the base it is documented with,
# each game-run script of this folder played (stage.gd is their shared hand, game_run.gd the opening and close of
# those that play the game from its main scene), then every scenario. Each engine run stops after
# OV_SCENARIO_TIMEOUT seconds (240), so that a hung engine fails the stage rather than holding it; any engine error
# in a game run fails it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
here=$root/client/tests/engine
runner=$root/standin/scenario.sh
[ -n "${GODOT:-}" ] || { echo "[engine] GODOT must name the engine" >&2; exit 2; }

failed=()
for script in "$here"/*.gd; do
  case $(basename "$script") in stage.gd | game_run.gd) continue ;; esac
  "$runner" script "$script" || failed+=("$(basename "$script" .gd)")
done
"$runner" scenario all || failed+=(scenarios)
if [ ${#failed[@]} -gt 0 ]; then
  echo "[engine] failed: ${failed[*]}"
  exit 1
fi
echo "[engine] all passed"
