# Sourced by the engine benchmarks: `root`, the world tests' copy of the library as `lib` (checked, with the engine
# that GODOT names), and `bench_project`, which makes a copy of the game project that loads a library.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
lib=${OV_BUILD_DIR:-$root/build/release}/testlib/libov_client_world_testlib.so
[ -n "${GODOT:-}" ] || { echo "[bench] GODOT must name the engine" >&2; exit 2; }
[ -f "$lib" ] || { echo "[bench] no $lib: run ./dev build" >&2; exit 2; }

# bench_project DIR LIB [--no-autoloads]: a copy of the game project in DIR that loads library LIB, imported, with
# or without the project's autoloads. The copy keeps the project's extension list: an editor that first meets the
# extension in its scan does not load it cleanly.
bench_project() {
  cp -r "$root/game/." "$1/"
  rm -rf "${1:?}/bin"
  sed -i "s|res://bin/libov_client.so|$2|" "$1/ov_client.gdextension"
  [ "${3:-}" != --no-autoloads ] || sed -i '/^\[autoload\]/,/^$/d' "$1/project.godot"
  # The engine's first import of a copy now and then stops on its own; a second one starts where it stopped.
  local try
  for try in 1 2 3; do
    timeout -k 5 300 "$GODOT" --headless --path "$1" --import >"$1/import.log" 2>&1 && return 0
  done
  cat "$1/import.log"
  exit 1
}
