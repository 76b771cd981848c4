#!/usr/bin/env bash
# The library in the engine that GODOT names: every class made and checked against the base it is documented with,
# each game-run script of this folder played (stage.gd is their shared hand, game_run.gd the opening and close of
# those that play the game from its main scene), then every scenario. Each engine run stops after
# OV_SCENARIO_TIMEOUT seconds (240), so that a hung engine fails the stage rather than holding it; any engine error
# in a game run fails it. With OV_ENGINE_FIRST_FAILURE=1 the stage stops at the first run that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
here=$root/client/tests/engine
runner=$root/standin/scenario.sh
[ -n "${GODOT:-}" ] || { echo "[engine] GODOT must name the engine" >&2; exit 2; }

failed=()
play() {
  [ "${OV_ENGINE_FIRST_FAILURE:-}" = 1 ] && [ ${#failed[@]} -gt 0 ] && return
  "$runner" "$1" "$2" || failed+=("$3")
}
for script in "$here"/*.gd; do
  case $(basename "$script") in stage.gd | game_run.gd) continue ;; esac
  play script "$script" "$(basename "$script" .gd)"
done
play scenario all scenarios
if [ ${#failed[@]} -gt 0 ]; then
  echo "[engine] failed: ${failed[*]}"
  exit 1
fi
echo "[engine] all passed"
