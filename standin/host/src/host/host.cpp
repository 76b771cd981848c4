// Starting and stopping: the extension's levels, the tree, the main loop callbacks, and the leak check.
#include "ov_host/host.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/abi.h"
#include "host/interface.h"
#include "host/runtime.h"
#include "host/text.h"

namespace ov::host {

namespace fs = std::filesystem;

// Runs a project in-process around one extension library and lets a caller drive and inspect it.
// The Host constructor installs the Runtime, loads the class table and calls start, which opens
// the library, runs its levels upwards, builds the tree and enters it. After that step or
// run_until_quit advance frames, while the key and mouse methods queue events in pending_events;
// the query methods read nodes, classes and logs through the same Runtime. shutdown undoes all
// this in reverse, reports leaked objects and closes the library last. Most failures while loading
// are logged as errors and leave a running host without the extension.
void install_behaviour(Runtime& r);

namespace {

// A file that cannot be opened gives an empty string, which read_descriptor turns into an empty
// list.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "[section]" and "key = value" lines of a descriptor, values in the engine's text form.
std::vector<std::pair<std::string, Variant>> read_descriptor(Runtime& r, const std::string& text) {
    std::vector<std::pair<std::string, Variant>> out;
    std::string section;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            section = t.substr(1, t.find(']') - 1);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        out.emplace_back(section + "/" + trim(t.substr(0, eq)), parse_value(r, trim(t.substr(eq + 1))));
    }
    return out;
}

// The first entry wins when a key occurs twice. The pointer leads into kv and is valid only while
// that vector is unchanged.
const Variant* find(const std::vector<std::pair<std::string, Variant>>& kv, const std::string& key) {
    for (auto& [k, v] : kv)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace

void install_behaviour(Runtime& r);

// The runtime is installed process-wide, so a second Host alive at the same time aborts. It is
// installed and the log connected before anything loads, so messages from the table, the project
// and the extension are caught as well. start comes last, as it creates objects from the class
// table.
Host::Host(Options options)
    : options_(std::move(options)), rt_(std::make_unique<Runtime>()), init_(std::make_unique<abi::Initialization>()) {
    if (rt_if()) {
        std::fprintf(stderr, "internal: only one host may run at a time\n");
        std::abort();
    }
    set_runtime(rt_.get());
    Runtime& r = *rt_;
    r.echo = options_.echo;
    // The sink captures this, so the Host must stay at its address while the runtime lives. With
    // keep_log off, log_ stays empty, and the runtime's counters are what remains.
    if (options_.keep_log)
        r.sink = [this](const LogLine& l) { log_.push_back(LogEntry{LogEntry::Kind(l.kind), l.text, l.where}); };
    r.version_major = options_.version_major;
    r.version_minor = options_.version_minor;
    r.version_patch = options_.version_patch;
    r.double_precision = options_.double_precision;
    r.hidden_functions = options_.hidden_functions;
    r.missing_methods = options_.missing_methods;
    load_class_table(r);
    install_behaviour(r);
    start();
}

// shutdown does its work only once, so an earlier explicit call does no harm here. The runtime is
// cleared afterwards because shutdown still uses it, and clearing it lets the next Host pass the
// check in the constructor.
Host::~Host() {
    shutdown();
    set_runtime(nullptr);
}

// Builds the running state in a fixed order: singletons, project, extension, tree, autoloads, main
// scene. Trouble with the extension is logged and the rest still runs; started_ tells whether the
// extension was loaded and its levels ran.
void Host::start() {
    Runtime& r = *rt_;
    // A name that is missing from the class table is skipped, not treated as an error.
    for (const char* s :
         {"Engine", "OS", "Time", "Input", "InputMap", "ProjectSettings", "ResourceLoader", "ClassDB", "ThemeDB"})
        if (ClassInfo* c = r.find_class(s)) r.singletons[s] = create_object(r, c, true);

    // Normalizing "/tmp/game/." leaves "/tmp/game/", so the trailing slash is cut off as well. The
    // size check keeps a plain "/" from becoming empty.
    std::string dir = fs::absolute(options_.project_dir).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    load_project(r, dir);

    // The engine loads only the descriptors that the import step listed.
    std::vector<std::string> descriptors;
    {
        std::ifstream list(fs::path(dir) / ".godot" / "extension_list.cfg");
        std::string line;
        while (std::getline(list, line)) {
            line = trim(line);
            if (!line.empty()) descriptors.push_back(line);
        }
    }
    // Passing a library in the options does not replace the project's list: without a listed
    // descriptor there is no entry symbol to call. A project with neither a list nor a library
    // option passes without an error.
    if (descriptors.empty() && !options_.library.empty())
        r.error(
            "The project lists no extension (.godot/extension_list.cfg is missing or empty): the library is not "
            "loaded.",
            "GDExtensionManager::load_extensions");
    // Reported as an error, yet the start goes on with the first descriptor in the list.
    if (descriptors.size() > 1) r.error("This host loads one extension; the project lists several.", "load_extensions");

    bool loaded = false;
    if (!descriptors.empty()) {
        std::string desc_path = globalize_path(r, descriptors.front());
        std::error_code ec;
        if (!fs::is_regular_file(desc_path, ec)) {
            r.error("Could not find the extension descriptor " + descriptors.front() + ".",
                    "GDExtension::open_library");
        } else {
            auto kv = read_descriptor(r, read_text(desc_path));
            const Variant* entry = find(kv, "configuration/entry_symbol");
            const Variant* minimum = find(kv, "configuration/compatibility_minimum");
            std::string lib;
            // The keys run from the most specific to the most general, and the first one present
            // decides, even if its value is empty.
            for (const char* key :
                 {"libraries/linux.debug.x86_64", "libraries/linux.x86_64", "libraries/linux.debug", "libraries/linux"})
                if (const Variant* v = find(kv, key)) {
                    lib = v->text();
                    break;
                }
            // The option replaces only the path. The entry symbol and the minimum version still
            // come from the descriptor.
            if (!options_.library.empty())
                lib = options_.library;
            else
                lib = globalize_path(r, lib);
            if (minimum) {
                // "4.5" or "4.5.1"
                std::string m = minimum->text();
                uint32_t maj = 0, min = 0, pat = 0;
                std::sscanf(m.c_str(), "%u.%u.%u", &maj, &min, &pat);
                // Packs the parts so that one comparison orders whole versions: 4.5.1 becomes
                // 0x040501 and 4.5, whose patch stays 0, becomes 0x040500. The order holds as long
                // as minor and patch are below 256.
                uint32_t want = (maj << 16) | (min << 8) | pat;
                uint32_t have = (r.version_major << 16) | (r.version_minor << 8) | r.version_patch;
                if (want > have) {
                    r.error("The extension needs engine " + m + " or newer.", "GDExtension::open_library");
                    // An empty path keeps the library from being opened below.
                    lib.clear();
                }
            }
            if (!entry || entry->text().empty()) {
                r.error("The descriptor " + descriptors.front() + " names no entry_symbol.",
                        "GDExtension::open_library");
            } else if (lib.empty()) {
                r.error("The descriptor " + descriptors.front() + " names no library for this platform.",
                        "GDExtension::open_library");
            } else {
                // RTLD_NOW makes an unresolved symbol fail here with a message instead of at some
                // later call. RTLD_LOCAL keeps the library's symbols from serving other libraries
                // loaded afterwards.
                handle_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (!handle_) {
                    r.error(std::string("Can't open dynamic library: ") + lib + ". Error: " + dlerror(),
                            "GDExtension::open_library");
                } else {
                    // Set before the entry function runs, as it already receives the token and may
                    // call back through get_proc_address. handle_ stays set if a later check
                    // fails, so shutdown closes the library in that case too.
                    r.library_path = lib;
                    r.library_handle = handle_;
                    r.library_token = this;
                    using Entry = uint8_t (*)(abi::GetProcAddress, void*, abi::Initialization*);
                    auto fn = reinterpret_cast<Entry>(dlsym(handle_, entry->text().c_str()));
                    if (!fn) {
                        r.error("GDExtension entry point '" + entry->text() + "' not found in library " + lib + ".",
                                "GDExtension::open_library");
                    } else if (!fn(&get_proc_address, r.library_token, init_.get())) {
                        r.error("GDExtension initialization function '" + entry->text() + "' returned an error.",
                                "GDExtension::open_library");
                    } else if (!init_->initialize || !init_->deinitialize) {
                        r.error("The extension gave no initialize or deinitialize function.",
                                "GDExtension::open_library");
                    } else {
                        loaded = true;
                    }
                }
            }
        }
    }
    if (loaded) {
        // The editor runs one level more, at which an extension hands over its documentation.
        const int top = options_.editor ? 3 : 2;
        // Levels rise one at a time: 0, 1, 2, and 3 for the editor. first_level can skip the lower
        // ones, and a negative value counts as 0. initialized_to_ remembers the last level that
        // ran, which is where shutdown starts going down.
        for (int level = std::max(0, options_.first_level); level <= top; ++level) {
            init_->initialize(init_->userdata, uint32_t(level));
            initialized_to_ = level;
        }
    }

    // The tree comes after the extension's levels, because those register the classes that the
    // scenes below may use.
    r.tree = create_object(r, r.cls("SceneTree"), true);
    r.root = create_object(r, r.cls("Window"), true);
    r.root->node->name = StringName("root");

    // load_project leaves the autoload list among the settings under a key that starts with a
    // control character. It is copied out first and then erased, so that it does not remain there
    // as a setting.
    Variant autoloads = r.settings["\001autoloads"];
    r.settings.erase("\001autoloads");
    for (auto& item : autoloads.as_array().items()) {
        if (!options_.autoloads) break;
        std::string name = item.as_dict().find(Variant("name"))->text();
        std::string path = item.as_dict().find(Variant("path"))->text();
        // The path may carry a leading "*" as a marker; it has to go before the path can be
        // loaded.
        if (!path.empty() && path[0] == '*') path = path.substr(1);
        Variant res = load_resource(r, path);
        Object* node = nullptr;
        if (Object* scene = res.object(); scene && scene->is("PackedScene"))
            node = instantiate_scene(r, scene);
        else if (res.object())
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): an error, once per broken autoload
            r.error("Autoload '" + name + "' is not a scene: " + path + ".", "Main::start");
        // Nothing to add: the resource did not load, was not a scene, or could not be
        // instantiated. The remaining autoloads still get their turn.
        if (!node) continue;
        node->node->name = StringName(name);
        // Named before it is added, so the node is already known by its autoload name under root.
        // Autoloads also end up before the main scene in the list of children.
        add_child(r, r.root, node);
    }
    std::string main = options_.main_scene;
    // An empty option falls back to the project's setting, while "-" asks for no main scene at
    // all.
    if (main.empty()) {
        auto it = r.settings.find("application/run/main_scene");
        if (it != r.settings.end()) main = it->second.text();
    }
    if (!main.empty() && main != "-") {
        Variant scene = load_resource(r, main);
        if (Object* packed = scene.object()) {
            if (Object* node = instantiate_scene(r, packed, true)) {
                add_child(r, r.root, node);
                r.current_scene = node;
            }
        }
    }
    if (r.main_loop.startup) r.main_loop.startup();
    // Set even if the extension gave no startup callback; shutdown checks it before it calls the
    // main loop's shutdown callback.
    main_loop_started_ = true;
    // Comes last, when the autoloads and the main scene already hang under root and the startup
    // callback has run.
    enter_tree_root(r);
    started_ = loaded;
}

// Stops early once a quit is requested, so fewer frames than asked may run. After shutdown it does
// nothing.
void Host::step(double delta, int frames) {
    if (shut_down_) return;
    set_runtime(rt_.get());
    for (int i = 0; i < frames && !rt_->quit_requested; ++i) step_frame(*rt_, delta);
}

// Returns the number of frames run, which is 0 if a quit was already requested. With max_frames of
// 0 or less there is no limit, and only a quit request ends the loop.
int Host::run_until_quit(double delta, int max_frames) {
    int n = 0;
    while (!rt_->quit_requested && (max_frames <= 0 || n < max_frames)) {
        step_frame(*rt_, delta);
        ++n;
    }
    return n;
}

bool Host::quit_requested() const { return rt_->quit_requested; }
int Host::exit_code() const { return rt_->exit_code; }

// A path with a leading "/" is resolved by get_node from root. Other paths start at the current
// scene, or at root if there is none or it has been freed, which is why object_alive is asked
// first.
Object* Host::node(std::string_view path) const {
    Runtime& r = *rt_;
    if (!r.root) return nullptr;
    if (!path.empty() && path[0] == '/') return get_node(r, r.root, NodePath(path));
    Object* base = object_alive(r.current_scene) ? r.current_scene : r.root;
    return get_node(r, base, NodePath(path));
}

// A missing node is logged as an error, so it also counts in errors(), and gives an empty Variant.
Variant Host::get(std::string_view path, std::string_view property) const {
    Runtime& r = *rt_;
    Object* n = node(path);
    if (!n) {
        r.error("Test: no node at \"" + std::string(path) + "\".", "Host::get");
        return {};
    }
    Variant out;
    // "a:b" reads into a property's value; a property's own name may hold slashes ("theme_override_colors/x").
    if (property.find(':') != std::string_view::npos)
        get_indexed(r, n, NodePath(property), out);
    else
        get_property(r, n, StringName(property), out);
    return out;
}

bool Host::set(std::string_view path, std::string_view property, const Variant& value) {
    Runtime& r = *rt_;
    Object* n = node(path);
    if (!n) {
        r.error("Test: no node at \"" + std::string(path) + "\".", "Host::set");
        return false;
    }
    // The same rule as in get: a colon means a path into the property's value, so "position:x"
    // changes one component, while a name with slashes goes to set_property whole.
    if (property.find(':') != std::string_view::npos) return set_indexed(r, n, NodePath(property), value);
    return set_property(r, n, StringName(property), value);
}

Variant Host::call(std::string_view path, std::string_view method, std::vector<Variant> args) {
    Runtime& r = *rt_;
    Object* n = node(path);
    if (!n) {
        r.error("Test: no node at \"" + std::string(path) + "\".", "Host::call");
        return {};
    }
    // The qualification is needed: inside this class a plain call would find the member function
    // and not the free one.
    return ov::host::call(r, n, method, std::move(args));
}

// Names in child order. A missing node gives an empty list and, unlike in get and call, logs
// nothing.
std::vector<std::string> Host::children(std::string_view path) const {
    std::vector<std::string> out;
    if (Object* n = node(path))
        for (Object* c : n->node->children) out.push_back(c->node->name.str());
    return out;
}

std::string Host::class_of(std::string_view path) const {
    Object* n = node(path);
    return n ? n->cls->name : std::string();
}

// object_alive must come first, since the pointer may belong to a freed object and n->node may
// only be read after that test. Dead objects and objects that are not nodes give an empty string.
std::string Host::path_of(const Object* n) const {
    return object_alive(n) && n->node ? node_path(const_cast<Object*>(n)).str() : std::string();
}

// One line per node, indented by two spaces per level, for example "root (Window)" and below it "
// Main (Control)". The lambda is held in a std::function so that it can call itself.
std::string Host::tree_text(std::string_view path) const {
    std::string out;
    std::function<void(Object*, int)> walk = [&](Object* n, int depth) {
        out += std::string(size_t(depth) * 2, ' ') + n->node->name.str() + " (" + n->cls->name + ")\n";
        for (Object* c : n->node->children) walk(c, depth + 1);
    };
    if (Object* n = node(path)) walk(n, 0);
    return out;
}

// The runtime keeps an id and not a pointer, so a focused node that was freed meanwhile is not
// handed out as a dangling pointer.
Object* Host::focus_owner() const { return object_lookup(rt_->focus_owner); }

// Only queues the event; nothing is delivered in this call. The Variant wraps the object before
// its properties are stored, and the copy in pending_events is what remains after the return.
void Host::push_event(const char* cls, const std::vector<std::pair<const char*, Variant>>& props) {
    Runtime& r = *rt_;
    Object* ev = instantiate_class(r, cls);
    Variant held(ev);
    for (auto& [k, v] : props) ev->store(StringName(k), v);
    r.pending_events.push_back(held);
}

// The one keycode fills the keycode, physical and label fields alike. The character is sent only
// with the press; a release carries 0.
void Host::key(int64_t keycode, bool pressed, uint32_t unicode, bool shift, bool ctrl, bool alt) {
    push_event("InputEventKey", {{"keycode", Variant(keycode)},
                                 {"physical_keycode", Variant(keycode)},
                                 {"key_label", Variant(keycode)},
                                 {"unicode", Variant(int64_t(pressed ? unicode : 0))},
                                 {"pressed", Variant(pressed)},
                                 {"shift_pressed", Variant(shift)},
                                 {"ctrl_pressed", Variant(ctrl)},
                                 {"alt_pressed", Variant(alt)}});
}

void Host::press_key(int64_t keycode, uint32_t unicode) {
    key(keycode, true, unicode);
    key(keycode, false, unicode);
}

void Host::type_text(std::string_view utf8) {
    for (char32_t c : utf8_decode(utf8)) {
        int64_t code = c;
        // 'a' is 97 and becomes 97 - 97 + 65 = 65, the same keycode as for 'A'; the two differ
        // only in the unicode value. Characters outside a to z use their code point as the
        // keycode.
        if (c >= 'a' && c <= 'z') code = c - 'a' + 'A';  // keycodes name the key, not the letter's case
        press_key(code, uint32_t(c));
    }
}

// Button b takes bit b - 1 of the mask, so button must be at least 1. The mask describes the state
// after the event: with button 1 held, pressing 2 gives 1 | 2 = 3, and releasing 1 while both are
// held gives 2.
void Host::mouse_button(Vector2 at, int button, bool pressed) {
    int64_t mask = 0;
    for (int64_t b : rt_->buttons_down)
        if (b >= 1 && b < 32) mask |= int64_t(1) << (b - 1);
    if (pressed)
        mask |= int64_t(1) << (button - 1);
    else
        mask &= ~(int64_t(1) << (button - 1));
    push_event("InputEventMouseButton", {{"button_index", Variant(int64_t(button))},
                                         {"pressed", Variant(pressed)},
                                         {"position", Variant(at)},
                                         {"global_position", Variant(at)},
                                         {"button_mask", Variant(mask)}});
}

// The relative motion is measured from the position the runtime holds at the time of this call,
// and the mask likewise shows the buttons it holds as down now.
void Host::mouse_move(Vector2 to) {
    Vector2 from = rt_->mouse_position;
    int64_t mask = 0;
    for (int64_t b : rt_->buttons_down)
        if (b >= 1 && b < 32) mask |= int64_t(1) << (b - 1);
    push_event("InputEventMouseMotion", {{"position", Variant(to)},
                                         {"global_position", Variant(to)},
                                         {"relative", Variant(to - from)},
                                         {"button_mask", Variant(mask)}});
}

// The move is queued first, so the pointer is at the spot before the button goes down. All three
// events wait in the queue together.
void Host::click(Vector2 at, int button) {
    mouse_move(at);
    mouse_button(at, button, true);
    mouse_button(at, button, false);
}

void Host::drag(Vector2 from, Vector2 to, int steps) {
    mouse_move(from);
    mouse_button(from, 1, true);
    // At least one step, which avoids a division by zero and makes sure that the pointer reaches
    // the target.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // i starts at 1, so the start point is not repeated and the last step has t = 1. From x =
        // 0 to 100 in 4 steps the events are at 25, 50, 75 and 100.
        float t = float(i) / float(steps);
        Vector2 p = from + (to - from) * t;
        // Built here instead of through mouse_move: the press is still in the queue, so
        // buttons_down does not show it and the mask would lack button 1.
        push_event("InputEventMouseMotion",
                   {{"position", Variant(p)}, {"global_position", Variant(p)}, {"button_mask", Variant(int64_t(1))}});
    }
    push_event("InputEventMouseButton", {{"button_index", Variant(int64_t(1))},
                                         {"pressed", Variant(false)},
                                         {"position", Variant(to)},
                                         {"global_position", Variant(to)}});
}

// Unlike the key and mouse methods, this puts nothing in pending_events itself but calls the input
// code at once.
void Host::action(std::string_view name, bool pressed, double strength) {
    input_press_action(*rt_, name, pressed, strength);
}

// The global constants also hold class constants under their bare names, so those are found as
// well. An unknown name gives 0.
int64_t Host::keycode(std::string_view name) const {
    auto it = rt_->global_constants.find(std::string(name));
    return it == rt_->global_constants.end() ? 0 : it->second;
}

std::vector<Draw> Host::draws(std::string_view path) const {
    std::vector<Draw> out;
    if (Object* n = node(path); n && n->node)
        for (auto& d : n->node->draws) out.push_back(Draw{d.method, d.args, d.transform});
    return out;
}

// Answers only for classes that the extension registered; engine classes and unknown names give an
// empty string.
std::string Host::parent_of(std::string_view cls) const {
    const ClassInfo* c = rt_->find_class(cls);
    return c && c->is_ext && c->parent ? c->parent->name : std::string();
}

std::vector<PropertyRecord> Host::properties(std::string_view cls) const {
    std::vector<PropertyRecord> out;
    if (const ClassInfo* c = rt_->find_class(cls); c && c->is_ext)
        for (const PropSig* p : c->ext_props)
            out.push_back({.name = p->name.str(),
                           .type = int(p->type.type),
                           .class_name = p->type.class_name,
                           .hint = p->hint,
                           .hint_string = p->hint_string,
                           .usage = p->usage,
                           .getter = p->getter,
                           .setter = p->setter});
    return out;
}

// Lists the engine virtuals that the class implements, sorted by name so that the order inside the
// maps does not show. Asking runs code of the library, so this runtime is made the current one
// first.
std::vector<std::string> Host::callbacks(std::string_view cls) const {
    std::vector<std::string> out;
    ClassInfo* c = rt_->find_class(cls);
    if (!c || !c->is_ext) return out;
    set_runtime(rt_.get());
    // Ask the class's own lookup, as the engine does the first time it needs a callback, for every virtual method
    // of its engine bases.
    for (const ClassInfo* base = c->native(); base; base = base->parent)
        for (const auto& [name, sig] : base->virtuals) {
            bool found = false;
            // If the class provides the call-data lookup, only that one is asked; the plain lookup
            // serves classes without it. The hash goes along, so the extension can refuse a
            // virtual whose signature differs from the one it was built for.
            if (c->ext.get_virtual_call_data_func)
                found = c->ext.get_virtual_call_data_func(c->ext.class_userdata, &name, sig->hash) != nullptr;
            else if (c->ext.get_virtual_func)
                found = c->ext.get_virtual_func(c->ext.class_userdata, &name, sig->hash) != nullptr;
            if (found) out.push_back(name.str());
        }
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::string>& Host::help() const { return rt_->help_xml; }

bool image_pixels(Object* image, int64_t& w, int64_t& h, int64_t& format, std::vector<uint8_t>& pixels);

std::vector<TextureInfo> Host::textures() const {
    std::vector<TextureInfo> out;
    for (uint64_t id : rt_->textures_made) {
        Object* t = object_lookup(id);
        // textures_made keeps the ids of textures that have since been freed; those are left out.
        if (!t) continue;
        TextureInfo info;
        info.id = id;
        // A texture without an image is still listed, with its id and no pixels.
        if (Object* img = t->value(StringName("image")).object())
            image_pixels(img, info.width, info.height, info.format, info.pixels);
        out.push_back(std::move(info));
    }
    return out;
}

// Reads the kept log, so it is empty with keep_log off, whereas errors() counts in the runtime
// either way.
std::vector<std::string> Host::errors_text() const {
    std::vector<std::string> out;
    for (auto& l : log_)
        if (l.kind == LogEntry::ERROR) out.push_back(l.text);
    return out;
}

std::vector<std::string> Host::prints() const {
    std::vector<std::string> out;
    for (auto& l : log_)
        if (l.kind == LogEntry::PRINT) out.push_back(l.text);
    return out;
}

int Host::errors() const { return rt_->errors; }
int Host::warnings() const { return rt_->warnings; }

// Resets the log and both counters together, so that the texts and the counts keep describing the
// same span of time.
void Host::clear_log() {
    log_.clear();
    rt_->errors = 0;
    rt_->warnings = 0;
}

// Returns the error count, leaks included; a repeated call only reads the counter again. The order
// is strict: the extension's callback, the tree, what the engine holds, the levels, the leak
// check, the remaining objects and last the library.
int Host::shutdown() {
    if (shut_down_) return rt_->errors;
    shut_down_ = true;
    Runtime& r = *rt_;
    set_runtime(&r);
    if (main_loop_started_ && r.main_loop.shutdown) r.main_loop.shutdown();
    free_tree(r);
    // What the engine holds goes before the library's levels close: it may refer to the library's objects.
    r.pending_events.clear();
    r.deferred.clear();
    r.tweens.clear();
    r.timers.clear();
    r.timer_objects.clear();
    r.drag_data = Variant();
    r.settings.clear();
    if (r.tree) {
        destroy_object(r, r.tree);
        r.tree = nullptr;
    }
    // Singletons are emptied but not yet destroyed: what they hold may belong to the extension,
    // while its deinitialize functions may still use the singletons themselves.
    for (auto& [name, s] : r.singletons) {
        s->connections.reset();
        s->meta.clear();
        s->values.clear();
    }
    // Levels close in the reverse order of start, for example 2, 1, 0, and stop at the first level
    // that was opened.
    for (int level = initialized_to_; level >= std::max(0, options_.first_level); --level)
        init_->deinitialize(init_->userdata, uint32_t(level));
    initialized_to_ = -1;

    // Anything still alive that is not an engine singleton was leaked.
    std::vector<Object*> leaks;
    // Done after the levels have closed, so objects that the extension frees in deinitialize do
    // not count as leaks.
    for (auto& [id, o] : r.objects) {
        bool singleton = false;
        for (auto& [name, s] : r.singletons)
            if (s == o) singleton = true;
        if (!singleton) leaks.push_back(o);
    }
    // Sorted by id, which keeps the report independent of the order in the object map. At most ten
    // are described: with 12 leaks the text has ten entries and then ", ...".
    std::sort(leaks.begin(), leaks.end(), [](Object* a, Object* b) { return a->id < b->id; });
    leaked_ = int(leaks.size());
    if (!leaks.empty()) {
        std::string list;
        for (size_t i = 0; i < leaks.size() && i < 10; ++i) list += (i ? ", " : "") + leaks[i]->describe();
        if (leaks.size() > 10) list += ", ...";
        // Logged as an error, so leaks raise the number that this method returns.
        r.error(std::to_string(leaks.size()) + " object(s) leaked at exit: " + list + ".", "ObjectDB::cleanup");
    }
    // The library is done: free what is left without calling into it.
    r.unloading = true;
    // Cutting the link to the extension's instance keeps the destruction below from reaching into
    // the library's data.
    for (Object* o : leaks) o->instance = nullptr;
    // Takes the first entry anew each time, because destroying one object can remove others and
    // invalidate an iterator. The loop also destroys the singletons and relies on destroy_object
    // to take each object out of the map.
    while (!r.objects.empty()) {
        Object* o = r.objects.begin()->second;
        o->refcounted = false;
        destroy_object(r, o);
    }
    int errors = r.errors;
    // Last step, since closing can unmap the library's code, and pointers into it must not be
    // called after that.
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
    return errors;
}

}  // namespace ov::host
