// The class table: every engine class, method (with its hash), property, signal, virtual and constant that the
// host serves, read from the table shipped with the host, plus the default values of properties.
#include <cstdlib>
#include <string>

#include "host/runtime.h"
#include "host/text.h"

namespace ov::host {

// Turns two text tables, kClassTable and kDefaultsTable, into linked ClassInfo records and answers
// lookups on them. load_class_table reads the first table in passes: classes and constants, then
// parent links, then members, then the links from properties to accessor methods; the second table
// is read last, since its values may name constants and need a property's type. Signature lines go
// through split_signature, parse_args and parse_type, and default values through parse_default.
// Stores in Runtime own the records, while the maps in ClassInfo and Runtime hold plain pointers
// into them. The find_ methods then climb from a class to its parents, so the parent links must be
// in place before they are used.
extern const char* const kClassTable;
extern const char* const kDefaultsTable;

// Gives "Class.method" for messages; a signature without an owner prints as "?.method".
std::string MethodSig::qualified() const { return (owner ? owner->name : std::string("?")) + "." + name.str(); }

// Returns null for an unknown name, so callers that read outside text can skip it. The map is
// keyed by std::string, hence the temporary.
ClassInfo* Runtime::find_class(std::string_view name) const {
    auto it = classes.find(std::string(name));
    return it == classes.end() ? nullptr : it->second;
}
// For names the host cannot run without: an unknown one ends the process instead of returning
// null. The precision in the format is needed because a string_view need not end in a zero byte.
ClassInfo* Runtime::cls(std::string_view name) const {
    ClassInfo* c = find_class(name);
    if (!c) {
        std::fprintf(stderr, "internal: the class table lacks %.*s\n", int(name.size()), name.data());
        std::abort();
    }
    return c;
}

// The nearest class wins, so a method declared again in a subclass hides the one of its base. The
// answer is cached in the class asked, misses included: a method added later under a name already
// looked up stays invisible until method_cache is cleared, as load_class_table does after linking
// the accessors.
MethodSig* ClassInfo::find_method(StringName n) {
    auto hit = method_cache.find(n);
    if (hit != method_cache.end()) return hit->second;
    MethodSig* found = nullptr;
    for (ClassInfo* c = this; c && !found; c = c->parent) {
        auto it = c->methods.find(n);
        if (it != c->methods.end()) found = it->second;
    }
    method_cache.emplace(n, found);
    return found;
}
// Works as find_method does, with its own cache. A null result is remembered too, so properties
// must be in props before their names are first looked up.
PropSig* ClassInfo::find_prop(StringName n) {
    auto hit = prop_cache.find(n);
    if (hit != prop_cache.end()) return hit->second;
    PropSig* found = nullptr;
    for (ClassInfo* c = this; c && !found; c = c->parent) {
        auto it = c->props.find(n);
        if (it != c->props.end()) found = it->second;
    }
    prop_cache.emplace(n, found);
    return found;
}
// Climbs the parents on each call without a cache, so signals added later are seen at once. Null
// means that neither the class nor a base declares it.
SignalSig* ClassInfo::find_signal(StringName n) const {
    for (const ClassInfo* c = this; c; c = c->parent) {
        auto it = c->signals.find(n);
        if (it != c->signals.end()) return it->second;
    }
    return nullptr;
}
const VirtualSig* ClassInfo::find_virtual(StringName n) const {
    for (const ClassInfo* c = this; c; c = c->parent) {
        auto it = c->virtuals.find(n);
        if (it != c->virtuals.end()) return it->second;
    }
    return nullptr;
}
// A subclass may change the default of a property it inherits. The climb stops before the
// declaring class, whose own value is p.def, and the override nearest to this class wins. The
// reference points into the class table, so it must not outlive the entry.
const Variant& ClassInfo::default_of(const PropSig& p) const {
    for (const ClassInfo* c = this; c && c != p.owner; c = c->parent) {
        auto it = c->default_overrides.find(p.name);
        if (it != c->default_overrides.end()) return it->second;
    }
    return p.def;
}

// Maps a type's spelling in the table to a TypeRef and keeps the full spelling in text. The order
// matters: prefixes and builtin names are tried first, because whatever is left over is taken for
// a class name without a check that the class exists.
TypeRef parse_type(std::string_view text) {
    TypeRef t;
    t.text = std::string(text);
    if (text == "Variant") {
        t.any = true;
        return t;
    }
    if (text == "void") return t;
    // Enum and bitfield values travel as plain integers; which enum it was stays readable only in
    // text.
    if (text.starts_with("enum::") || text.starts_with("bitfield::")) {
        t.type = Type::INT;
        return t;
    }
    // The element type is not split out: "typedarray::int" becomes ARRAY, and "int" survives only
    // in text.
    if (text.starts_with("typedarray::")) {
        t.type = Type::ARRAY;
        return t;
    }
    if (text.starts_with("typeddictionary::")) {
        t.type = Type::DICTIONARY;
        return t;
    }
    Type v = type_from_name(text);
    if (v != Type::MAX) {
        t.type = v;
        return t;
    }
    t.type = Type::OBJECT;
    // "A,B" lists the classes a property accepts; any of their common bases will do.
    size_t comma = text.find(',');
    t.class_name = std::string(comma == std::string_view::npos ? text : text.substr(0, comma));
    // A list such as "Texture2D,Material" ends up as "Resource", while a single name is kept as it
    // is.
    if (comma != std::string_view::npos) t.class_name = "Resource";
    return t;
}

namespace {

// "name: Type = default, ..." inside the parentheses.
bool parse_args(Runtime& r, std::string_view inside, std::vector<ArgSig>& out, bool& vararg) {
    for (const std::string& part : split_top_level(inside)) {
        if (part.empty()) continue;
        if (part == "...") {
            vararg = true;
            continue;
        }
        ArgSig a;
        size_t colon = part.find(':');
        a.name = trim(part.substr(0, colon));
        // An argument written without a colon accepts a value of whatever type. The colon is npos
        // then, and the substr above takes the whole part as the name.
        std::string rest = colon == std::string::npos ? "Variant" : trim(part.substr(colon + 1));
        // Without " = " the position is npos, and the substr below yields all of rest as the type.
        size_t eq = rest.find(" = ");
        std::string type_text = trim(rest.substr(0, eq));
        a.type = parse_type(type_text);
        if (eq != std::string::npos) {
            a.has_default = true;
            a.def = parse_default(r, trim(rest.substr(eq + 3)), a.type);
        }
        out.push_back(std::move(a));
    }
    return true;
}

// "Class.member(args) -> Ret #hash"
struct Signature {
    std::string owner, name, args, ret, tail;
};
// For "Node.move(by: int = 1) -> void #42" it fills owner "Node", name "move", args "by: int = 1",
// ret "void" and tail "42". A line without parentheses sets only the owner and the name; one
// without a dot before the parenthesis leaves the owner empty.
bool split_signature(std::string_view line, Signature& s) {
    size_t paren = line.find('(');
    std::string_view head = line.substr(0, paren);
    size_t dot = head.find('.');
    if (dot == std::string_view::npos) {
        s.name = std::string(head);
    } else {
        s.owner = std::string(head.substr(0, dot));
        s.name = std::string(head.substr(dot + 1));
    }
    if (paren == std::string_view::npos) return true;
    // Defaults can hold parentheses of their own, as in "at: Vector2 = Vector2(0, 0)", so the
    // closing one is found by depth. A parenthesis inside a quoted string does not count, and a
    // backslash there skips the next character, so an escaped quote does not end the string.
    int depth = 0;
    size_t close = paren;
    bool quoted = false;
    for (size_t i = paren; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    s.args = std::string(line.substr(paren + 1, close - paren - 1));
    std::string_view after = line.substr(close + 1);
    // The arrow is looked for only after the closing parenthesis, so "->" inside a default string
    // cannot be mistaken for it.
    size_t arrow = after.find("->");
    if (arrow != std::string_view::npos) {
        std::string_view r = after.substr(arrow + 2);
        size_t hash = r.find('#');
        s.ret = trim(r.substr(0, hash));
        if (hash != std::string_view::npos) s.tail = trim(r.substr(hash + 1));
    } else {
        s.tail = trim(after);
    }
    return true;
}

}  // namespace

// Gives a usable value whatever the text holds. Text that does not parse becomes the default of
// the type; a value that parses but does not convert becomes a null object for object types and
// the type's default for others. A Variant type takes the parsed value unconverted.
Variant parse_default(Runtime& r, std::string_view text, const TypeRef& type) {
    Variant v;
    ValueParser p(r, text);
    if (!p.parse(v)) return Variant::default_of(type.type);
    if (type.any) return v;
    Variant converted;
    if (convert_argument(r, v, type, converted)) return converted;
    if (type.type == Type::OBJECT) return Variant(static_cast<Object*>(nullptr));
    return Variant::default_of(type.type);
}

void load_class_table(Runtime& r) {
    // Finds or creates a class, so a constant may name its class before the class line is read.
    // The store holds unique_ptrs, so the ClassInfo stays at its address as the store grows, and
    // the raw pointers in classes stay valid.
    auto get_class = [&](const std::string& name) -> ClassInfo* {
        ClassInfo* c = r.find_class(name);
        if (!c) {
            r.class_store.push_back(std::make_unique<ClassInfo>());
            c = r.class_store.back().get();
            c->name = name;
            c->sname = StringName(name);
            r.classes[name] = c;
        }
        return c;
    };

    std::string_view table = kClassTable;
    // The views point into the table text itself and are reused by the later passes. Empty lines
    // are dropped, and so is a carriage return at the end of a line.
    std::vector<std::string_view> lines;
    while (!table.empty()) {
        size_t nl = table.find('\n');
        std::string_view line = table.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        if (nl == std::string_view::npos) break;
        table.remove_prefix(nl + 1);
    }

    // Classes and constants first: defaults may name constants.
    for (std::string_view line : lines) {
        if (line.starts_with("class ")) {
            // "class Image : Resource refcounted" gives the name "Image", the parent "Resource"
            // and the refcounted flag. A parent of "-" marks a root class. Only the parent's name
            // is stored here, as its own line may come later.
            std::string_view rest = line.substr(6);
            size_t colon = rest.find(" : ");
            std::string name(rest.substr(0, colon));
            ClassInfo* c = get_class(name);
            std::string_view tail = rest.substr(colon + 3);
            size_t space = tail.find(' ');
            std::string parent(tail.substr(0, space));
            if (parent != "-") c->parent_name = parent;
            c->refcounted = tail.find(" refcounted") != std::string_view::npos;
            c->singleton = tail.find(" singleton") != std::string_view::npos;
        } else if (line.starts_with("enum ") || line.starts_with("constant ")) {
            bool is_enum = line.starts_with("enum ");
            std::string_view rest = line.substr(is_enum ? 5 : 9);
            std::string owner;
            std::string_view values = rest;
            // "enum Node.Mode: A=0, B=1" has the owner "Node" and the values "A=0, B=1"; an enum
            // name without a dot belongs to the global scope. The name of the enum itself is not
            // kept.
            if (is_enum) {
                size_t colon = rest.find(": ");
                std::string_view head = rest.substr(0, colon);
                size_t dot = head.find('.');
                if (dot != std::string_view::npos) owner = std::string(head.substr(0, dot));
                values = rest.substr(colon + 2);
            } else {
                size_t dot = rest.find('.');
                size_t eq = rest.find('=');
                // A dot counts as the owner's separator only when it stands before the "=", so a
                // dot inside the value does not split the name.
                if (dot != std::string_view::npos && dot < eq) {
                    owner = std::string(rest.substr(0, dot));
                    values = rest.substr(dot + 1);
                }
            }
            for (const std::string& item : split_top_level(values)) {
                size_t eq = item.find('=');
                if (eq == std::string::npos) continue;
                std::string key = trim(item.substr(0, eq));
                int64_t value = std::strtoll(item.c_str() + eq + 1, nullptr, 10);
                if (owner.empty())
                    r.global_constants[key] = value;
                else
                    get_class(owner)->constants[key] = value;
                // Defaults name enum values without their class.
                if (!owner.empty() && !r.global_constants.count(key)) r.global_constants[key] = value;
            }
        }
    }
    // Runs after all class lines, so a class may be listed before its parent. A parent name that
    // is not in the table leaves the pointer null, and climbs end there.
    for (auto& c : r.class_store)
        if (!c->parent_name.empty()) c->parent = r.find_class(c->parent_name);
    // Reference counting is inherited.
    for (auto& c : r.class_store)
        for (ClassInfo* p = c->parent; p; p = p->parent)
            if (p->refcounted) c->refcounted = true;

    for (std::string_view line : lines) {
        size_t space = line.find(' ');
        std::string_view kind = line.substr(0, space);
        std::string_view rest = line.substr(space + 1);
        if (kind == "method" || kind == "static") {
            Signature s;
            split_signature(rest, s);
            // Members of a class that the table does not define are skipped; unlike the constants
            // above, they do not create it.
            ClassInfo* c = r.find_class(s.owner);
            if (!c) continue;
            auto m = std::make_unique<MethodSig>();
            m->owner = c;
            m->name = StringName(s.name);
            m->is_static = kind == "static";
            parse_args(r, s.args, m->args, m->vararg);
            m->ret = parse_type(s.ret);
            m->has_ret = s.ret != "void";
            if (s.tail == "by-name")
                m->by_name = true;
            else
                m->hash = std::strtoll(s.tail.c_str(), nullptr, 10);
            // Counts the arguments a caller must pass: "(a: int, b: int = 0)" gives 1.
            m->required = 0;
            for (auto& a : m->args)
                if (!a.has_default) ++m->required;
            // The raw pointer must be taken before the move below, which leaves m empty. A second
            // line for the same name replaces the map entry, while the earlier signature stays
            // alive in method_store.
            c->methods[m->name] = m.get();
            r.method_store.push_back(std::move(m));
        } else if (kind == "virtual") {
            Signature s;
            split_signature(rest, s);
            ClassInfo* c = r.find_class(s.owner);
            if (!c) continue;
            auto v = std::make_unique<VirtualSig>();
            v->name = StringName(s.name);
            // parse_args needs a flag to write to, but VirtualSig is filled without it, so "..."
            // in a virtual's arguments leaves no trace.
            bool vararg = false;
            parse_args(r, s.args, v->args, vararg);
            v->ret = parse_type(s.ret);
            v->has_ret = s.ret != "void";
            v->hash = uint32_t(std::strtoull(s.tail.c_str(), nullptr, 10));
            c->virtuals[v->name] = v.get();
            r.virtual_store.push_back(std::move(v));
        } else if (kind == "signal") {
            Signature s;
            split_signature(rest, s);
            ClassInfo* c = r.find_class(s.owner);
            if (!c) continue;
            auto sig = std::make_unique<SignalSig>();
            sig->name = StringName(s.name);
            bool vararg = false;
            parse_args(r, s.args, sig->args, vararg);
            c->signals[sig->name] = sig.get();
            r.signal_store.push_back(std::move(sig));
        } else if (kind == "property") {
            // Class.name: Type get=g set=s [index=N]
            size_t dot = rest.find('.');
            // The colon is searched together with its space, so the "::" of a type such as
            // "enum::Node.Mode" does not match. In "Control.anchor_left: float ..." the dot is at
            // 7 and the colon at 19, which gives a name of 19 - 7 - 1 = 11 characters.
            size_t colon = rest.find(": ");
            ClassInfo* c = r.find_class(rest.substr(0, dot));
            if (!c) continue;
            auto p = std::make_unique<PropSig>();
            p->owner = c;
            p->name = StringName(rest.substr(dot + 1, colon - dot - 1));
            std::string_view tail = rest.substr(colon + 2);
            size_t sp = tail.find(' ');
            p->type = parse_type(tail.substr(0, sp));
            std::string_view attrs = tail.substr(sp + 1);
            while (!attrs.empty()) {
                size_t next = attrs.find(' ');
                std::string_view a = attrs.substr(0, next);
                if (a.starts_with("get=")) p->getter = std::string(a.substr(4));
                if (a.starts_with("set=")) p->setter = std::string(a.substr(4));
                if (a.starts_with("index=")) p->index = std::atoi(std::string(a.substr(6)).c_str());
                if (next == std::string_view::npos) break;
                attrs.remove_prefix(next + 1);
            }
            // "-" stands for a missing accessor. It becomes an empty string, which link below
            // skips.
            if (p->getter == "-") p->getter.clear();
            if (p->setter == "-") p->setter.clear();
            // Provisional value, used when the defaults table has no line for this property. A
            // Variant property starts as an empty Variant.
            p->def = Variant::default_of(p->type.type);
            if (p->type.any) p->def = Variant();
            c->props[p->name] = p.get();
            r.prop_store.push_back(std::move(p));
        }
    }

    // Link each property to its accessors so that methods without behaviour of their own store and read it.
    // Accessors the table does not list (private setters such as `_set_position`) become hidden methods.
    for (auto& pp : r.prop_store) {
        PropSig* p = pp.get();
        auto link = [&](const std::string& accessor, bool setter) {
            if (accessor.empty()) return;
            StringName an(accessor);
            // The lookup climbs the bases, so a property can be served by an inherited method,
            // which then carries the link itself. This needs all method lines to be read, hence
            // the separate loop.
            MethodSig* m = p->owner->find_method(an);
            if (!m) {
                auto hidden = std::make_unique<MethodSig>();
                hidden->owner = p->owner;
                hidden->name = an;
                hidden->hidden = true;
                // A hidden method mirrors how its property calls it: an indexed setter takes
                // (index, value) and requires 2 arguments, an indexed getter takes 1, and a plain
                // getter takes none.
                if (p->index >= 0) hidden->args.push_back(ArgSig{"index", parse_type("int"), false, {}});
                if (setter) hidden->args.push_back(ArgSig{"value", p->type, false, {}});
                hidden->required = hidden->args.size();
                hidden->ret = setter ? TypeRef{} : p->type;
                hidden->has_ret = !setter;
                m = hidden.get();
                p->owner->methods[an] = m;
                r.method_store.push_back(std::move(hidden));
            }
            m->indexed = p->index >= 0;
            if (m->indexed) {
                // one accessor serves all indexed properties: the first one found stands for them
                if (setter && !m->store_set) m->store_set = p;
                if (!setter && !m->store_get) m->store_get = p;
            } else if (setter) {
                m->store_set = p;
            } else {
                m->store_get = p;
            }
        };
        link(p->setter, true);
        link(p->getter, false);
    }
    // Looking for accessors above cached null for each one that was missing, before its hidden
    // method was added. Without this, find_method would go on reporting those methods as absent.
    for (auto& c : r.class_store) c->method_cache.clear();

    // Builtin methods of values: "builtin Type.method(args) -> Ret".
    for (std::string_view line : lines) {
        if (!line.starts_with("builtin ")) continue;
        Signature s;
        split_signature(line.substr(8), s);
        std::string key = s.owner + "." + s.name;
        // Names that already have a handler keep it. The others get a null entry, so a reader of
        // the map must test the pointer as well as the key.
        if (!r.builtin_handlers.count(key)) r.builtin_handlers[key] = nullptr;
    }

    // Defaults: "Class.property = value" lines.
    std::string_view defaults = kDefaultsTable;
    while (!defaults.empty()) {
        size_t nl = defaults.find('\n');
        std::string line = trim(defaults.substr(0, nl));
        // Moves on before the checks below, so each continue still makes progress. A last line
        // without a newline consumes the rest.
        defaults.remove_prefix(nl == std::string_view::npos ? defaults.size() : nl + 1);
        if (line.empty() || line[0] == '#') continue;
        size_t dot = line.find('.');
        size_t eq = line.find(" = ");
        if (dot == std::string::npos || eq == std::string::npos) continue;
        ClassInfo* c = r.find_class(line.substr(0, dot));
        if (!c) continue;
        StringName prop(trim(line.substr(dot + 1, eq - dot - 1)));
        PropSig* p = c->find_prop(prop);
        if (!p) continue;
        Variant v = parse_default(r, trim(line.substr(eq + 3)), p->type);
        // A value for an inherited property must not change the base. If Control declares
        // focus_mode, "Button.focus_mode = 2" goes to Button's default_overrides, where default_of
        // finds it for Button and its subclasses, and Control keeps its own value.
        if (p->owner == c)
            p->def = v;
        else
            c->default_overrides[prop] = v;
    }
}

}  // namespace ov::host
