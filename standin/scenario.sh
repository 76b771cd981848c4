#!/usr/bin/env bash
# Plays scenarios and game-run scripts of the client against fresh loopback services, and opens the game against
# them.
#
#   standin/scenario.sh scenario ID       one scenario ("0001" plays its actor and observer side by side)
#   standin/scenario.sh scenario all      every scenario, one after another
#   standin/scenario.sh script FILE.gd    a game-run script (a SceneTree script) in the engine; its pass line
#                                         is "TEST_PASS:" and the file's name without ".gd"
#   standin/scenario.sh list              the scenario tests, one a line
#   standin/scenario.sh soak SECONDS [SEED]   "hostile" against a zone server that is hostile for SECONDS
#                                         (SEED: the stream's seed, a random one when not given)
#   standin/scenario.sh run [--reset-accounts]
#                                         the loopback services and the game at its main menu; the game's accounts
#                                         are kept from one run to the next in OV_BUILD_DIR/loopback-accounts.json
#                                         (--reset-accounts empties it first); scenarios and scripts never use it
#   standin/scenario.sh targets run|scenario|soak   the build targets that command runs, on one line
#
# "hostile" plays against ov-loopback's hostile mode: OV_HOSTILE_SEED (1) and OV_HOSTILE_SECONDS (5) choose its
# stream, and each of its results names the seed.
# The engine is the one GODOT names (the project is imported first), else the headless host; a script needs the
# engine. A run passes on its "TEST_PASS:" line, exit code 0 and no engine error; otherwise its logs are shown.
#   OV_BUILD_DIR  where ov-host and ov-loopback were built (build/release)
#   OV_SCENARIO_TIMEOUT  seconds before a hung engine is stopped (240)
#   OV_SCENARIO_LATENCY  seconds each zone frame takes to reach a scenario's client (0.05; "hostile" has none)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${OV_BUILD_DIR:-$here/build/release}
game=$here/game
loopback=$build/bin/ov-loopback
host=$build/bin/ov-host
runner_scene=res://scenes/e2e/scenario_runner.tscn
catalogue=$here/client/src/e2e/catalogue.cpp
password=loopback-pilot

die() { echo "[scenario] $*" >&2; exit 2; }

# The catalogue is the one list of ids; the two halves of "0001" are one test.
scenarios() {
  sed -n 's/^ *Entry{"\([^"]*\)".*/\1/p' "$catalogue" | sed 's/-actor$//; /-observer$/d'
}
tests() { scenarios; }

# engine_version PROGRAM: true when it is Godot 4.5 or newer.
engine_version() {
  local version
  version=$("$1" --version 2>/dev/null | head -n 1) || return 1
  [[ $version =~ ^4\.([5-9]|[1-9][0-9]) ]]
}

# Sets `engine` to the Godot that GODOT names (or, with "path", to one on the PATH), else to nothing.
resolve_engine() {
  engine=
  if [ -n "${GODOT:-}" ]; then
    command -v "$GODOT" >/dev/null 2>&1 || die "GODOT names '$GODOT', which is not a program"
    engine_version "$GODOT" || die "GODOT names '$GODOT', which is not Godot 4.5 or newer"
    engine=$GODOT
  elif [ "${1:-}" = path ] && command -v godot >/dev/null 2>&1 && engine_version godot; then
    engine=godot
  fi
}

# start_loopback DIR [ARGS...]: ov-loopback on free ports with those further arguments; sets loopback_pid and
# exports both service addresses.
start_loopback() {
  local dir=$1
  shift
  [ -x "$loopback" ] || die "no $loopback: run ./dev build"
  "$loopback" --port 0 "$@" >"$dir/loopback.out" 2>"$dir/loopback.log" &
  loopback_pid=$!
  local waited=0
  until [ "$(grep -c '^OV_' "$dir/loopback.out" 2>/dev/null)" = 2 ]; do
    kill -0 "$loopback_pid" 2>/dev/null || { cat "$dir/loopback.log" >&2; die "ov-loopback did not start"; }
    [ $waited -lt 100 ] || die "ov-loopback printed no addresses within 10 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  export "$(grep '^OV_AUTHD_BASE_URL=' "$dir/loopback.out")"
  export "$(grep '^OV_ZONED_BASE_URL=' "$dir/loopback.out")"
}

stop_loopback() {
  [ -n "${loopback_pid:-}" ] || return 0
  kill "$loopback_pid" 2>/dev/null || true
  wait "$loopback_pid" 2>/dev/null || true
  loopback_pid=
}

# write_config FILE TEST_ID SCENARIO_ID ROLE USERNAME [ACTOR]
write_config() {
  cat >"$1" <<JSON
{"test_id": "$2", "scenario_id": "$3", "role": "$4", "username": "$5", "password": "$password",
 "actor_username": "${6:-}", "zone_id": 200}
JSON
}

# Starts one client on a configuration, its output in LOG; sets client_pid.
start_client() {
  local config=$1 log=$2
  OV_E2E_CONFIG=$config timeout -k 5 "${OV_SCENARIO_TIMEOUT:-240}" "${engine:-$host}" --headless --path "$game" \
    "$runner_scene" >"$log" 2>&1 &
  client_pid=$!
}

# judge LOG TEST_ID CODE: a pass is the pass line, exit code 0 and no engine error.
judge() {
  local log=$1 id=$2 code=$3
  if [ "$code" = 0 ] && grep -qx "TEST_PASS:$id" "$log" \
    && ! grep -qE '^(ERROR|SCRIPT ERROR|USER ERROR):|engine error\(s\) in this run' "$log"; then
    return 0
  fi
  return 1
}

# The engine's import, on a checkout that has not been imported, has once crashed with a segmentation fault as it
# exited. Whatever ends it with an error shows the engine's last lines; a crash (an exit code above 128) is tried
# once more, and a second failure fails the run.
import_project() {
  [ -n "$engine" ] || return 0
  local log attempt code
  log=$(mktemp "${TMPDIR:-/tmp}/ov-import.XXXXXX")
  for attempt in 1 2; do
    code=0
    "$engine" --headless --path "$game" --import >"$log" 2>&1 || code=$?
    if [ "$code" = 0 ]; then
      rm -f "$log"
      return 0
    fi
    echo "[scenario] importing $game: the engine ended with exit code $code; its last lines:" >&2
    tail -n 40 "$log" | sed 's/^/    /' >&2
    [ "$attempt" = 1 ] && [ "$code" -gt 128 ] || break
    echo "[scenario] importing $game once more" >&2
  done
  rm -f "$log"
  die "importing $game failed"
}

play() {
  local id=$1 dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-scenario-$id.XXXXXX")
  # A scenario's zone is a few frames away, as over a network, so that no wait of a scenario passes only because
  # every answer came within the frame that asked for it.
  local extra=(--latency "${OV_SCENARIO_LATENCY:-0.05}") about=""
  if [ "$id" = hostile ]; then
    extra=(--hostile "${OV_HOSTILE_SEED:-1}" --hostile-seconds "${OV_HOSTILE_SECONDS:-5}")
    about=" (seed ${OV_HOSTILE_SEED:-1}, ${OV_HOSTILE_SECONDS:-5} s of hostile messages)"
  fi
  start_loopback "$dir" "${extra[@]}"
  local roles=() pids=() ids=()
  if [ "$id" = 0001 ]; then
    write_config "$dir/actor.json" 0001-actor 0001-actor actor actor0001
    write_config "$dir/observer.json" 0001-observer 0001-observer observer observer0001 actor0001
    roles=(actor observer)
    ids=(0001-actor 0001-observer)
  else
    write_config "$dir/actor.json" "$id" "$id" actor "pilot$id"
    roles=(actor)
    ids=("$id")
  fi
  local i
  for i in "${!roles[@]}"; do
    start_client "$dir/${roles[$i]}.json" "$dir/${roles[$i]}.log"
    pids+=("$client_pid")
  done
  local failed=0 code
  for i in "${!roles[@]}"; do
    code=0
    wait "${pids[$i]}" || code=$?
    if judge "$dir/${roles[$i]}.log" "${ids[$i]}" "$code"; then
      echo "[scenario] ${ids[$i]}: passed$about"
      [ -z "$about" ] || grep -h '^\[e2e\] hostile:' "$dir/${roles[$i]}.log" | sed 's/^/    /'
    else
      failed=1
      echo "[scenario] ${ids[$i]}: FAILED$about (exit code $code); its log:"
      sed 's/^/    /' "$dir/${roles[$i]}.log"
    fi
  done
  if [ $failed = 1 ]; then
    echo "[scenario] ov-loopback's log:"
    sed 's/^/    /' "$dir/loopback.log" | tail -n 200
    [ -z "$about" ] || echo "[scenario] ${id}: FAILED$about"
  fi
  stop_loopback
  rm -rf "$dir"
  return $failed
}

scenario() {
  local which=${1:-}
  [ -n "$which" ] || die "usage: scenario ID|all"
  [ -x "$host" ] || die "no $host: run ./dev build"
  resolve_engine
  import_project
  if [ "$which" = all ]; then
    local failed=() id
    for id in $(tests); do play "$id" || failed+=("$id"); done
    if [ ${#failed[@]} -gt 0 ]; then echo "[scenario] failed: ${failed[*]}"; return 1; fi
    echo "[scenario] all passed"
    return 0
  fi
  scenarios | grep -qx "$which" || die "no scenario '$which' (one of: $(scenarios | tr '\n' ' '))"
  play "$which"
}

# soak SECONDS [SEED]: the hostile scenario against a stream of that length.
soak() {
  local seconds=${1:-} seed=${2:-}
  [[ $seconds =~ ^[0-9]+$ ]] || die "usage: soak SECONDS [SEED]"
  [ -n "$seed" ] || seed=$(( (RANDOM << 15 | RANDOM) ))
  [[ $seed =~ ^[0-9]+$ ]] || die "the seed is a whole number: '$seed'"
  [ -x "$host" ] || die "no $host: run ./dev build"
  resolve_engine
  import_project
  echo "[soak] seed $seed, $seconds s of hostile messages, in ${engine:-ov-host}"
  OV_HOSTILE_SEED=$seed OV_HOSTILE_SECONDS=$seconds OV_SCENARIO_TIMEOUT=${OV_SCENARIO_TIMEOUT:-$((seconds + 240))} \
    play hostile
}

# play_script FILE: the script in the engine on the game project, against fresh loopback services.
play_script() {
  local file=$1 id dir code=0
  [ -f "$file" ] || die "no script '$file'"
  resolve_engine
  [ -n "$engine" ] || die "a game-run script needs the engine: set GODOT"
  import_project
  id=$(basename "$file" .gd)
  file=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
  dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-script-$id.XXXXXX")
  start_loopback "$dir"
  timeout -k 5 "${OV_SCENARIO_TIMEOUT:-240}" "$engine" --headless --path "$game" --script "$file" >"$dir/run.log" 2>&1 \
    || code=$?
  stop_loopback
  local bad=0
  if judge "$dir/run.log" "$id" "$code"; then
    echo "[scenario] script $id: passed"
  else
    bad=1
    echo "[scenario] script $id: FAILED (exit code $code); its log:"
    sed 's/^/    /' "$dir/run.log"
    echo "[scenario] ov-loopback's log:"
    sed 's/^/    /' "$dir/loopback.log" | tail -n 200
  fi
  rm -rf "$dir"
  return $bad
}

run_game() {
  local dir reset=() accounts=$build/loopback-accounts.json
  case "${1:-}" in
    "") ;;
    --reset-accounts) reset=(--reset-accounts) ;;
    *) die "usage: run [--reset-accounts]" ;;
  esac
  resolve_engine path
  dir=$(mktemp -d "${TMPDIR:-/tmp}/ov-run.XXXXXX")
  if [ -n "$engine" ]; then
    start_loopback "$dir" --accounts "$accounts" "${reset[@]}"
    echo "[run] account service $OV_AUTHD_BASE_URL, zones $OV_ZONED_BASE_URL; accounts kept in $accounts"
  else
    [ ${#reset[@]} -eq 0 ] || { rm -f "$accounts"; echo "[run] the accounts kept in $accounts are forgotten"; }
    start_loopback "$dir"
    echo "[run] account service $OV_AUTHD_BASE_URL, zones $OV_ZONED_BASE_URL"
  fi
  if [ -n "$engine" ]; then
    import_project
    echo "[run] opening the game at its main menu with $engine"
    "$engine" --path "$game" || true
    stop_loopback
    rm -rf "$dir"
    return
  fi
  echo "[run] no Godot 4.5+ on the PATH or in GODOT: playing the mining scenario in the headless host instead"
  write_config "$dir/run.json" run 0013 actor pilot-run
  local code=0
  OV_E2E_CONFIG=$dir/run.json "$host" --headless --path "$game" "$runner_scene" || code=$?
  stop_loopback
  rm -rf "$dir"
  return $code
}

# The targets a command runs: the library and ov-loopback, and ov-host, which plays the scenarios and stands in for
# the game where no engine is found.
targets() {
  case "${1:-}" in
    run) resolve_engine path ;;
    scenario | soak) engine= ;;
    *) die "usage: targets run|scenario|soak" ;;
  esac
  if [ -n "$engine" ]; then echo "ov_client ov-loopback"; else echo "ov_client ov-loopback ov-host"; fi
}

engine=
loopback_pid=
trap stop_loopback EXIT
cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  scenario) scenario "$@" ;;
  script) play_script "$@" ;;
  list) tests ;;
  soak) soak "$@" ;;
  run) run_game "$@" ;;
  targets) targets "$@" ;;
  *) sed -n '2,23p' "$0"; exit 2 ;;
esac
