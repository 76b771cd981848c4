# Sourced by the engine benchmarks: `root`, the world tests' copy of the library as `lib` (checked, with the engine
# that GODOT names), and `bench_project`, which makes a copy of the game project that loads a library.
#   OV_BUILD_DIR  where the world tests' copy of the library was built (build/release)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
lib=${OV_BUILD_DIR:-$root/build/release}/testlib/libov_client_world_testlib.so
[ -n "${GODOT:-}" ] || { echo "[bench] GODOT must name the engine" >&2; exit 2; }
[ -f "$lib" ] || { echo "[bench] no $lib: run ./dev build" >&2; exit 2; }

# bench_project DIR LIB [--no-autoloads]: a copy of the game project in DIR that loads library LIB, imported, with
# or without the project's autoloads. The copy starts without the engine's cache, as a fresh checkout does, and with
# the extension listed: a first headless import that meets the extension in its scan crashes at exit.
bench_project() {
  cp -r "$root/game/." "$1/"
  rm -rf "${1:?}/bin" "${1:?}/.godot"
  mkdir "$1/.godot"
  echo "res://ov_client.gdextension" >"$1/.godot/extension_list.cfg"
  sed -i "s|res://bin/libov_client.so|$2|" "$1/ov_client.gdextension"
  [ "${3:-}" != --no-autoloads ] || sed -i '/^\[autoload\]/,/^$/d' "$1/project.godot"
  timeout -k 5 300 "$GODOT" --headless --path "$1" --import >"$1/import.log" 2>&1 || {
    cat "$1/import.log"
    exit 1
  }
}
