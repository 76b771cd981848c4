// Themes and fonts (with measured text standing in for a text server), style boxes, shader parameters, lines and
// gradients, cameras, sound players, files, and the remaining node and tree methods.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/behaviour.h"

namespace ov::host {

namespace {

// ---- themes ----

enum Item { COLOR, CONSTANT, FONT, FONT_SIZE, ICON, STYLEBOX };
const char* const kOverridePrefix[] = {"theme_override_colors/", "theme_override_constants/",
                                       "theme_override_fonts/",  "theme_override_font_sizes/",
                                       "theme_override_icons/",  "theme_override_styles/"};

// kind indexes kOverridePrefix without a check, so the prefixes must stay in the order of Item.
// COLOR with the name font_color gives "theme_override_colors/font_color".
StringName override_key(int kind, const std::string& name) {
    return StringName(std::string(kOverridePrefix[kind]) + name);
}

// An override that changes outside a bulk change tells the control at once, as the engine does.
void override_changed(Runtime& r, Object* c) {
    // The redraw is queued even in the middle of a bulk change; only the notification below is
    // held back until the change ends.
    queue_redraw(r, c);
    if (c->node->inside_tree && !c->stored(StringName("\001bulk_theme"))) notify(r, *c, 45);
}

// The state a Theme object carries. The key is the item kind, then the item's name, then the theme
// type it belongs to, so one name can have a different value for each type.
struct ThemeState : Extra {
    std::map<std::tuple<int, std::string, std::string>, Variant> items;
};

// The value a lookup ends with when no override and no theme has the item. It takes the kind as a
// plain int, because some callers pass on a number they were given.
Variant item_default(Runtime& r, int kind) {
    switch (kind) {
        case COLOR:
            return Variant(Color{0, 0, 0, 1});
        case CONSTANT:
            return Variant(int64_t(0));
        case FONT_SIZE:
            return Variant(int64_t(16));
        case FONT: {
            Object* db = r.singletons["ThemeDB"];
            Variant font = db->value(StringName("fallback_font"));
            // The font is made once and kept in ThemeDB, so later calls hand out the same object
            // and a fallback font already stored there is respected.
            if (!font.object()) {
                font = Variant(instantiate_class(r, "Font"));
                db->store(StringName("fallback_font"), font);
            }
            return font;
        }
        // Icons and style boxes have no built-in fallback, and a number outside Item ends here
        // too. The caller gets a null object rather than an error.
        default:
            return Variant(static_cast<Object*>(nullptr));
    }
}

// Fetches one of the two shared themes, making an empty one the first time it is asked for. The
// names passed in start with \001, which sets them apart from property names such as fallback_font
// in the same store.
Object* theme_of(Runtime& r, const char* which) {
    Object* db = r.singletons["ThemeDB"];
    StringName key(which);
    Variant t = db->value(key);
    if (!t.object()) {
        t = Variant(instantiate_class(r, "Theme"));
        db->store(key, t);
    }
    return t.object();
}

// Looks in one theme only and needs an exact match of kind, name and type; it does not try base
// classes. A null theme, or one that has no state yet, is a plain miss, and out is left untouched
// on a miss.
bool theme_lookup(Object* theme, int kind, const std::string& name, const std::string& type, Variant& out) {
    auto* st = theme ? theme->state_if<ThemeState>() : nullptr;
    if (!st) return false;
    auto it = st->items.find({kind, name, type});
    if (it == st->items.end()) return false;
    out = it->second;
    return true;
}

// An override on the control, then the themes of the control and its parents, then the project's and the default.
bool theme_item(Runtime& r, Object* c, int kind, const std::string& name, const std::string& type_in, Variant& out) {
    // An override has no theme type in its key, so it wins whatever type the caller asked for.
    if (Variant* v = c->stored(override_key(kind, name))) {
        out = *v;
        return true;
    }
    // With no type given, the items looked up are those of the control's native class.
    std::string type = type_in.empty() ? c->cls->native()->name : type_in;
    // The walk starts at the control itself. A theme that lacks the item does not end the search,
    // so a nearer theme may define a few items and leave the rest to its ancestors.
    for (Object* n = c; n && n->node; n = n->node->parent)
        if (Object* theme = n->value(StringName("theme")).object())
            if (theme_lookup(theme, kind, name, type, out)) return true;
    if (theme_lookup(theme_of(r, "\001project"), kind, name, type, out)) return true;
    return theme_lookup(theme_of(r, "\001default"), kind, name, type, out);
}

// Each of the six kinds has its own family of methods that differ only in a word of their name.
// The handlers capture nothing and work out their kind from the name of the method being called,
// so one body serves all six.
void install_themes(Runtime& r) {
    struct Kind {
        const char* word;
        int kind;
    };
    static const Kind kKinds[] = {{"color", COLOR},         {"constant", CONSTANT}, {"font", FONT},
                                  {"font_size", FONT_SIZE}, {"icon", ICON},         {"stylebox", STYLEBOX}};
    // For "add_theme_font_size_override" and the prefix "add_theme_", the rest is
    // "font_size_override"; dropping the nine characters of "_override" leaves "font_size", which
    // gives FONT_SIZE. Only the length of the prefix is used, so each handler must pass the one
    // its own method name begins with.
    auto kind_of = [](const MethodSig& sig, const char* prefix) {
        std::string rest = sig.name.str().substr(std::string(prefix).size());
        if (rest.ends_with("_override")) rest.resize(rest.size() - 9);
        for (const Kind& k : kKinds)
            if (rest == k.word) return k.kind;
        return -1;
    };
    // A static copy can be named inside the handlers without being captured. The point, gradient
    // and file helpers further down are shared in the same way.
    static decltype(kind_of) s_kind = kind_of;
    for (const Kind& k : kKinds) {
        std::string w = k.word;
        on(r, ("Control.add_theme_" + w + "_override").c_str(), [](Call& c) {
            int kind = s_kind(c.sig, "add_theme_");
            c.self->store(override_key(kind, c.s(0)), c.arg(1));
            override_changed(c.rt, c.self);
        });
        on(r, ("Control.remove_theme_" + w + "_override").c_str(), [](Call& c) {
            int kind = s_kind(c.sig, "remove_theme_");
            StringName key = override_key(kind, c.s(0));
            auto& v = c.self->values;
            // The entry is erased, not set to null, because an override counts as present as soon
            // as stored() finds its key. A null left behind would still hide the themes' values.
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.first == key; }), v.end());
            override_changed(c.rt, c.self);
        });
        on(r, ("Control.has_theme_" + w + "_override").c_str(), [](Call& c) {
            int kind = s_kind(c.sig, "has_theme_");
            c.ret = Variant(c.self->stored(override_key(kind, c.s(0))) != nullptr);
        });
        on(r, ("Control.get_theme_" + w).c_str(), [](Call& c) {
            int kind = s_kind(c.sig, "get_theme_");
            Variant out;
            // A lookup that finds nothing still gives a usable value of the right kind, such as 16
            // for a font size.
            if (!theme_item(c.rt, c.self, kind, c.s(0), c.s(1), out)) out = item_default(c.rt, kind);
            c.ret = out;
        });
        on(r, ("Control.has_theme_" + w).c_str(), [](Call& c) {
            // Fallback values do not count here, so this can answer false for an item whose getter
            // returns a value.
            int kind = s_kind(c.sig, "has_theme_");
            Variant out;
            c.ret = Variant(theme_item(c.rt, c.self, kind, c.s(0), c.s(1), out));
        });
        on(r, ("Theme.set_" + w).c_str(), [](Call& c) {
            int kind = s_kind(c.sig, "set_");
            c.self->state<ThemeState>().items[{kind, c.s(0), c.s(1)}] = c.arg(2);
            emit(c.rt, c.self, StringName("changed"));
        });
        on(r, ("Theme.get_" + w).c_str(), [](Call& c) {
            int kind = s_kind(c.sig, "get_");
            Variant out;
            // Asks this theme alone. Unlike the control's getter, it goes straight from a miss to
            // the fallback value, without trying the project or default theme.
            c.ret = theme_lookup(c.self, kind, c.s(0), c.s(1), out) ? out : item_default(c.rt, kind);
        });
        // Registered only when the Theme class declares a method of that name, as for the clear
        // methods below.
        if (c_has(r, ("Theme.has_" + w).c_str()))
            on(r, ("Theme.has_" + w).c_str(), [](Call& c) {
                Variant out;
                c.ret = Variant(theme_lookup(c.self, s_kind(c.sig, "has_"), c.s(0), c.s(1), out));
            });
        if (c_has(r, ("Theme.clear_" + w).c_str()))
            on(r, ("Theme.clear_" + w).c_str(), [](Call& c) {
                c.self->state<ThemeState>().items.erase({s_kind(c.sig, "clear_"), c.s(0), c.s(1)});
            });
    }
    on(r, "Theme.get_theme_item", [](Call& c) {
        Variant out;
        // The kind arrives as a number from the caller and is used directly as an Item, so the
        // order of that enum is part of what callers rely on: 3 means FONT_SIZE.
        c.ret = theme_lookup(c.self, int(c.i(0)), c.s(1), c.s(2), out) ? out : item_default(c.rt, int(c.i(0)));
    });
    on(r, "Theme.has_theme_item", [](Call& c) {
        Variant out;
        c.ret = Variant(theme_lookup(c.self, int(c.i(0)), c.s(1), c.s(2), out));
    });
    on(r, "Theme.set_theme_item", [](Call& c) {
        c.self->state<ThemeState>().items[{int(c.i(0)), c.s(1), c.s(2)}] = c.arg(3);
    });
    on(r, "Theme.clear", [](Call& c) { c.self->state<ThemeState>().items.clear(); });
    on(r, "Control.begin_bulk_theme_override",
       [](Call& c) { c.self->store(StringName("\001bulk_theme"), Variant(true)); });
    on(r, "Control.end_bulk_theme_override", [](Call& c) {
        auto& v = c.self->values;
        StringName key("\001bulk_theme");
        // override_changed looks for the marker's presence, not its value, so the marker has to be
        // erased, and before the call below; otherwise the one notification that closes the bulk
        // change would be held back as well. Bulk changes do not nest: the first end clears the
        // marker.
        v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.first == key; }), v.end());
        override_changed(c.rt, c.self);
    });
    on(r, "Control.get_theme_default_base_scale", [](Call& c) { c.ret = Variant(1.0); });
    on(r, "Control.get_theme_default_font", [](Call& c) { c.ret = item_default(c.rt, FONT); });
    on(r, "Control.get_theme_default_font_size", [](Call& c) { c.ret = Variant(int64_t(16)); });
    on(r, "ThemeDB.get_default_theme", [](Call& c) { c.ret = Variant(theme_of(c.rt, "\001default")); });
    on(r, "ThemeDB.get_project_theme", [](Call& c) { c.ret = Variant(theme_of(c.rt, "\001project")); });
    // The engine always has a fallback font: its built-in one until a project or a call sets another.
    on(r, "ThemeDB.get_fallback_font", [](Call& c) { c.ret = item_default(c.rt, FONT); });
}

// ---- fonts: a fixed advance of half the size a character, lines of 1.2 the size ----

Vector2 text_size(const std::string& text, double size) {
    // At size 16, "ab\ncde" has lines of 16 and 24, so the result is 24 wide and 2 * 16 * 1.2 =
    // 38.4 high. Empty text is 0 wide but still one line high, and a newline at the end adds a
    // line.
    double widest = 0, width = 0;
    int lines = 1;
    // Decoding first makes the advance count characters; a letter stored as several bytes in UTF-8
    // is still one step wide.
    for (char32_t ch : utf8_decode(text)) {
        if (ch == '\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
            continue;
        }
        width += size * 0.5;
    }
    // The last line has no newline after it, so its width is taken into account here.
    widest = std::max(widest, width);
    return {float(widest), float(lines * size * 1.2)};
}

// Drawing through a resource onto a canvas item (Font.draw_string, Texture2D.draw, StyleBox.draw) is recorded on
// that item, as its own draw_* calls are.
void record_on_item(Call& c) {
    // The first argument names the target item by its RID, which is looked up as an object id.
    // Anything that is not a node in the middle of its own drawing is refused, and nothing is
    // recorded.
    Object* item = object_lookup(c.arg(0).as_rid());
    if (!item || !item->node || !item->node->drawing) {
        c.rt.error("'" + c.sig.qualified() + "' may only draw on a canvas item while it draws.", c.sig.qualified());
        return;
    }
    // The target item is dropped from the arguments and the resource takes its place, so a
    // recorded Font.draw_string starts with the font and goes on with the position and text. The
    // item's current draw transform is saved with the call, because later drawing may change it.
    std::vector<Variant> args(c.args.begin() + 1, c.args.end());
    args.insert(args.begin(), Variant(c.self));
    item->node->draws.push_back(DrawCall{c.sig.owner->name + "." + c.sig.name.str(), args, item->node->draw_transform});
}

void install_fonts(Runtime& r) {
    // Ascent and descent below must add up to this height: 0.9 + 0.3 = 1.2. At size 16 that is
    // 14.4 + 4.8 = 19.2.
    on(r, "Font.get_height", [](Call& c) { c.ret = Variant(double(c.i(0)) * 1.2); });
    on(r, "Font.get_ascent", [](Call& c) { c.ret = Variant(double(c.i(0)) * 0.9); });
    on(r, "Font.get_descent", [](Call& c) { c.ret = Variant(double(c.i(0)) * 0.3); });
    on(r, "Font.get_string_size", [](Call& c) {
        Vector2 s = text_size(c.s(0), double(c.i(3)));
        // This measures a single line, so the height is put back to one line even when the text
        // contains newlines.
        s.y = float(double(c.i(3)) * 1.2);
        double width = c.f(2);
        // Only fill alignment makes use of the width. With the others the text keeps its natural
        // width, even when that is larger than the width given.
        if (width > 0 && c.i(1) == 3) s.x = float(width);  // filled to the width
        c.ret = Variant(s);
    });
    // Only newlines break the text here; the width argument is not read, so long lines are not
    // wrapped.
    on(r, "Font.get_multiline_string_size", [](Call& c) { c.ret = Variant(text_size(c.s(0), double(c.i(3)))); });
    on(r, "Font.get_char_size", [](Call& c) {
        c.ret = Variant(Vector2{float(double(c.i(1)) * 0.5), float(double(c.i(1)) * 1.2)});
    });
    on(r, "Font.has_char", [](Call& c) { c.ret = Variant(true); });
    for (const char* m : {"Font.draw_string", "Font.draw_multiline_string", "Font.draw_string_outline",
                          "Font.draw_multiline_string_outline", "Font.draw_char", "Font.draw_char_outline",
                          "Texture2D.draw", "Texture2D.draw_rect", "Texture2D.draw_rect_region", "StyleBox.draw"})
        on(r, m, record_on_item);
    on(r, "Label.get_line_height", [](Call& c) {
        Variant size;
        if (!theme_item(c.rt, c.self, FONT_SIZE, "font_size", "", size)) size = Variant(int64_t(16));
        // The result is a whole number, rounded to the nearest: size 16 gives 19.2 and so 19, size
        // 14 gives 16.8 and so 17.
        c.ret = Variant(int64_t(std::lround(double(size.inum()) * 1.2)));
    });
}

// ---- style boxes, shader parameters, lines, gradients ----

void set_indexed_all(Runtime& r, Object* o, const char* getter_setter, const Variant& v) {
    // Goes through the per-side setter by name instead of writing the values directly, so whatever
    // that setter does for one side also happens for all four. The method named must take a side
    // and a value, in that order.
    for (int side = 0; side < 4; ++side) {
        call(r, o, getter_setter, {Variant(int64_t{side}), v});
    }
}

void install_resources_more(Runtime& r) {
    on(r, "StyleBox.set_content_margin_all",
       [](Call& c) { set_indexed_all(c.rt, c.self, "set_content_margin", c.arg(0)); });
    on(r, "StyleBox.get_margin", [](Call& c) {
        double m = call(c.rt, c.self, "get_content_margin", {c.arg(0)}).num();
        // A negative margin counts as no margin of its own and is reported as 0, here and in the
        // two size methods that follow.
        c.ret = Variant(m < 0 ? 0.0 : m);
    });
    on(r, "StyleBox.get_minimum_size", [](Call& c) {
        auto m = [&](int side) {
            double v = call(c.rt, c.self, "get_content_margin", {Variant(int64_t(side))}).num();
            return v < 0 ? 0.0 : v;
        };
        // Sides 0 and 2 lie left and right, 1 and 3 top and bottom. Margins of 4, 2, 6 and -1 give
        // a minimum size of 10 by 2.
        c.ret = Variant(Vector2{float(m(0) + m(2)), float(m(1) + m(3))});
    });
    on(r, "StyleBox.get_offset", [](Call& c) {
        auto m = [&](int side) {
            double v = call(c.rt, c.self, "get_content_margin", {Variant(int64_t(side))}).num();
            return v < 0 ? 0.0 : v;
        };
        c.ret = Variant(Vector2{float(m(0)), float(m(1))});
    });
    on(r, "StyleBoxFlat.set_border_width_all",
       [](Call& c) { set_indexed_all(c.rt, c.self, "set_border_width", c.arg(0)); });
    on(r, "StyleBoxFlat.get_border_width_min", [](Call& c) {
        // The starting value never reaches the caller, since all four sides are compared against
        // it.
        int64_t m = INT64_MAX;
        for (int side = 0; side < 4; ++side)
            m = std::min(m, call(c.rt, c.self, "get_border_width", {Variant(int64_t(side))}).inum());
        c.ret = Variant(m);
    });
    on(r, "StyleBoxFlat.set_corner_radius_all",
       [](Call& c) { set_indexed_all(c.rt, c.self, "set_corner_radius", c.arg(0)); });
    on(r, "StyleBoxFlat.set_expand_margin_all",
       [](Call& c) { set_indexed_all(c.rt, c.self, "set_expand_margin", c.arg(0)); });
    on(r, "StyleBoxTexture.set_texture_margin_all",
       [](Call& c) { set_indexed_all(c.rt, c.self, "set_texture_margin", c.arg(0)); });
    on(r, "StyleBoxTexture.set_expand_margin_all",
       [](Call& c) { set_indexed_all(c.rt, c.self, "set_expand_margin", c.arg(0)); });

    // Handlers that change the points edit what this returns through write() and then store it
    // back under "points"; the store and the redraw request belong together after each edit.
    auto points = [](Object* o) { return o->value(StringName("points")).as_packed<Vector2>(); };
    static decltype(points) s_points = points;
    on(r, "Line2D.get_point_count", [](Call& c) { c.ret = Variant(int64_t(s_points(c.self).size())); });
    on(r, "Line2D.get_point_position", [](Call& c) {
        auto p = s_points(c.self);
        int64_t i = c.i(0);
        // The sign is tested before the cast, as a negative index would turn into a huge unsigned
        // one. On a bad index the error is raised and no return value is set.
        if (i < 0 || size_t(i) >= p.size()) {
            c.rt.error("Index p_i = " + std::to_string(i) + " is out of bounds.", "Line2D.get_point_position");
            return;
        }
        c.ret = Variant(p.items()[size_t(i)]);
    });
    on(r, "Line2D.set_point_position", [](Call& c) {
        auto p = s_points(c.self);
        int64_t i = c.i(0);
        if (i < 0 || size_t(i) >= p.size()) {
            c.rt.error("Index p_i = " + std::to_string(i) + " is out of bounds.", "Line2D.set_point_position");
            return;
        }
        p.write()[size_t(i)] = c.arg(1).as_vector2();
        c.self->store(StringName("points"), Variant(p));
        queue_redraw(c.rt, c.self);
    });
    on(r, "Line2D.add_point", [](Call& c) {
        auto p = s_points(c.self);
        auto& w = p.write();
        int64_t at = c.i(1);
        // Any position outside the list means the end. With three points, 1 makes the new point
        // the second, while -1, 3 and 9 all append it.
        if (at < 0 || size_t(at) > w.size()) at = int64_t(w.size());
        w.insert(w.begin() + at, c.arg(0).as_vector2());
        c.self->store(StringName("points"), Variant(p));
        queue_redraw(c.rt, c.self);
    });
    on(r, "Line2D.remove_point", [](Call& c) {
        auto p = s_points(c.self);
        int64_t i = c.i(0);
        if (i < 0 || size_t(i) >= p.size()) {
            c.rt.error("Index p_i = " + std::to_string(i) + " is out of bounds.", "Line2D.remove_point");
            return;
        }
        p.write().erase(p.write().begin() + i);
        c.self->store(StringName("points"), Variant(p));
        queue_redraw(c.rt, c.self);
    });
    on(r, "Line2D.clear_points", [](Call& c) {
        c.self->store(StringName("points"), Variant(PackedVector2()));
        queue_redraw(c.rt, c.self);
    });

    // Offsets and colours are two arrays matched by index: colour i belongs to offset i. They are
    // read as a pair here and written back as a pair by keep, and an edit that adds or removes a
    // point must touch both.
    auto stops = [](Object* o) {
        return std::make_pair(o->value(StringName("offsets")).as_packed<float>(),
                              o->value(StringName("colors")).as_packed<Color>());
    };
    static decltype(stops) s_stops = stops;
    auto keep = [](Object* o, const PackedFloat32& offsets, const PackedColors& colors) {
        o->store(StringName("offsets"), Variant(offsets));
        o->store(StringName("colors"), Variant(colors));
    };
    static decltype(keep) s_keep = keep;
    on(r, "Gradient.get_point_count", [](Call& c) { c.ret = Variant(int64_t(s_stops(c.self).first.size())); });
    on(r, "Gradient.add_point", [](Call& c) {
        auto [o, col] = s_stops(c.self);
        // The point goes to the end whatever its offset is, so indices follow the order of adding.
        // Only sample puts the stops in order, in a list of its own.
        o.write().push_back(float(c.f(0)));
        col.write().push_back(c.arg(1).as_color());
        s_keep(c.self, o, col);
    });
    on(r, "Gradient.remove_point", [](Call& c) {
        auto [o, col] = s_stops(c.self);
        int64_t i = c.i(0);
        // A gradient keeps at least one point, so removing the last one is refused just like a bad
        // index.
        if (i < 0 || size_t(i) >= o.size() || o.size() <= 1) {
            c.rt.error("Gradient point " + std::to_string(i) + " cannot be removed.", "Gradient.remove_point");
            return;
        }
        o.write().erase(o.write().begin() + i);
        col.write().erase(col.write().begin() + i);
        s_keep(c.self, o, col);
    });
    on(r, "Gradient.get_offset", [](Call& c) {
        auto o = s_stops(c.self).first;
        int64_t i = c.i(0);
        // Unlike the line's points, a bad index raises no error here: reading gives 0, or a
        // default colour in get_color, and the setters leave the values as they are.
        c.ret = Variant(i >= 0 && size_t(i) < o.size() ? double(o.items()[size_t(i)]) : 0.0);
    });
    on(r, "Gradient.set_offset", [](Call& c) {
        auto [o, col] = s_stops(c.self);
        int64_t i = c.i(0);
        if (i >= 0 && size_t(i) < o.size()) o.write()[size_t(i)] = float(c.f(1));
        s_keep(c.self, o, col);
    });
    on(r, "Gradient.get_color", [](Call& c) {
        auto col = s_stops(c.self).second;
        int64_t i = c.i(0);
        c.ret = Variant(i >= 0 && size_t(i) < col.size() ? col.items()[size_t(i)] : Color{});
    });
    on(r, "Gradient.set_color", [](Call& c) {
        auto [o, col] = s_stops(c.self);
        int64_t i = c.i(0);
        if (i >= 0 && size_t(i) < col.size()) col.write()[size_t(i)] = c.arg(1).as_color();
        s_keep(c.self, o, col);
    });
    on(r, "Gradient.sample", [](Call& c) {
        auto [o, col] = s_stops(c.self);
        std::vector<std::pair<float, Color>> pts;
        // Stops up to the shorter of the two arrays are used. They are sorted in this local list,
        // so sampling never changes the indices callers see, and the stable sort keeps stops with
        // equal offsets in the order they were added.
        for (size_t i = 0; i < o.size() && i < col.size(); ++i) pts.emplace_back(o.items()[i], col.items()[i]);
        std::stable_sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.first < b.first; });
        float t = float(c.f(0));
        if (pts.empty()) return void(c.ret = Variant(Color{}));
        // Outside the range of the stops the nearest end colour holds; there is no extrapolation.
        // These returns also ensure that the loop below only sees a t strictly between the first
        // and last offsets.
        if (t <= pts.front().first) return void(c.ret = Variant(pts.front().second));
        if (t >= pts.back().first) return void(c.ret = Variant(pts.back().second));
        for (size_t i = 1; i < pts.size(); ++i)
            if (t <= pts[i].first) {
                auto& [o0, c0] = pts[i - 1];
                auto& [o1, c1] = pts[i];
                // k is how far t lies between the two stops around it. For offsets 0.2 and 0.6 and
                // t = 0.3 it is 0.1 / 0.4 = 0.25, a quarter of the way from the left colour to the
                // right one.
                float k = o1 > o0 ? (t - o0) / (o1 - o0) : 0;
                // With k at 0 the left stop's colour holds until the next stop is reached.
                if (c.self->value(StringName("interpolation_mode")).inum() == 1) k = 0;  // constant
                c.ret = Variant(Color{c0.r + (c1.r - c0.r) * k, c0.g + (c1.g - c0.g) * k, c0.b + (c1.b - c0.b) * k,
                                      c0.a + (c1.a - c0.a) * k});
                return;
            }
    });
    on(r, "Gradient.reverse", [](Call& c) {
        auto [o, col] = s_stops(c.self);
        // Mirroring the offsets is enough: 0.25 becomes 0.75 and keeps its colour. The stored
        // order stays as it was, which does no harm because sample sorts the stops.
        for (auto& f : o.write()) f = 1.0f - f;
        s_keep(c.self, o, col);
    });
    on(r, "Texture2D.create_placeholder", [](Call& c) {
        Object* p = instantiate_class(c.rt, "PlaceholderTexture2D");
        Variant held(p);
        p->store(StringName("size"), call(c.rt, c.self, "get_size"));
        c.ret = held;
    });
    on(r, "ImageTexture.set_size_override", [](Call& c) { c.self->store(StringName("size_override"), c.arg(0)); });
}

// ---- nodes: cameras, sound, 2D helpers, sprites, containers ----

void install_nodes_more(Runtime& r) {
    // The camera is remembered on the root by its id, not by a pointer, so the record stays
    // harmless to compare once the camera has been destroyed.
    on(r, "Camera2D.make_current",
       [](Call& c) { c.rt.root->store(StringName("\001camera"), Variant(int64_t(c.self->id))); });
    on(r, "Camera2D.is_current", [](Call& c) {
        Variant* cur = c.rt.root->stored(StringName("\001camera"));
        // Until some camera has been made current, an enabled camera inside the tree reports
        // itself as current. Once one has been chosen, only the id decides.
        c.ret = Variant(cur ? uint64_t(cur->inum()) == c.self->id
                            : c.self->node->inside_tree && c.self->value(StringName("enabled")).booleanize());
    });
    // The camera's own global position is taken as the centre of the screen; limits, offsets and
    // drag margins play no part in it.
    on(r, "Camera2D.get_screen_center_position",
       [](Call& c) { c.ret = Variant(global_transform(c.rt, c.self).origin); });
    on(r, "Camera2D.get_target_position", [](Call& c) { c.ret = Variant(global_transform(c.rt, c.self).origin); });
    on(r, "Camera2D.get_screen_rotation",
       [](Call& c) { c.ret = Variant(double(global_transform(c.rt, c.self).rotation())); });
    for (const char* m : {"Camera2D.reset_smoothing", "Camera2D.force_update_scroll", "Camera2D.align"})
        on(r, m, [](Call&) {});  // there is no smoothing to settle without rendering

    on(r, "AudioStreamPlayer.play", [](Call& c) {
        c.self->store(StringName("playing"), Variant(true));
        // The position is only a stored number that play and seek set. These handlers do not move
        // it forward while the sound is playing.
        c.self->store(StringName("\001position"), c.arg(0));
    });
    on(r, "AudioStreamPlayer.stop", [](Call& c) { c.self->store(StringName("playing"), Variant(false)); });
    on(r, "AudioStreamPlayer.seek", [](Call& c) { c.self->store(StringName("\001position"), c.arg(0)); });
    on(r, "AudioStreamPlayer.get_playback_position", [](Call& c) {
        Variant* p = c.self->stored(StringName("\001position"));
        c.ret = Variant(p ? p->num() : 0.0);
    });
    on(r, "AudioStreamPlayer.has_stream_playback",
       [](Call& c) { c.ret = Variant(c.self->value(StringName("playing")).booleanize()); });

    on(r, "Node2D.get_angle_to", [](Call& c) {
        // The inverse transform also divides by the node's scale, which would bend the angle, so
        // the scale is multiplied back in below. For an unrotated node at the origin with scale
        // (2, 1), the global point (2, 1) becomes (1, 1) locally and (2, 1) again after that, an
        // angle of about 0.46 and not 0.79.
        Vector2 local = global_transform(c.rt, c.self).affine_inverse().xform(c.arg(0).as_vector2());
        Vector2 s = c.self->value(StringName("scale")).as_vector2();
        c.ret = Variant(double(std::atan2(local.y * s.y, local.x * s.x)));
    });
    on(r, "Node2D.get_relative_transform_to_parent", [](Call& c) {
        Object* parent = c.o(0);
        Transform2D t;
        // Each ancestor's transform is put on the left, so the node's own applies first and the
        // outermost last. The given parent's own transform is left out, and a node asked about
        // itself gets the identity. If the parent is not met on the way up, the walk ends at the
        // first node that is not a canvas item.
        for (Object* n = c.self; n && n != parent && n->node && n->node->canvas; n = n->node->parent)
            t = local_transform(c.rt, n) * t;
        c.ret = Variant(t);
    });
    on(r, "Sprite2D.get_rect", [](Call& c) {
        Object* tex = c.self->value(StringName("texture")).object();
        Vector2 size = tex ? call(c.rt, tex, "get_size").as_vector2() : Vector2{};
        // The frame counts are raised to at least 1, because the size is divided by them.
        int64_t h = std::max<int64_t>(1, c.self->value(StringName("hframes")).inum());
        int64_t v = std::max<int64_t>(1, c.self->value(StringName("vframes")).inum());
        // The rectangle covers a single frame: a 128 by 64 texture with 4 columns and 2 rows gives
        // 32 by 32, and when centred with no offset it starts at (-16, -16).
        size = {size.x / float(h), size.y / float(v)};
        Vector2 ofs = c.self->value(StringName("offset")).as_vector2();
        if (c.self->value(StringName("centered")).booleanize()) ofs = ofs - size * 0.5f;
        c.ret = Variant(Rect2{ofs, size});
    });
    on(r, "CanvasLayer.show", [](Call& c) { set_property(c.rt, c.self, StringName("visible"), Variant(true)); });
    on(r, "CanvasLayer.hide", [](Call& c) { set_property(c.rt, c.self, StringName("visible"), Variant(false)); });
    on(r, "CanvasLayer.set_visible", [](Call& c) {
        c.self->store(StringName("visible"), c.arg(0));
        // Typed text goes to whichever node owns the focus, so a layer being hidden gives it up
        // first. This happens before the signal, so listeners already see the new state.
        if (!c.b(0)) release_focus_within(c.rt, c.self);
        emit(c.rt, c.self, StringName("visibility_changed"));
    });
    on(r, "CanvasLayer.get_final_transform", [](Call& c) {
        c.ret = Variant(Transform2D::from(float(c.self->value(StringName("rotation")).num()),
                                          c.self->value(StringName("scale")).as_vector2(), 0,
                                          c.self->value(StringName("offset")).as_vector2()));
    });
    on(r, "Container.fit_child_in_rect", [](Call& c) {
        Object* child = node_arg(c, 0, "p_child");
        if (child && child->is("Control")) control_set_rect(c.rt, child, c.arg(1).as_rect2(), false);
    });
    on(r, "Container.queue_sort", [](Call&) {});  // this host lays nothing out
    on(r, "CanvasItem.get_canvas_layer_node", [](Call& c) {
        // The search starts at the parent and stops at the nearest layer above; a node under no
        // layer gets null.
        for (Object* n = c.self->node->parent; n; n = n->node->parent)
            if (n->is("CanvasLayer")) return void(c.ret = Variant(n));
        c.ret = Variant(static_cast<Object*>(nullptr));
    });
    on(r, "CanvasItem.force_update_transform", [](Call&) {});
    on(r, "CanvasItem.set_notify_transform",
       [](Call& c) { c.self->store(StringName("\001notify_transform"), c.arg(0)); });
    on(r, "CanvasItem.is_transform_notification_enabled", [](Call& c) {
        Variant* v = c.self->stored(StringName("\001notify_transform"));
        c.ret = Variant(v && v->booleanize());
    });
    on(r, "CanvasItem.set_notify_local_transform",
       [](Call& c) { c.self->store(StringName("\001notify_local_transform"), c.arg(0)); });
    on(r, "CanvasItem.is_local_transform_notification_enabled", [](Call& c) {
        Variant* v = c.self->stored(StringName("\001notify_local_transform"));
        c.ret = Variant(v && v->booleanize());
    });
    on(r, "CanvasItem.make_input_local", [](Call& c) {
        Object* ev = c.o(0);
        if (!ev) return;
        // The event is carried from global into the item's own space by the inverse of its global
        // transform, with no extra offset. A null event is left without a result.
        Variant copy = call(c.rt, ev, "xformed_by",
                            {Variant(global_transform(c.rt, c.self).affine_inverse()), Variant(Vector2{})});
        c.ret = copy;
    });

    // Node odds and ends
    on(r, "Node.atr", [](Call& c) { c.ret = Variant(String(c.s(0))); });
    // No translation takes place: a count of exactly 1 picks the singular text, and any other
    // count, 0 included, picks the plural.
    on(r, "Node.atr_n", [](Call& c) { c.ret = Variant(String(c.i(2) == 1 ? c.s(0) : c.s(1))); });
    on(r, "Node.can_auto_translate", [](Call& c) { c.ret = Variant(true); });
    on(r, "Node.update_configuration_warnings", [](Call&) {});
    on(r, "Node.is_physics_interpolated", [](Call& c) { c.ret = Variant(false); });
    on(r, "Node.is_physics_interpolated_and_enabled", [](Call& c) { c.ret = Variant(false); });
    on(r, "Node.reset_physics_interpolation", [](Call&) {});
    on(r, "Node.is_part_of_edited_scene", [](Call& c) { c.ret = Variant(false); });
    // There is no networking here, so each node belongs to peer 1, the server in the engine's
    // numbering, and the local side has authority over it.
    on(r, "Node.get_multiplayer_authority", [](Call& c) { c.ret = Variant(int64_t(1)); });
    on(r, "Node.is_multiplayer_authority", [](Call& c) { c.ret = Variant(true); });
    on(r, "Node.get_last_exclusive_window", [](Call& c) { c.ret = Variant(c.rt.root); });
    on(r, "Node.is_greater_than", [](Call& c) {
        // later in tree order
        Object* other = node_arg(c, 0, "p_node");
        if (!other) return;
        // Lists a node's ancestors from the topmost down to the node itself, so that two paths can
        // be compared from the top.
        auto chain = [](Object* n) {
            std::vector<Object*> up;
            for (; n; n = n->node->parent) up.push_back(n);
            std::reverse(up.begin(), up.end());
            return up;
        };
        auto a = chain(c.self), b = chain(other);
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        // If one path ends first, that node is an ancestor of the other, and the deeper one comes
        // later in the tree. A node compared with itself has equal lengths and gives false.
        if (i == a.size() || i == b.size()) return void(c.ret = Variant(a.size() > b.size()));
        // The paths part at index i, so a[i - 1] is the deepest ancestor they share, and the order
        // of the two branches among its children decides.
        auto& kids = a[i - 1]->node->children;
        c.ret = Variant(std::find(kids.begin(), kids.end(), a[i]) > std::find(kids.begin(), kids.end(), b[i]));
    });
    on(r, "Node.call_thread_safe", [](Call& c) {
        std::vector<const Variant*> ptrs;
        // The first argument is the method's name, so the method's own arguments start at 1. The
        // pointers refer to this call's arguments, which is fine because the call is made at once
        // and not queued.
        for (size_t i = 1; i < c.args.size(); ++i) ptrs.push_back(&c.args[i]);
        call_by_name(c.rt, c.self, c.n(0), ptrs.data(), int(ptrs.size()), c.ret);
    });
    on(r, "Node.set_thread_safe", [](Call& c) { set_property(c.rt, c.self, c.n(0), c.arg(1)); });
    on(r, "Node.notify_thread_safe", [](Call& c) { notify(c.rt, *c.self, int(c.i(0))); });
    on(r, "Node.call_deferred_thread_group", [](Call& c) {
        Deferred job{c.self->id, {}, c.n(0), {}, false};
        // The arguments are copied into the job, since this call's own are gone by the time the
        // queue runs. The target is held by id for the same reason.
        for (size_t i = 1; i < c.args.size(); ++i) job.args.push_back(c.args[i]);
        c.rt.deferred.push_back(std::move(job));
    });
    on(r, "Node.replace_by", [](Call& c) {
        Object* other = node_arg(c, 0, "p_node");
        Object* parent = c.self->node->parent;
        if (!other || !parent) {
            c.rt.error("replace_by needs a node with a parent and a node without one.", "Node.replace_by");
            return;
        }
        auto& kids = parent->node->children;
        // The position has to be noted while the node is still among its parent's children.
        size_t index = size_t(std::find(kids.begin(), kids.end(), c.self) - kids.begin());
        // Sent before the tree changes, so listeners still find the old node in its place.
        emit(c.rt, c.self, StringName("replacing_by"), {Variant(other)});
        remove_child(c.rt, parent, c.self);
        add_child(c.rt, parent, other);
        auto& k2 = parent->node->children;
        // add_child puts the new node last, so it is taken out and inserted where the old one was.
        // Replacing B by X in A, B, C goes through A, C and A, C, X to A, X, C. The index is
        // capped at the number of children, in case that has shrunk in the meantime.
        k2.erase(std::find(k2.begin(), k2.end(), other));
        k2.insert(k2.begin() + long(std::min(index, k2.size())), other);
    });
    on(r, "Node.rpc", [](Call& c) {
        c.rt.error("Remote calls are not supported by this host.", "Node.rpc");
        // Besides raising the error, the call returns a non-zero code, so callers that check the
        // result also see that it failed.
        c.ret = Variant(int64_t(1));
    });
    on(r, "Node.rpc_id", [](Call& c) {
        c.rt.error("Remote calls are not supported by this host.", "Node.rpc_id");
        c.ret = Variant(int64_t(1));
    });
    on(r, "Object.get_incoming_connections", [](Call& c) {
        Array out;
        // Connections are kept on the object that sends the signal, so finding those that point at
        // this one means going through every object of the runtime. The cost grows with the whole
        // scene and not with the number of matches.
        for (auto& [id, o] : c.rt.objects) {
            if (!o->connections) continue;
            for (auto& [sig, list] : *o->connections)
                for (auto& conn : list)
                    if (conn.callable.object_id() == c.self->id) {
                        Dictionary d;
                        d[Variant("signal")] = Variant(Signal{o->id, sig});
                        d[Variant("callable")] = Variant(conn.callable);
                        d[Variant("flags")] = Variant(int64_t(conn.flags));
                        out.items().push_back(Variant(d));
                    }
        }
        c.ret = Variant(out);
    });
    on(r, "Object.set_script", [](Call& c) {
        if (!c.arg(0).is_nil()) c.rt.error("Scripts are not supported by this host.", "Object.set_script");
    });
    on(r, "Object.property_get_revert", [](Call& c) {
        // The value to revert to is the property's default in its class. An unknown property name
        // sets no result.
        if (PropSig* p = c.self->cls->find_prop(c.n(0))) c.ret = c.self->cls->default_of(*p);
    });
    on(r, "Object.set_message_translation", [](Call& c) { c.self->store(StringName("\001translate"), c.arg(0)); });
    on(r, "Object.can_translate_messages", [](Call& c) {
        Variant* v = c.self->stored(StringName("\001translate"));
        // Translation is on until it is turned off, so a missing entry means true.
        c.ret = Variant(!v || v->booleanize());
    });
    on(r, "Resource.generate_scene_unique_id", [](Call& c) {
        static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string id;
        // The divisor must equal the number of characters in kChars: 26 letters and 10 digits.
        // Five of them allow about 60 million ids, and nothing here checks whether one is already
        // in use.
        for (int i = 0; i < 5; ++i) id += kChars[next_random(c.rt) % 36];
        c.ret = Variant(String(id));
    });
    on(r, "Resource.set_path_cache", [](Call& c) { c.self->store(StringName("resource_path"), c.arg(0)); });
    on(r, "Resource.reset_state", [](Call&) {});

    on(r, "SceneTree.call_group_flags", [](Call& c) {
        // The flags come first and are not passed on; call_group gets the group, the method and
        // then the method's own arguments.
        std::vector<Variant> args{c.arg(1), c.arg(2)};
        for (size_t i = 3; i < c.args.size(); ++i) args.push_back(c.args[i]);
        int64_t flags = c.i(0);
        if (flags & 2) {  // deferred
            Object* tree = c.self;
            c.rt.deferred.push_back(Deferred{
                0,
                Callable::native(
                    0, [tree, args](const Variant* const*, int, Variant&) { call(rt(), tree, "call_group", args); }),
                {},
                {},
                false});
            return;
        }
        call(c.rt, c.self, "call_group", args);
    });
    // The flags are dropped here and in set_group_flags below, so both act at once, even when a
    // deferred call was asked for.
    on(r, "SceneTree.notify_group_flags", [](Call& c) { call(c.rt, c.self, "notify_group", {c.arg(1), c.arg(2)}); });
    on(r, "SceneTree.set_group_flags", [](Call& c) {
        call(c.rt, c.self, "set_group", {c.arg(1), c.arg(2), c.arg(3)});
    });
    on(r, "SceneTree.change_scene_to_node", [](Call& c) {
        Object* node = node_arg(c, 0, "p_node");
        if (!node) return;
        // Only the id goes into the queued job, so a node destroyed before the queue runs is
        // noticed, and the current scene then stays as it is.
        uint64_t id = node->id;
        c.rt.deferred.push_back(Deferred{0,
                                         Callable::native(0,
                                                          [id](const Variant* const*, int, Variant&) {
                                                              Runtime& r = rt();
                                                              Object* n = object_lookup(id);
                                                              if (!n) return;
                                                              // The old scene is destroyed before the new one
                                                              // enters the tree, so the two are never under the
                                                              // root together. Waiting for the queue keeps the
                                                              // scene that asked for the change from being
                                                              // destroyed while its own code is still running.
                                                              if (object_alive(r.current_scene))
                                                                  destroy_object(r, r.current_scene);
                                                              add_child(r, r.root, n);
                                                              r.current_scene = n;
                                                          }),
                                         {},
                                         {},
                                         false});
        // Success only means that the change has been queued; the current scene is still the old
        // one when the caller gets this.
        c.ret = Variant(int64_t(0));
    });
    on(r, "SceneTree.reload_current_scene", [](Call& c) {
        Object* cur = object_alive(c.rt.current_scene) ? c.rt.current_scene : nullptr;
        // A scene that was built in code has no file to load again, so it is treated like having
        // no scene at all.
        if (!cur || cur->node->scene_file_path.empty()) {
            c.rt.error("There is no current scene to reload.", "SceneTree.reload_current_scene");
            c.ret = Variant(int64_t(1));
            return;
        }
        c.ret = call(c.rt, c.self, "change_scene_to_file", {Variant(String(cur->node->scene_file_path))});
    });
    on(r, "Viewport.push_text_input", [](Call& c) {
        Object* f = object_lookup(c.rt.focus_owner);
        // Text is dropped without an error when nothing has the focus or when the owner is not a
        // LineEdit.
        if (f && f->is("LineEdit")) call(c.rt, f, "insert_text_at_caret", {c.arg(0)});
    });
    on(r, "Viewport.get_final_transform", [](Call& c) { c.ret = Variant(Transform2D()); });
    on(r, "Viewport.get_screen_transform", [](Call& c) { c.ret = Variant(Transform2D()); });
    on(r, "Viewport.get_stretch_transform", [](Call& c) { c.ret = Variant(Transform2D()); });
}

// ---- files, under res:// and user:// ----

struct FileState : Extra {
    std::string path, global;
    int64_t mode = 0;  // READ 1, WRITE 2, READ_WRITE 3, WRITE_READ 7
    std::string data;
    size_t pos = 0;
    bool open = false, eof = false, dirty = false;
    void flush() {
        if (!open || !dirty) return;
        // The whole file is rewritten from memory each time, which is why it is skipped when
        // nothing has changed.
        std::ofstream(global, std::ios::binary) << data;
        dirty = false;
    }
    // A file dropped without being closed still gets its data written. After a close this does
    // nothing, because open is already false.
    ~FileState() override { flush(); }
};

// Shared by all files: it holds the outcome of the latest open, with 0 for success. The two
// read-whole-file methods set it when they fail but do not reset it when they succeed.
int64_t g_open_error = 0;

bool open_file(Runtime& r, Object* f, const std::string& path, int64_t mode) {
    auto& st = f->state<FileState>();
    st.path = path;
    st.global = globalize_path(r, path);
    st.mode = mode;
    st.pos = 0;
    bool read = mode == 1 || mode == 3;
    // Only the modes that start from an empty file count as writing here. READ_WRITE counts as
    // reading, since it needs the existing contents and fails if there is no file.
    bool write = mode == 2 || mode == 7;
    std::error_code ec;
    // Checked before anything on disk is touched. Mode 3 has to be named on its own, because write
    // does not cover it.
    if (path.starts_with("res://") && (write || mode == 3)) {
        g_open_error = 19;  // ERR_FILE_CANT_WRITE: the project's files are read-only once exported
        return false;
    }
    if (read) {
        // Binary mode keeps each byte as it is, so positions and lengths match the file on every
        // platform.
        std::ifstream in(st.global, std::ios::binary);
        if (!in) {
            g_open_error = 7;  // ERR_FILE_NOT_FOUND
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        st.data = ss.str();
    } else if (write) {
        // The error code form is used so that a folder that cannot be made does not throw.
        std::filesystem::create_directories(std::filesystem::path(st.global).parent_path(), ec);
        st.data.clear();
        // Marked as changed right away, so a file opened for writing and closed with nothing
        // stored still ends up on disk, empty.
        st.dirty = true;
    }
    st.open = true;
    g_open_error = 0;
    return true;
}

// The common check for handlers that need an open file. It raises the error under the name of the
// method that was called, and the handler then returns without setting a result.
FileState* open_state(Call& c) {
    auto* st = c.self->state_if<FileState>();
    if (!st || !st->open) {
        c.rt.error("The file is not open.", c.sig.qualified());
        return nullptr;
    }
    return st;
}

void install_files(Runtime& r) {
    on(r, "FileAccess.open", [](Call& c) {
        Object* f = instantiate_class(c.rt, "FileAccess");
        Variant held(f);
        if (open_file(c.rt, f, c.s(0), c.i(1)))
            c.ret = held;
        else
            c.ret = Variant(static_cast<Object*>(nullptr));
    });
    on(r, "FileAccess.get_open_error", [](Call& c) { c.ret = Variant(g_open_error); });
    on(r, "FileAccess.file_exists", [](Call& c) {
        std::error_code ec;
        // A directory is not a file and gives false. With the error code, a path that cannot be
        // examined also gives false instead of throwing.
        c.ret = Variant(std::filesystem::is_regular_file(globalize_path(c.rt, c.s(0)), ec));
    });
    on(r, "FileAccess.get_file_as_string", [](Call& c) {
        std::ifstream in(globalize_path(c.rt, c.s(0)), std::ios::binary);
        if (!in) {
            g_open_error = 7;
            c.rt.error("Can't open file from path '" + c.s(0) + "'.", "FileAccess.get_file_as_string");
            // Apart from the stored error code, this raises an error and sets no result, so
            // failure can be told from an empty file.
            return;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        c.ret = Variant(String(ss.str()));
    });
    on(r, "FileAccess.get_file_as_bytes", [](Call& c) {
        std::ifstream in(globalize_path(c.rt, c.s(0)), std::ios::binary);
        if (!in) {
            g_open_error = 7;
            c.rt.error("Can't open file from path '" + c.s(0) + "'.", "FileAccess.get_file_as_bytes");
            return;
        }
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        c.ret = Variant(PackedBytes(std::vector<uint8_t>(s.begin(), s.end())));
    });
    on(r, "FileAccess.is_open", [](Call& c) {
        // Asking about a closed file is not an error, so this reads the state directly and not
        // through open_state. close does the same, which lets it be called twice.
        auto* st = c.self->state_if<FileState>();
        c.ret = Variant(st && st->open);
    });
    on(r, "FileAccess.get_path", [](Call& c) {
        auto* st = c.self->state_if<FileState>();
        c.ret = Variant(String(st ? st->path : ""));
    });
    on(r, "FileAccess.close", [](Call& c) {
        if (auto* st = c.self->state_if<FileState>()) {
            // flush does nothing on a file that is not open, so it must come before open is
            // cleared or the changes would be lost.
            st->flush();
            st->open = false;
        }
    });
    on(r, "FileAccess.flush", [](Call& c) {
        if (auto* st = open_state(c)) st->flush();
    });
    on(r, "FileAccess.get_length", [](Call& c) {
        if (auto* st = open_state(c)) c.ret = Variant(int64_t(st->data.size()));
    });
    on(r, "FileAccess.get_position", [](Call& c) {
        if (auto* st = open_state(c)) c.ret = Variant(int64_t(st->pos));
    });
    on(r, "FileAccess.seek", [](Call& c) {
        if (auto* st = open_state(c)) {
            // Positions are kept inside the file: with 10 bytes, 25 becomes 10 and -3 becomes 0.
            // The end flag is cleared even when landing on the end, and it is set again only by a
            // read that runs into it.
            st->pos = size_t(std::clamp<int64_t>(c.i(0), 0, int64_t(st->data.size())));
            st->eof = false;
        }
    });
    on(r, "FileAccess.eof_reached", [](Call& c) {
        if (auto* st = open_state(c)) c.ret = Variant(st->eof);
    });
    on(r, "FileAccess.get_as_text", [](Call& c) {
        // Gives the whole contents wherever the position is, and does not move it.
        if (auto* st = open_state(c)) c.ret = Variant(String(st->data));
    });
    on(r, "FileAccess.get_line", [](Call& c) {
        auto* st = open_state(c);
        if (!st) return;
        // For a file holding "a\n", the first call returns "a" without setting the flag, and only
        // the second call comes here. A loop that runs until eof_reached therefore gets one empty
        // line at the end.
        if (st->pos >= st->data.size()) {
            st->eof = true;
            c.ret = Variant(String());
            return;
        }
        size_t nl = st->data.find('\n', st->pos);
        std::string line = st->data.substr(st->pos, nl == std::string::npos ? std::string::npos : nl - st->pos);
        // The position moves past the newline, which is not part of the line. With "a\r\nb" the
        // first call returns "a" and leaves pos at 3; the second returns "b" and sets the end flag
        // at once, because no newline follows.
        st->pos = nl == std::string::npos ? st->data.size() : nl + 1;
        if (nl == std::string::npos) st->eof = true;
        // Files with Windows line endings give the same lines as others; only one carriage return,
        // right at the end, is removed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        c.ret = Variant(String(line));
    });
    on(r, "FileAccess.get_buffer", [](Call& c) {
        auto* st = open_state(c);
        if (!st) return;
        size_t n = size_t(std::max<int64_t>(0, c.i(0)));
        // Reading exactly up to the end does not count as running past it. With 10 bytes and pos
        // at 6, asking for 4 leaves the flag alone, while asking for 5 returns the 4 that are left
        // and sets it.
        if (st->pos + n > st->data.size()) st->eof = true;
        std::string part = st->data.substr(st->pos, n);
        st->pos += part.size();
        c.ret = Variant(PackedBytes(std::vector<uint8_t>(part.begin(), part.end())));
    });
    on(r, "FileAccess.get_8", [](Call& c) {
        auto* st = open_state(c);
        if (!st) return;
        if (st->pos >= st->data.size()) {
            st->eof = true;
            c.ret = Variant(int64_t(0));
            return;
        }
        // The cast to an unsigned byte comes first, so a byte such as 0xFF is returned as 255 and
        // not as -1.
        c.ret = Variant(int64_t(uint8_t(st->data[st->pos++])));
    });
    on(r, "FileAccess.get_32", [](Call& c) {
        auto* st = open_state(c);
        if (!st) return;
        uint32_t v = 0;
        // The lowest byte comes first: 01 02 00 00 is 1 + 2 * 256 = 513. If the data runs out, the
        // bytes already read still count, the missing ones are 0, and the end flag is set.
        for (int i = 0; i < 4; ++i) {
            if (st->pos >= st->data.size()) {
                st->eof = true;
                break;
            }
            v |= uint32_t(uint8_t(st->data[st->pos++])) << (8 * i);
        }
        c.ret = Variant(int64_t(v));
    });
    // All store methods end here. It changes only the data in memory and marks it as changed; the
    // disk follows at the next flush or close. The result tells whether the bytes were taken.
    auto store = [](Call& c, const std::string& bytes) {
        auto* st = open_state(c);
        if (!st) return;
        if (st->mode == 1) {
            c.rt.error("The file is open for reading only.", c.sig.qualified());
            c.ret = Variant(false);
            return;
        }
        if (st->pos > st->data.size()) st->pos = st->data.size();
        // Overwrites what lies at the position and extends the data when the bytes reach past its
        // end. With "abcdef" and pos at 4, storing "XYZ" replaces two bytes and gives "abcdXYZ",
        // with pos at 7.
        st->data.replace(st->pos, std::min(bytes.size(), st->data.size() - st->pos), bytes);
        st->pos += bytes.size();
        st->dirty = true;
        c.ret = Variant(true);
    };
    static decltype(store) s_store = store;
    on(r, "FileAccess.store_string", [](Call& c) { s_store(c, c.s(0)); });
    on(r, "FileAccess.store_line", [](Call& c) { s_store(c, c.s(0) + "\n"); });
    // Only the low eight bits are kept, so 300 is stored as 44.
    on(r, "FileAccess.store_8", [](Call& c) { s_store(c, std::string(1, char(uint8_t(c.i(0))))); });
    on(r, "FileAccess.store_32", [](Call& c) {
        std::string b(4, '\0');
        uint32_t v = uint32_t(c.i(0));
        // Low byte first, to match get_32: 513 is written as 01 02 00 00.
        for (int i = 0; i < 4; ++i) b[size_t(i)] = char((v >> (8 * i)) & 0xFF);
        s_store(c, b);
    });
    on(r, "FileAccess.store_buffer", [](Call& c) {
        const auto& bytes = c.arg(0).as_packed<uint8_t>().items();
        s_store(c, std::string(bytes.begin(), bytes.end()));
    });
}

}  // namespace

// Tells whether a class declares a method, given as "Class.method" and split at the first dot. An
// unknown class gives false instead of an error, so callers can use this to guard a registration.
bool c_has(Runtime& r, const char* qualified) {
    std::string_view q(qualified);
    size_t dot = q.find('.');
    ClassInfo* c = r.find_class(q.substr(0, dot));
    return c && c->methods.count(StringName(q.substr(dot + 1)));
}

// The classes must be known to the runtime before this runs: install_themes asks c_has about
// Theme's methods, and a class not found yet would leave some of them without a handler and
// without any error.
void install_more(Runtime& r) {
    install_themes(r);
    install_fonts(r);
    install_resources_more(r);
    install_nodes_more(r);
    install_files(r);
}

}  // namespace ov::host
