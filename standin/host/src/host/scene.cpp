// Resources: paths, the cache that holds nothing, scene and resource files, packed scene instancing, and the
// project file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/behaviour.h"
#include "host/text.h"

namespace ov::host {

namespace fs = std::filesystem;

bool image_texture_from_png(Runtime& r, Object* tex, const std::vector<uint8_t>& bytes);
bool json_parse(std::string_view text, Variant& out, std::string* error, int64_t* line);

namespace {

// One node as the file declares it; no live node exists until instantiate_scene walks the list.
// has_parent is kept apart from parent because a missing attribute marks the root, while "." names
// a direct child of the root.
struct SceneNode {
    std::string name, type, parent;
    bool has_parent = false;
    // Nil when the file gives no instance; an object-typed null when it gives one that failed to
    // load. instantiate_scene uses this difference to choose its error for a root.
    Variant instance;  // PackedScene
    std::vector<std::pair<std::string, Variant>> props;
    std::vector<std::string> groups;
    // The position wanted among the parent's children; -1 means that the file asks for none and
    // the node stays last.
    int index = -1;
};
// from and to are node paths relative to the scene root, with "." for the root itself. They stay
// text here and are resolved after the nodes are built.
struct SceneConnection {
    std::string signal, from, to, method;
    int64_t flags = 0;
    Array binds;
};
// Parsed form of a scene, attached to its PackedScene object. One parse serves any number of
// instantiate_scene calls, which only read it.
struct PackedState : Extra {
    std::vector<SceneNode> nodes;
    std::vector<SceneConnection> connections;
    // The cache records ids and the loader's own lookup tables end with the load, so this list is
    // where the state keeps its external and sub-resources.
    std::vector<Variant> held;  // resources the scene refers to
    std::string path;
    // Set at the end of a load that parsed and found at least one node; until then
    // instantiate_scene refuses the scene.
    bool valid = false;
};

// Binary mode stops newline translation, so image bytes and text offsets come through unchanged.
// Returns false when the file can't be opened, and then leaves out as it was.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string user_dir(Runtime& r) {
    std::string name = "project";
    auto it = r.settings.find("application/config/name");
    if (it != r.settings.end() && !it->second.text().empty()) name = it->second.text();
    // Keeps the name to a single path component: "My Game!" becomes "My_Game_". The cast matters
    // because isalnum is undefined for negative char values, which bytes above 127 may have.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    fs::path dir = fs::temp_directory_path() / "ov-host-user" / name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

// A file section: "[tag key=value ...]" and the "key = value" lines under it.
struct Section {
    std::string tag;
    std::vector<std::pair<std::string, Variant>> attrs;
    std::vector<std::pair<std::string, Variant>> props;
};

// Walks the text once and hands over each header, then each value below it, in file order. The
// callbacks run during the walk, so a resource declared higher up can already be resolved by a
// later value. The first syntax error stops everything and returns false, but what the callbacks
// did before it stays done.
bool parse_resource_text(Runtime& r, const std::string& path, const std::string& text,
                         const std::function<void(Section&)>& on_header,
                         const std::function<void(Section&, const std::string&, Variant&)>& on_prop,
                         const ValueParser::Resolver& resolver) {
    size_t pos = 0;
    Section current;
    bool in_section = false;
    auto fail = [&](const std::string& why) {
        size_t line = size_t(std::count(text.begin(), text.begin() + long(std::min(pos, text.size())), '\n')) + 1;
        r.error("Parse error in " + path + ":" + std::to_string(line) + ": " + why, "ResourceLoader::load");
        return false;
    };
    while (pos < text.size()) {
        size_t start = text.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos) break;
        pos = start;
        // A semicolon starts a comment only here, where a header or key could begin; after an '='
        // the text belongs to the value parser.
        if (text[pos] == ';') {
            pos = text.find('\n', pos);
            if (pos == std::string::npos) break;
            continue;
        }
        if (text[pos] == '[') {
            ++pos;
            Section s;
            size_t tag_end = text.find_first_of(" ]", pos);
            s.tag = text.substr(pos, tag_end - pos);
            pos = tag_end;
            // The header's end is not searched for up front, because a value may contain ']'
            // itself, as groups=["a", "b"] does. Each value is parsed whole, and only a ']' found
            // between attributes closes the header.
            while (pos < text.size() && text[pos] != ']') {
                size_t k = text.find_first_not_of(" \t", pos);
                if (k == std::string::npos) return fail("unterminated section header");
                if (text[k] == ']') {
                    pos = k;
                    break;
                }
                size_t eq = text.find('=', k);
                if (eq == std::string::npos) return fail("expected '=' in section header");
                std::string key = trim(text.substr(k, eq - k));
                ValueParser vp(r, std::string_view(text).substr(eq + 1), resolver);
                Variant v;
                if (!vp.parse(v)) return fail(vp.error());
                // position() counts from the character after '=', so eq + 1 turns it back into an
                // offset in text. With eq at 10 and 4 characters consumed, the scan goes on at 15.
                pos = eq + 1 + vp.position();
                s.attrs.emplace_back(key, v);
            }
            ++pos;
            in_section = true;
            current = std::move(s);
            on_header(current);
            continue;
        }
        // key = value
        size_t eq = text.find('=', pos);
        size_t nl = text.find('\n', pos);
        // The '=' must be on the same line as the key. Otherwise "foo" followed by "bar = 1" on
        // the next line would give one key spanning both lines.
        if (eq == std::string::npos || (nl != std::string::npos && nl < eq)) return fail("expected 'key = value'");
        std::string key = trim(text.substr(pos, eq - pos));
        // Quoted keys lose their quotes, so "a b" in quotes and a bare key reach on_prop in the
        // same form. The size check keeps a lone quote from counting as both ends.
        if (key.size() >= 2 && key.front() == '"' && key.back() == '"') key = key.substr(1, key.size() - 2);
        ValueParser vp(r, std::string_view(text).substr(eq + 1), resolver);
        Variant v;
        if (!vp.parse(v)) return fail(vp.error());
        // The parser was given all the remaining text, not just this line, so a value may span
        // several lines and the scan resumes wherever it ended.
        pos = eq + 1 + vp.position();
        if (!in_section) return fail("a value outside any section");
        on_prop(current, key, v);
    }
    return true;
}

// Returns the first attribute with this key, or null. The pointer refers into the Section, so
// callers copy what they want to keep beyond the header callback.
const Variant* attr(const Section& s, const char* key) {
    for (auto& [k, v] : s.attrs)
        if (k == key) return &v;
    return nullptr;
}

// Common path for values read from a file, used for sub-resources, the main resource and
// instantiated nodes. "metadata/speed" becomes a meta entry named "speed"; the 9 is the length of
// the prefix.
void set_loaded_property(Runtime& r, Object* o, const std::string& key, const Variant& v) {
    if (key.starts_with("metadata/")) {
        o->meta.emplace_back(StringName(key.substr(9)), v);
        return;
    }
    // A script is reported and dropped, and the rest of the object still loads.
    if (key == "script") {
        r.error("Scripts are not supported: " + o->describe() + " has one.", "ResourceLoader::load");
        return;
    }
    set_property(r, o, StringName(key), v);
}

// Builds a PackedScene from a scene file, or the declared object from a resource file. The two
// callbacks share the current_* variables: a header picks the target and the following lines go to
// it. Returns an object-typed null if parsing fails.
Variant load_text_resource(Runtime& r, const std::string& path, const std::string& text, bool is_scene) {
    // Keyed by the id as text, one table per kind, so an ext_resource and a sub_resource may carry
    // the same id without clashing.
    std::map<std::string, Variant> ext, sub;
    Variant main;
    Object* packed = nullptr;
    Object* current_sub = nullptr;
    SceneNode* current_node = nullptr;
    bool in_resource = false;
    if (is_scene) {
        packed = instantiate_class(r, "PackedScene");
        main = Variant(packed);
        packed->state<PackedState>().path = path;
    }
    // Called by the value parser whenever a value refers to a resource. Only entries declared
    // earlier in the file are found; an unknown id is reported and becomes null, and parsing goes
    // on.
    ValueParser::Resolver resolve = [&](std::string_view kind, std::string_view id) -> Variant {
        auto& table = kind == "ExtResource" ? ext : sub;
        auto it = table.find(std::string(id));
        if (it == table.end()) {
            r.error(std::string(kind) + "(\"" + std::string(id) + "\") is not declared in " + path + ".",
                    "ResourceLoader::load");
            return Variant(static_cast<Object*>(nullptr));
        }
        return it->second;
    };
    auto on_header = [&](Section& s) {
        // All three targets are cleared first, so lines under a failed or unknown section are
        // dropped and do not land on the section before it. This also retires current_node before
        // another push_back can move the vector it points into.
        current_sub = nullptr;
        current_node = nullptr;
        in_resource = false;
        if (s.tag == "ext_resource") {
            const Variant* p = attr(s, "path");
            const Variant* id = attr(s, "id");
            if (!p || !id) {
                r.error("An ext_resource without path or id in " + path + ".", "ResourceLoader::load");
                return;
            }
            Variant res = load_resource(r, p->text());
            // Ids may be written as strings or numbers; id=1 and id="1" both end up under "1". A
            // failed load is stored as null too, so later references don't add a "not declared"
            // error.
            ext[id->type() == Type::STRING ? id->text() : id->stringify().str()] = res;
            if (packed) packed->state<PackedState>().held.push_back(res);
        } else if (s.tag == "sub_resource") {
            const Variant* type = attr(s, "type");
            const Variant* id = attr(s, "id");
            if (!type || !id) {
                r.error("A sub_resource without type or id in " + path + ".", "ResourceLoader::load");
                return;
            }
            Object* o = instantiate_class(r, type->text());
            Variant held = o ? Variant(o) : Variant(static_cast<Object*>(nullptr));
            // Null for a type that could not be created; the property lines below are then
            // skipped, while the id still resolves to null.
            current_sub = o;
            sub[id->type() == Type::STRING ? id->text() : id->stringify().str()] = held;
            if (packed) packed->state<PackedState>().held.push_back(held);
        } else if (s.tag == "node" && packed) {
            auto& st = packed->state<PackedState>();
            SceneNode n;
            if (const Variant* v = attr(s, "name")) n.name = v->text();
            if (const Variant* v = attr(s, "type")) n.type = v->text();
            if (const Variant* v = attr(s, "parent")) {
                n.parent = v->text();
                n.has_parent = true;
            }
            if (const Variant* v = attr(s, "instance")) n.instance = *v;
            if (const Variant* v = attr(s, "index")) n.index = int(v->inum());
            if (const Variant* v = attr(s, "groups"); v && v->type() == Type::ARRAY)
                for (auto& g : v->as_array().items()) n.groups.push_back(g.text());
            st.nodes.push_back(std::move(n));
            // Valid only until the next node is pushed, which is long enough: the lines that use
            // it come before the next header.
            current_node = &st.nodes.back();
        } else if (s.tag == "connection" && packed) {
            SceneConnection c;
            if (const Variant* v = attr(s, "signal")) c.signal = v->text();
            if (const Variant* v = attr(s, "from")) c.from = v->text();
            if (const Variant* v = attr(s, "to")) c.to = v->text();
            if (const Variant* v = attr(s, "method")) c.method = v->text();
            if (const Variant* v = attr(s, "flags")) c.flags = v->inum();
            if (const Variant* v = attr(s, "binds"); v && v->type() == Type::ARRAY) c.binds = v->as_array();
            packed->state<PackedState>().connections.push_back(std::move(c));
        } else if (s.tag == "resource" && !is_scene) {
            // Lines under [resource] go to the object that the earlier [gd_resource] header
            // created, so that header has to come first.
            in_resource = true;
        } else if (s.tag == "gd_resource" && !is_scene) {
            const Variant* type = attr(s, "type");
            if (!type) {
                r.error("A resource file without a type: " + path + ".", "ResourceLoader::load");
                return;
            }
            Object* o = instantiate_class(r, type->text());
            main = o ? Variant(o) : Variant(static_cast<Object*>(nullptr));
        } else if (s.tag == "gd_scene" || s.tag == "editable") {
        } else {
            r.error("Unknown section [" + s.tag + "] in " + path + ".", "ResourceLoader::load");
        }
    };
    // Sub-resource and main resource values are applied at once, but node values are only
    // recorded, since their node is created anew at each instantiation.
    auto on_prop = [&](Section&, const std::string& key, Variant& v) {
        if (current_sub)
            set_loaded_property(r, current_sub, key, v);
        else if (current_node)
            current_node->props.emplace_back(key, v);
        else if (in_resource && main.object())
            set_loaded_property(r, main.object(), key, v);
    };
    if (!parse_resource_text(r, path, text, on_header, on_prop, resolve)) return Variant(static_cast<Object*>(nullptr));
    if (packed) {
        auto& st = packed->state<PackedState>();
        // A file without nodes still yields its PackedScene object, marked as not instantiable, so
        // the caller gets an object and the error.
        st.valid = !st.nodes.empty();
        if (!st.valid) r.error("The scene " + path + " has no nodes.", "ResourceLoader::load");
    }
    return main;
}

// Null means that this scene did not create the node itself; callers then try get_node, which can
// reach into instanced scenes.
Object* find_path(const std::map<std::string, Object*>& made, const std::string& path) {
    auto it = made.find(path);
    return it == made.end() ? nullptr : it->second;
}

}  // namespace

std::string globalize_path(Runtime& r, std::string_view path) {
    if (path.starts_with("res://")) return (fs::path(r.project_dir) / std::string(path.substr(6))).string();
    if (path.starts_with("user://")) return (fs::path(user_dir(r)) / std::string(path.substr(7))).string();
    return std::string(path);
}

// A live cached object counts even with no file behind it, as when Resource.take_over_path has
// registered one under a path of its own.
bool resource_exists(Runtime& r, std::string_view path) {
    auto it = r.resource_cache.find(std::string(path));
    if (it != r.resource_cache.end() && object_lookup(it->second)) return true;
    std::error_code ec;
    return fs::is_regular_file(globalize_path(r, path), ec);
}

// Order of work: complete the path, try the cache, check the file, load by extension, then
// register the result. report silences only the missing-file error; later errors are raised
// regardless.
Variant load_resource(Runtime& r, std::string_view path_in, bool report) {
    std::string path(path_in);
    if (!path.starts_with("res://") && !path.starts_with("user://") && !path.starts_with("/")) path = "res://" + path;
    auto it = r.resource_cache.find(path);
    if (it != r.resource_cache.end()) {
        // The cache stores ids and keeps nothing alive. An id whose object is gone makes the
        // lookup fail; the stale entry is then erased and the file is read again.
        if (Object* o = object_lookup(it->second)) return Variant(o);
        r.resource_cache.erase(it);
    }
    std::string file = globalize_path(r, path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        if (report) r.error("Resource file not found: " + path + " (expected type: unknown)", "ResourceLoader::load");
        return Variant(static_cast<Object*>(nullptr));
    }
    std::string ext = fs::path(file).extension().string();
    std::string text;
    read_file(file, text);
    Variant res(static_cast<Object*>(nullptr));
    if (ext == ".tscn" || ext == ".scn") {
        res = load_text_resource(r, path, text, true);
    } else if (ext == ".tres" || ext == ".res") {
        res = load_text_resource(r, path, text, false);
    } else if (ext == ".gdshader") {
        Object* s = instantiate_class(r, "Shader");
        res = Variant(s);
        set_property(r, s, StringName("code"), Variant(String(text)));
    } else if (ext == ".json") {
        Object* j = instantiate_class(r, "JSON");
        res = Variant(j);
        call(r, j, "parse", {Variant(String(text))});
    } else if (ext == ".png" || ext == ".svg" || ext == ".jpg" || ext == ".jpeg" || ext == ".webp" || ext == ".ttf" ||
               ext == ".otf" || ext == ".woff2" || ext == ".wav" || ext == ".ogg" || ext == ".mp3") {
        // Imported files load only once the project has been imported.
        if (!fs::is_regular_file(file + ".import", ec)) {
            r.error("No loader found for resource: " + path +
                        " (the project has not been imported: run the engine with --import first).",
                    "ResourceLoader::load");
            return res;
        }
        if (ext == ".png") {
            Object* t = instantiate_class(r, "ImageTexture");
            res = Variant(t);
            std::vector<uint8_t> bytes(text.begin(), text.end());
            // On failure the error is reported, but the texture object is still returned and
            // cached.
            if (!image_texture_from_png(r, t, bytes)) r.error("Not a PNG file: " + path + ".", "ResourceLoader::load");
        } else if (ext == ".svg" || ext == ".jpg" || ext == ".jpeg" || ext == ".webp") {
            // These formats are not decoded; a placeholder texture stands for the picture, so
            // references to it still get an object.
            Object* t = instantiate_class(r, "PlaceholderTexture2D");
            res = Variant(t);
        } else if (ext == ".ttf" || ext == ".otf" || ext == ".woff2") {
            res = Variant(instantiate_class(r, "Font"));
        } else {
            r.error("Sound files are not supported by this host: " + path + ".", "ResourceLoader::load");
            return res;
        }
    } else {
        r.error("No loader found for resource: " + path + ".", "ResourceLoader::load");
        return res;
    }
    // Reached by each branch that made an object. Recording the id under the completed path is
    // what lets the next load return this same object while it lives.
    if (Object* o = res.object()) {
        if (o->is("Resource")) o->store(StringName("resource_path"), Variant(String(path)));
        r.resource_cache[path] = o->id;
    }
    return res;
}

// Builds a fresh tree in two passes, nodes in file order and then connections, since a signal may
// point to a node declared further down. Calls itself for instanced scenes. A broken child or
// connection is reported and skipped; a missing root gives null.
Object* instantiate_scene(Runtime& r, Object* packed, bool as_main) {
    (void)as_main;
    if (!packed || !packed->is("PackedScene")) {
        r.error("Can't instantiate: not a packed scene.", "PackedScene.instantiate");
        return nullptr;
    }
    auto& st = packed->state<PackedState>();
    if (!st.valid) {
        r.error("Can't instantiate an empty or broken scene.", "PackedScene.instantiate");
        return nullptr;
    }
    // Nodes by path from the root: the root is ".", its child "Panel", and a Label declared with
    // parent="Panel" is "Panel/Label". Parents must therefore precede their children in the file.
    std::map<std::string, Object*> made;
    Object* root = nullptr;
    for (const SceneNode& sn : st.nodes) {
        Object* parent = nullptr;
        std::string my_path = ".";
        if (sn.has_parent) {
            parent = find_path(made, sn.parent);
            // A parent inside an instanced scene, as an inherited scene names it.
            if (!parent && root) parent = get_node(r, root, NodePath(sn.parent));
            if (!parent) {
                r.error("Scene " + st.path + ": node '" + sn.name + "' names a parent '" + sn.parent +
                            "' that does not exist.",
                        "PackedScene.instantiate");
                continue;
            }
            my_path = sn.parent == "." ? sn.name : sn.parent + "/" + sn.name;
        }
        Object* n = nullptr;
        bool existing = false;
        if (sn.instance.object()) {
            // The inner call returns a complete subtree with its own properties, owners and
            // connections; the steps below then lay this file's name and values over its root.
            n = instantiate_scene(r, sn.instance.object());
        } else if (!sn.type.empty()) {
            ClassInfo* c = r.find_class(sn.type);
            if (!c || !c->derives("Node")) {
                r.error("Scene " + st.path + ": node '" + sn.name + "' has unknown node type '" + sn.type + "'.",
                        "PackedScene.instantiate");
            } else {
                n = instantiate_class(r, sn.type);
            }
        } else if (parent) {
            // With neither type nor instance, the entry changes a node that an instanced scene
            // already brought in. It is looked up by name under the parent, and existing keeps it
            // from being renamed, added again or given a new owner.
            n = get_node(r, parent, NodePath(sn.name));
            existing = true;
            if (!n)
                r.error("Scene " + st.path + ": node '" + sn.name + "' has neither a type nor an instance.",
                        "PackedScene.instantiate");
        } else if (sn.instance.type() == Type::OBJECT) {
            r.error("Scene " + st.path + ": the instanced scene of '" + sn.name + "' did not load.",
                    "PackedScene.instantiate");
        }
        if (!n) {
            if (!sn.has_parent) return nullptr;  // without its root the scene is nothing
            continue;
        }
        if (!existing) n->node->name = StringName(sn.name);
        // Properties and groups are applied before a new node gets its parent. For an instanced
        // scene they come after the values set by the inner call, so this file's values win.
        for (auto& [k, v] : sn.props) set_loaded_property(r, n, k, v);
        for (auto& g : sn.groups) call(r, n, "add_to_group", {Variant(StringName(g)), Variant(true)});
        if (parent && !existing) {
            add_child(r, parent, n);
            // add_child put n last; this moves it to the wanted slot. With children A, B and the
            // new n, index 1 gives A, n, B. An index past the end leaves it last.
            if (sn.index >= 0 && size_t(sn.index) < parent->node->children.size()) {
                auto& kids = parent->node->children;
                kids.erase(std::find(kids.begin(), kids.end(), n));
                kids.insert(kids.begin() + sn.index, n);
            }
        }
        // The first node built becomes the root and has no owner. Later new nodes are owned by it,
        // while nodes inside an instanced scene keep the owner that the inner call gave them.
        if (!root) {
            root = n;
        } else if (!existing) {
            set_owner(r, n, root);
        }
        made[my_path] = n;
    }
    if (!root) return nullptr;
    for (const SceneConnection& c : st.connections) {
        Object* from = find_path(made, c.from);
        Object* to = find_path(made, c.to);
        // An endpoint not declared in this file may lie inside an instanced scene, so it is looked
        // up from the root.
        if (!from) from = get_node(r, root, NodePath(c.from));
        if (!to) to = get_node(r, root, NodePath(c.to));
        if (!from || !to) {
            r.error("Scene " + st.path + ": a connection of '" + c.signal + "' names a node that does not exist.",
                    "PackedScene.instantiate");
            continue;
        }
        Callable cb(to->id, StringName(c.method));
        // The bound arguments are put in before the callable is handed to connect; a connection
        // without binds skips the allocation.
        if (c.binds.size() > 0) {
            auto* d = const_cast<CallableData*>(cb.data());
            d->bound = new std::vector<Variant>(c.binds.items());
        }
        call(r, from, "connect", {Variant(StringName(c.signal)), Variant(cb), Variant(c.flags)});
    }
    // Set last because a root that is itself an instance carries the inner scene's path from the
    // nested call; this replaces it with the outer one.
    root->node->scene_file_path = st.path;
    return root;
}

// ---- project.godot ----

void add_default_actions(Runtime& r) {
    auto key = [](int64_t k, bool shift = false) {
        InputActionEvent e;
        e.cls = "InputEventKey";
        e.keycode = k;
        e.shift = shift;
        return e;
    };
    // The count check keeps operator[] from inserting an entry for an unknown name; such a key
    // gets code 0.
    auto K = [&](const char* name) { return r.global_constants.count(name) ? r.global_constants[name] : 0; };
    struct Def {
        const char* name;
        std::vector<InputActionEvent> events;
    };
    std::vector<Def> defs = {
        {"ui_accept", {key(K("KEY_ENTER")), key(K("KEY_KP_ENTER")), key(K("KEY_SPACE"))}},
        {"ui_select", {key(K("KEY_SPACE"))}},
        {"ui_cancel", {key(K("KEY_ESCAPE"))}},
        {"ui_focus_next", {key(K("KEY_TAB"))}},
        {"ui_focus_prev", {key(K("KEY_TAB"), true)}},
        {"ui_left", {key(K("KEY_LEFT"))}},
        {"ui_right", {key(K("KEY_RIGHT"))}},
        {"ui_up", {key(K("KEY_UP"))}},
        {"ui_down", {key(K("KEY_DOWN"))}},
        {"ui_page_up", {key(K("KEY_PAGEUP"))}},
        {"ui_page_down", {key(K("KEY_PAGEDOWN"))}},
        {"ui_home", {key(K("KEY_HOME"))}},
        {"ui_end", {key(K("KEY_END"))}},
        {"ui_text_submit", {key(K("KEY_ENTER")), key(K("KEY_KP_ENTER"))}},
        {"ui_text_backspace", {key(K("KEY_BACKSPACE"))}},
        {"ui_text_delete", {key(K("KEY_DELETE"))}},
    };
    for (auto& d : defs) {
        InputAction a;
        a.deadzone = 0.5;
        a.events = d.events;
        r.actions.emplace_back(d.name, std::move(a));
    }
}

// Reads the settings into r.settings under "section/key" names and pulls out input actions, tick
// rate and autoloads. Unlike the scene parser, a value that can't be parsed costs only that key:
// the error is reported and reading resumes on the next line.
void load_project(Runtime& r, const std::string& dir) {
    r.project_dir = dir;
    // Done before the file is opened, so the built-in actions exist even without a project file
    // and the [input] section can replace them by name.
    add_default_actions(r);
    std::string text;
    if (!read_file((fs::path(dir) / "project.godot").string(), text)) {
        r.error("Couldn't load project data at path \"" + dir + "\". Is the .pck file missing?", "Main::setup");
        return;
    }
    std::string section;
    size_t pos = 0;
    std::vector<std::pair<std::string, std::string>> autoloads;
    while (pos < text.size()) {
        size_t start = text.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos) break;
        pos = start;
        if (text[pos] == ';' || text[pos] == '#') {
            pos = text.find('\n', pos);
            if (pos == std::string::npos) break;
            continue;
        }
        if (text[pos] == '[') {
            size_t close = text.find(']', pos);
            section = text.substr(pos + 1, close - pos - 1);
            pos = close + 1;
            continue;
        }
        size_t eq = text.find('=', pos);
        if (eq == std::string::npos) break;
        std::string key = trim(text.substr(pos, eq - pos));
        ValueParser vp(r, std::string_view(text).substr(eq + 1));
        Variant v;
        if (!vp.parse(v)) {
            r.error("Error parsing project.godot at key '" + key + "': " + vp.error(), "ProjectSettings::load");
            pos = text.find('\n', eq);
            if (pos == std::string::npos) break;
            continue;
        }
        pos = eq + 1 + vp.position();
        // config/name under [application] becomes "application/config/name", the name user_dir
        // looks up. Keys above any section keep their bare name.
        std::string full = section.empty() ? key : (section + "/").append(key);
        r.settings[full] = v;
        if (section == "autoload") autoloads.emplace_back(key, v.text());
        if (section == "input" && v.type() == Type::DICTIONARY) {
            InputAction a;
            if (const Variant* dz = v.as_dict().find(Variant("deadzone"))) a.deadzone = dz->num();
            if (const Variant* evs = v.as_dict().find(Variant("events")); evs && evs->type() == Type::ARRAY)
                for (auto& e : evs->as_array().items())
                    if (Object* ev = e.object()) {
                        // The fields are copied out as plain values because the event object goes
                        // away with v and its setting.
                        InputActionEvent d;
                        // Takes the name of the native class, so cls holds an engine class name
                        // even if the object's own class is another.
                        d.cls = ev->cls->native()->name;
                        d.keycode = ev->value(StringName("keycode")).inum();
                        d.physical_keycode = ev->value(StringName("physical_keycode")).inum();
                        d.button_index = ev->value(StringName("button_index")).inum();
                        // Only these event classes have the modifier properties; for others the
                        // flags keep their defaults.
                        if (ev->is("InputEventWithModifiers")) {
                            d.shift = ev->value(StringName("shift_pressed")).booleanize();
                            d.ctrl = ev->value(StringName("ctrl_pressed")).booleanize();
                            d.alt = ev->value(StringName("alt_pressed")).booleanize();
                            d.meta = ev->value(StringName("meta_pressed")).booleanize();
                        }
                        a.events.push_back(d);
                    }
            // A project action replaces a built-in one whole: redefining ui_accept drops its
            // default keys and does not add to them.
            if (InputAction* existing = r.action(key))
                *existing = a;
            else
                r.actions.emplace_back(key, a);
            r.settings[full] = Variant();  // the event objects are not kept
            r.settings.erase(full);
        }
    }
    auto ticks = r.settings.find("physics/common/physics_ticks_per_second");
    // Zero, negative or non-numeric rates are ignored and the runtime keeps the rate it had.
    if (ticks != r.settings.end() && ticks->second.inum() > 0) r.physics_ticks = int(ticks->second.inum());
    // Autoloads are kept in file order for the host to add.
    Array list;
    for (auto& [name, path] : autoloads) {
        Dictionary d;
        d[Variant("name")] = Variant(String(name));
        d[Variant("path")] = Variant(String(path));
        list.items().push_back(Variant(d));
    }
    // The leading control character sets this entry apart from ordinary setting names. An octal
    // escape takes at most three digits, so the "a" after it is not swallowed, as it would be with
    // a hex escape.
    r.settings["\001autoloads"] = Variant(list);
}

// No resolver is passed, so this is for values that stand alone. Parse errors go to error if the
// caller gave one; otherwise they pass silently.
Variant parse_value(Runtime& r, std::string_view text, std::string* error) {
    ValueParser p(r, text);
    Variant v;
    if (!p.parse(v) && error) *error = p.error();
    return v;
}

void install_resources(Runtime& r) {
    on(r, "ResourceLoader.exists", [](Call& c) { c.ret = Variant(resource_exists(c.rt, c.s(0))); });
    on(r, "ResourceLoader.load", [](Call& c) {
        if (c.i(2) == 0 /* CACHE_MODE_IGNORE */) {
            auto it = c.rt.resource_cache.find(c.s(0));
            // The old id is set aside and its entry removed, which forces load_resource to read
            // the file. If the old object is still alive it gets its entry back, so plain loads go
            // on returning it and the fresh copy belongs to this caller alone.
            uint64_t keep = it == c.rt.resource_cache.end() ? 0 : it->second;
            if (it != c.rt.resource_cache.end()) c.rt.resource_cache.erase(it);
            c.ret = load_resource(c.rt, c.s(0));
            if (keep && object_lookup(keep)) c.rt.resource_cache[c.s(0)] = keep;
            return;
        }
        c.ret = load_resource(c.rt, c.s(0));
    });
    on(r, "ResourceLoader.has_cached", [](Call& c) {
        auto it = c.rt.resource_cache.find(c.s(0));
        c.ret = Variant(it != c.rt.resource_cache.end() && object_lookup(it->second));
    });
    on(r, "ResourceLoader.get_cached_ref", [](Call& c) {
        auto it = c.rt.resource_cache.find(c.s(0));
        c.ret = Variant(it != c.rt.resource_cache.end() ? object_lookup(it->second) : nullptr);
    });
    // Loading on a thread is loading now: the result is ready when asked for.
    on(r, "ResourceLoader.load_threaded_request", [](Call& c) {
        Variant res = load_resource(c.rt, c.s(0));
        if (!res.object()) {
            c.ret = Variant(int64_t(1));
            return;
        }
        Object* holder = c.self;
        // The result waits in the loader's own metadata, which holds it between request and pickup
        // where the cache would not. Two requests for one path leave two entries, and each
        // load_threaded_get takes one.
        holder->meta.emplace_back(StringName("\001threaded:" + c.s(0)), res);
        c.ret = Variant(int64_t(0));
    });
    on(r, "ResourceLoader.load_threaded_get_status", [](Call& c) {
        StringName key("\001threaded:" + c.s(0));
        bool found = false;
        for (auto& [k, v] : c.self->meta)
            if (k == key) found = true;
        // There is no "in progress" answer, because the request has already finished the load: 3
        // if a result is waiting, 0 if not.
        c.ret = Variant(int64_t(found ? 3 : 0));
    });
    on(r, "ResourceLoader.load_threaded_get", [](Call& c) {
        StringName key("\001threaded:" + c.s(0));
        auto& m = c.self->meta;
        for (size_t i = 0; i < m.size(); ++i)
            if (m[i].first == key) {
                c.ret = m[i].second;
                // Picking up a result removes it, so asking once more without a new request ends
                // in the error below.
                m.erase(m.begin() + long(i));
                return;
            }
        c.rt.error("Attempt to get a resource that was not requested: " + c.s(0) + ".",
                   "ResourceLoader.load_threaded_get");
        c.ret = Variant(static_cast<Object*>(nullptr));
    });
    on(r, "ResourceLoader.list_directory", [](Call& c) {
        std::vector<String> names;
        std::error_code ec;
        // A directory that can't be opened sets ec and gives an empty list, not an exception.
        for (auto& e : fs::directory_iterator(globalize_path(c.rt, c.s(0)), ec)) {
            std::string n = e.path().filename().string();
            if (n.starts_with(".")) continue;
            names.emplace_back(e.is_directory() ? n + "/" : n);
        }
        // Directory iteration order is unspecified, so sorting makes the result repeatable.
        // Folders already carry their trailing slash at this point.
        std::sort(names.begin(), names.end());
        c.ret = Variant(PackedStrings(std::move(names)));
    });
    on(r, "ResourceLoader.get_recognized_extensions_for_type", [](Call& c) {
        c.ret = Variant(PackedStrings({String("tscn"), String("tres")}));
    });

    on(r, "PackedScene.instantiate", [](Call& c) { c.ret = Variant(instantiate_scene(c.rt, c.self)); });
    on(r, "PackedScene.can_instantiate", [](Call& c) { c.ret = Variant(c.self->state<PackedState>().valid); });
    on(r, "PackedScene.pack", [](Call& c) {
        c.rt.error("Packing scenes is not supported by this host.", "PackedScene.pack");
        c.ret = Variant(int64_t(1));
    });

    // A material's uniforms, as set; an unset one reads as nil (the shader's own default is not parsed here).
    on(r, "ShaderMaterial.set_shader_parameter",
       [](Call& c) { c.self->store(StringName("shader_parameter/" + c.s(0)), c.arg(1)); });
    on(r, "ShaderMaterial.get_shader_parameter", [](Call& c) {
        Variant* v = c.self->stored(StringName("shader_parameter/" + c.s(0)));
        c.ret = v ? *v : Variant();
    });

    on(r, "Resource.emit_changed", [](Call& c) { emit(c.rt, c.self, StringName("changed")); });
    on(r, "Resource.take_over_path", [](Call& c) {
        // Later loads of this path return this object, whatever the entry held before; the
        // previous object is not touched.
        c.self->store(StringName("resource_path"), c.arg(0));
        c.rt.resource_cache[c.s(0)] = c.self->id;
    });
    on(r, "Resource.set_path", [](Call& c) {
        c.self->store(StringName("resource_path"), c.arg(0));
        // An empty path only clears the stored one; registering it would give pathless resources a
        // shared cache entry.
        if (!c.s(0).empty()) c.rt.resource_cache[c.s(0)] = c.self->id;
    });
    on(r, "Resource.get_rid", [](Call& c) { c.ret = Variant::rid(c.self->id); });
    on(r, "Resource.get_local_scene", [](Call& c) { c.ret = Variant(static_cast<Object*>(nullptr)); });
    on(r, "Resource.setup_local_to_scene", [](Call&) {});
    on(r, "Resource.is_built_in", [](Call& c) {
        std::string p = c.self->value(StringName("resource_path")).text();
        c.ret = Variant(p.empty() || p.find("::") != std::string::npos);
    });
    on(r, "Resource.duplicate", [](Call& c) {
        if (c.self->extra) {
            c.rt.error("Resource.duplicate of a " + c.self->cls->name + " is not supported by this host.",
                       "Resource.duplicate");
        }
        Object* copy = instantiate_class(c.rt, c.self->cls->name);
        Variant held(copy);
        // The path is left out so that the copy does not pass for the cached original; a copy
        // therefore reads as built in until it is given a path.
        for (auto& [k, v] : c.self->values)
            if (k.str() != "resource_path") copy->store(k, v);
        c.ret = held;
    });
}

}  // namespace ov::host
