// A headless engine for tests. It loads an extension library through the engine's C interface, reads the
// project (project.godot, scenes, resources), runs the scene tree in stepped frames, and lets a test inject input
// and read nodes, recorded drawing and the log. It renders and lays out nothing; Control positions and sizes are
// kept as set.
//
// It is strict: an unknown class, method, hash, property, signal, node type or input action, a wrong argument,
// a call on a freed object, get_tree() outside the tree, loading a path that does not exist, a method that has no
// behaviour here, and an object leaked at exit are engine errors. They are printed like the engine's
// ("ERROR: ...") when `echo` is on, counted in errors(), and kept in log(). A test should end with
//     EXPECT_EQ(host.shutdown(), 0);
//
// One host runs at a time in a process: the C interface has no context argument.
//
//     ov::host::Host host({.project_dir = dir, .library = std::getenv("OV_CLIENT_LIB")});
//     ASSERT_TRUE(host.started());
//     host.step();                                   // one frame of 1/60 s
//     host.click({100, 40});                         // press and release, delivered at the next step
//     host.step();
//     EXPECT_EQ(host.get("/root/Main/Panel/Label", "text").text(), "Docked");
//     EXPECT_EQ(host.shutdown(), 0);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

namespace ov::abi {
struct Initialization;  // host/abi.h
}  // namespace ov::abi

namespace ov::host {

struct Runtime;
class Object;

struct Options {
    std::string project_dir;  // holds project.godot
    std::string library;      // replaces the library file that the project's descriptor names
    std::string main_scene;   // res:// path; empty: the project's run/main_scene; "-": none
    bool autoloads = true;    // false: the project's autoloads are left out, for tests that add their own nodes
    bool echo = false;        // copy prints to stdout and errors to stderr, as the engine does
    bool keep_log = true;     // false: lines are echoed and counted but not kept, as the engine keeps none
    bool editor = false;      // initialise the Editor level too, as the editor does (the tree still runs)
    int first_level = 0;      // initialise the library from this level (a late load starts above 0)
    uint32_t version_major = 4, version_minor = 5, version_patch = 0;  // the version the library is told
    bool double_precision = false;                                     // OS.has_feature("double")
    std::vector<std::string> hidden_functions;                         // interface functions the lookup reports missing
    // Methods ("Control.get_theme_font") that the class database lacks, as in an engine whose hash for them differs.
    std::vector<std::string> missing_methods;
};

struct LogEntry {
    enum Kind { PRINT, PRINT_ERR, WARNING, ERROR } kind;
    std::string text;
    std::string where;  // warnings and errors: "function (file:line)" as the caller gave them
};

// One draw_* call a canvas item made in its last _draw: the method name and its arguments (with defaults).
struct Draw {
    std::string method;
    std::vector<Variant> args;
    Transform2D transform;  // as set by draw_set_transform
};

// A property as an extension class registered it (the engine's PropertyInfo and the accessors' names).
struct PropertyRecord {
    std::string name;
    int type = 0;  // Variant.Type
    std::string class_name;
    uint32_t hint = 0;  // PropertyHint
    std::string hint_string;
    uint32_t usage = 0;  // PropertyUsageFlags
    std::string getter, setter;
};

// A texture made from an image (ImageTexture.create_from_image or set_image), with a copy of its pixels.
struct TextureInfo {
    uint64_t id = 0;
    int64_t width = 0, height = 0, format = 0;
    std::vector<uint8_t> pixels;
};

class Host {
public:
    explicit Host(Options options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The library answered its entry point and the tree is running.
    bool started() const { return started_; }

    // Runs frames: queued input first, then physics ticks (at the project's rate), then the process step.
    void step(double delta = 1.0 / 60, int frames = 1);
    // Runs until the game quits or `max_frames` pass; returns the frames run.
    int run_until_quit(double delta, int max_frames);
    // Steps until `done()` holds, at most `max_frames`; returns the frames stepped, or -1 if it never held.
    template <class F>
    int step_until(F done, int max_frames, double delta = 1.0 / 60) {
        for (int n = 0; n < max_frames; ++n) {
            if (done()) return n;
            step(delta);
        }
        return done() ? max_frames : -1;
    }
    bool quit_requested() const;
    int exit_code() const;

    // ---- nodes ----
    // Paths are absolute ("/root/Main/Hud") or relative to the current scene ("Hud/Label").
    Object* node(std::string_view path) const;  // null if none
    bool has_node(std::string_view path) const { return node(path) != nullptr; }
    // Property by name (an error if the node or property is missing); "modulate:a" reads into a value.
    Variant get(std::string_view path, std::string_view property) const;
    bool set(std::string_view path, std::string_view property, const Variant& value);
    // Calls a method by name, as a script would.
    Variant call(std::string_view path, std::string_view method, std::vector<Variant> args = {});
    std::vector<std::string> children(std::string_view path) const;
    std::string class_of(std::string_view path) const;
    std::string path_of(const Object* node) const;
    // The tree below `path` (the root by default), one "name (Class)" a line, indented by depth: for failing tests.
    std::string tree_text(std::string_view path = "/root") const;
    Object* focus_owner() const;

    // ---- input, delivered at the start of the next step ----
    void key(int64_t keycode, bool pressed, uint32_t unicode = 0, bool shift = false, bool ctrl = false,
             bool alt = false);
    void press_key(int64_t keycode, uint32_t unicode = 0);  // down, then up
    void type_text(std::string_view utf8);                  // one press per character
    void mouse_button(Vector2 at, int button, bool pressed);
    void mouse_move(Vector2 to);
    void click(Vector2 at, int button = 1);
    // Press at `from`, move in `steps` steps to `to`, release there.
    void drag(Vector2 from, Vector2 to, int steps = 4);
    void action(std::string_view name, bool pressed, double strength = 1.0);  // as Input.action_press
    // A key by its engine name, e.g. "KEY_ENTER"; 0 if the table lacks it.
    int64_t keycode(std::string_view name) const;

    // ---- the classes, as the engine's class database sees them ----
    // The engine base an extension class registered with; empty if there is no such extension class.
    std::string parent_of(std::string_view cls) const;
    // The properties an extension class registered itself, in the order it registered them.
    std::vector<PropertyRecord> properties(std::string_view cls) const;
    // The virtual methods of the class's engine bases that its lookup answers, sorted by name.
    std::vector<std::string> callbacks(std::string_view cls) const;
    // The class references the library handed to the editor's help (Editor level only), in order.
    const std::vector<std::string>& help() const;

    // ---- what was drawn ----
    std::vector<Draw> draws(std::string_view path) const;
    std::vector<TextureInfo> textures() const;

    // ---- the log ----
    const std::vector<LogEntry>& log() const { return log_; }
    std::vector<std::string> errors_text() const;
    std::vector<std::string> prints() const;
    int errors() const;
    int warnings() const;
    void clear_log();

    // Frees the tree, deinitialises the library, reports leaked objects and unloads it. Returns errors(),
    // leaks included. Safe to call twice.
    int shutdown();
    int leaked() const { return leaked_; }

    Runtime& runtime() { return *rt_; }

private:
    void start();
    void push_event(const char* cls, const std::vector<std::pair<const char*, Variant>>& props);

    Options options_;
    std::unique_ptr<Runtime> rt_;
    std::vector<LogEntry> log_;
    std::unique_ptr<abi::Initialization> init_;  // the extension's answer to its entry point
    void* handle_ = nullptr;
    int initialized_to_ = -1;
    bool started_ = false;
    bool shut_down_ = false;
    bool main_loop_started_ = false;
    int leaked_ = 0;
};

}  // namespace ov::host
