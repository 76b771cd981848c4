// Controls with behaviour of their own: text entry, buttons, ranges and rich text.
#include <algorithm>
#include <cmath>

#include "host/behaviour.h"

namespace ov::host {

namespace {

constexpr int64_t kKeyEscape = 4194305, kKeyTab = 4194306, kKeyBackspace = 4194308, kKeyEnter = 4194309,
                  kKeyKpEnter = 4194310, kKeyDelete = 4194312, kKeyHome = 4194317, kKeyEnd = 4194318,
                  kKeyLeft = 4194319, kKeyRight = 4194321, kKeySpace = 32;

// ---- rich text ----

bool known_tag(std::string_view name) {
    static const char* kTags[] = {"b",
                                  "i",
                                  "u",
                                  "s",
                                  "code",
                                  "char",
                                  "p",
                                  "center",
                                  "left",
                                  "right",
                                  "fill",
                                  "indent",
                                  "url",
                                  "hint",
                                  "img",
                                  "font",
                                  "font_size",
                                  "dropcap",
                                  "opentype_features",
                                  "lang",
                                  "table",
                                  "cell",
                                  "ul",
                                  "ol",
                                  "color",
                                  "bgcolor",
                                  "fgcolor",
                                  "outline_size",
                                  "outline_color",
                                  "wave",
                                  "tornado",
                                  "fade",
                                  "rainbow",
                                  "shake",
                                  "pulse",
                                  "bold_italics",
                                  "bi",
                                  "br",
                                  "hr",
                                  "nbsp",
                                  "lrm",
                                  "rlm",
                                  "lre",
                                  "rle",
                                  "lro",
                                  "rlo",
                                  "pdf",
                                  "alm",
                                  "lri",
                                  "rli",
                                  "fsi",
                                  "pdi",
                                  "zwj",
                                  "zwnj",
                                  "wj",
                                  "shy",
                                  "ltr",
                                  "rtl",
                                  "meta",
                                  "normal"};
    for (const char* t : kTags)
        if (name == t) return true;
    return false;
}

}  // namespace

std::string bbcode_strip(std::string_view text) {
    std::string out;
    size_t i = 0;
    bool in_img = false;
    while (i < text.size()) {
        char ch = text[i];
        if (ch != '[') {
            if (!in_img) out += ch;
            ++i;
            continue;
        }
        size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) {
            if (!in_img) out += text.substr(i);
            break;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        std::string_view body = closing ? tag.substr(1) : tag;
        size_t end = body.find_first_of(" =");
        std::string_view name = body.substr(0, end);
        if (!closing && name == "lb") {
            out += '[';
        } else if (!closing && name == "rb") {
            out += ']';
        } else if (!closing && name == "br") {
            out += '\n';
        } else if (known_tag(name)) {
            if (name == "img") in_img = !closing;
        } else {
            // not a tag: the bracket is text
            if (!in_img) out += '[';
            i += 1;
            continue;
        }
        i = close + 1;
    }
    return out;
}

namespace {

struct RichState : Extra {
    std::string parsed;
};

void rich_reparse(Runtime& r, Object* o) {
    (void)r;
    auto& st = o->state<RichState>();
    std::string text = o->value(OV_NAME("text")).text();
    st.parsed = o->value(OV_NAME("bbcode_enabled")).booleanize() ? bbcode_strip(text) : text;
}

// ---- line edit ----

struct LineEditState : Extra {
    bool editing = false;
};

void line_edit_set_editing(Runtime& r, Object* o, bool editing) {
    auto& st = o->state<LineEditState>();
    if (st.editing == editing) return;
    st.editing = editing;
    emit(r, o, OV_NAME("editing_toggled"), {Variant(editing)});
}

std::u32string text32(Object* o) { return utf8_decode(o->value(OV_NAME("text")).text()); }

void set_text32(Runtime& r, Object* o, const std::u32string& t, int64_t caret) {
    o->store(OV_NAME("text"), Variant(String(utf8_encode(t))));
    o->store(OV_NAME("caret_column"), Variant(caret));
    queue_redraw(r, o);
}

int64_t caret_of(Object* o, size_t len) {
    int64_t c = o->value(OV_NAME("caret_column")).inum();
    return std::clamp<int64_t>(c, 0, int64_t(len));
}

void line_edit_insert(Runtime& r, Object* o, const std::u32string& add) {
    std::u32string t = text32(o);
    int64_t max = o->value(OV_NAME("max_length")).inum();
    std::u32string accepted = add;
    if (max > 0 && int64_t(t.size() + add.size()) > max) {
        size_t room = size_t(std::max<int64_t>(0, max - int64_t(t.size())));
        accepted = add.substr(0, room);
        emit(r, o, OV_NAME("text_change_rejected"), {Variant(String(utf8_encode(add.substr(room))))});
    }
    if (accepted.empty()) return;
    int64_t caret = caret_of(o, t.size());
    t.insert(size_t(caret), accepted);
    set_text32(r, o, t, caret + int64_t(accepted.size()));
    emit(r, o, OV_NAME("text_changed"), {o->value(OV_NAME("text"))});
}

bool line_edit_gui(Runtime& r, Object& o, Object& event) {
    if (!event.is("InputEventKey")) {
        if (event.is("InputEventMouseButton") && event.value(OV_NAME("pressed")).booleanize()) {
            if (o.value(OV_NAME("editable")).booleanize()) line_edit_set_editing(r, &o, true);
            return true;
        }
        return false;
    }
    if (!event.value(OV_NAME("pressed")).booleanize()) return false;
    auto& st = o.state<LineEditState>();
    int64_t key = event.value(OV_NAME("keycode")).inum();
    if (!st.editing) {
        if ((key == kKeyEnter || key == kKeyKpEnter) && o.value(OV_NAME("editable")).booleanize()) {
            line_edit_set_editing(r, &o, true);
            return true;
        }
        return false;
    }
    uint64_t id = o.id;
    if (key == kKeyEnter || key == kKeyKpEnter) {
        emit(r, &o, OV_NAME("text_submitted"), {o.value(OV_NAME("text"))});
        if (object_lookup(id) && !o.value(OV_NAME("keep_editing_on_text_submit")).booleanize())
            line_edit_set_editing(r, &o, false);
        return true;
    }
    if (key == kKeyEscape) {
        line_edit_set_editing(r, &o, false);
        return true;
    }
    if (!o.value(OV_NAME("editable")).booleanize()) return false;
    std::u32string t = text32(&o);
    int64_t caret = caret_of(&o, t.size());
    bool ctrl = event.value(OV_NAME("ctrl_pressed")).booleanize();
    switch (key) {
        case kKeyBackspace:
            if (caret > 0) {
                t.erase(size_t(caret - 1), 1);
                set_text32(r, &o, t, caret - 1);
                emit(r, &o, OV_NAME("text_changed"), {o.value(OV_NAME("text"))});
            }
            return true;
        case kKeyDelete:
            if (size_t(caret) < t.size()) {
                t.erase(size_t(caret), 1);
                set_text32(r, &o, t, caret);
                emit(r, &o, OV_NAME("text_changed"), {o.value(OV_NAME("text"))});
            }
            return true;
        case kKeyLeft:
            o.store(OV_NAME("caret_column"), Variant(std::max<int64_t>(0, caret - 1)));
            return true;
        case kKeyRight:
            o.store(OV_NAME("caret_column"), Variant(std::min<int64_t>(int64_t(t.size()), caret + 1)));
            return true;
        case kKeyHome:
            o.store(OV_NAME("caret_column"), Variant(int64_t(0)));
            return true;
        case kKeyEnd:
            o.store(OV_NAME("caret_column"), Variant(int64_t(t.size())));
            return true;
        case kKeyTab:
            return false;
        default:
            break;
    }
    int64_t unicode = event.value(OV_NAME("unicode")).inum();
    if (unicode >= 32 && !ctrl) {
        line_edit_insert(r, &o, std::u32string(1, char32_t(unicode)));
        return true;
    }
    return false;
}

void line_edit_notify(Runtime& r, Object& o, int what) {
    if (what == 43 && o.value(OV_NAME("editable")).booleanize()) line_edit_set_editing(r, &o, true);  // FOCUS_ENTER
    if (what == 44) line_edit_set_editing(r, &o, false);                                              // FOCUS_EXIT
}

// ---- buttons ----

struct ButtonState : Extra {
    bool press_attempt = false;
    bool pressing_inside = false;
};

void button_toggled(Runtime& r, Object* o, bool pressed) {
    o->store(OV_NAME("button_pressed"), Variant(pressed));
    uint8_t b = pressed;
    const void* args[] = {&b};
    call_virtual(r, o, OV_NAME("_toggled"), args, nullptr);
    if (object_alive(o)) emit(r, o, OV_NAME("toggled"), {Variant(pressed)});
    queue_redraw(r, o);
}

void button_pressed(Runtime& r, Object* o) {
    call_virtual(r, o, OV_NAME("_pressed"), nullptr, nullptr);
    if (object_alive(o)) emit(r, o, OV_NAME("pressed"));
}

void unpress_group(Runtime& r, Object* o) {
    Object* group = o->value(OV_NAME("button_group")).object();
    if (!group || !o->node->inside_tree) return;
    std::vector<Object*> stack{r.root};
    while (!stack.empty()) {
        Object* n = stack.back();
        stack.pop_back();
        if (n != o && n->is("BaseButton") && n->value(OV_NAME("button_group")).object() == group &&
            n->value(OV_NAME("button_pressed")).booleanize())
            button_toggled(r, n, false);
        for (Object* k : n->node->children) stack.push_back(k);
    }
}

// One press or release reaching the button, by mouse or by key.
void button_action(Runtime& r, Object& o, bool pressed) {
    auto& st = o.state<ButtonState>();
    uint64_t id = o.id;
    int64_t mode = o.value(OV_NAME("action_mode")).inum();  // 0 press, 1 release
    if (pressed) {
        st.press_attempt = true;
        st.pressing_inside = true;
        emit(r, &o, OV_NAME("button_down"));
        if (!object_lookup(id)) return;
    }
    if (st.press_attempt && st.pressing_inside) {
        bool fire = (pressed && mode == 0) || (!pressed && mode == 1);
        if (fire) {
            if (mode == 0) st.press_attempt = st.pressing_inside = false;
            if (o.value(OV_NAME("toggle_mode")).booleanize()) {
                bool now = !o.value(OV_NAME("button_pressed")).booleanize();
                if (!now && o.value(OV_NAME("button_group")).object()) {
                    // a grouped button stays down until another is pressed
                } else {
                    if (now) unpress_group(r, &o);
                    button_toggled(r, &o, now);
                }
            }
            if (object_lookup(id)) button_pressed(r, &o);
            if (!object_lookup(id)) return;
        }
    }
    if (!pressed) {
        st.press_attempt = st.pressing_inside = false;
        emit(r, &o, OV_NAME("button_up"));
    }
}

bool button_gui(Runtime& r, Object& o, Object& event) {
    if (o.value(OV_NAME("disabled")).booleanize()) return false;
    if (event.is("InputEventMouseButton")) {
        int64_t index = event.value(OV_NAME("button_index")).inum();
        int64_t mask = o.value(OV_NAME("button_mask")).inum();
        if (index < 1 || !(mask & (int64_t(1) << (index - 1)))) return false;
        button_action(r, o, event.value(OV_NAME("pressed")).booleanize());
        return true;
    }
    if (event.is("InputEventKey")) {
        int64_t key = event.value(OV_NAME("keycode")).inum();
        if (key != kKeyEnter && key != kKeyKpEnter && key != kKeySpace) return false;
        if (event.value(OV_NAME("echo")).booleanize()) return true;
        button_action(r, o, event.value(OV_NAME("pressed")).booleanize());
        return true;
    }
    return false;
}

// ---- ranges ----

double range_clamped(Object* o, double v) {
    double min = o->value(OV_NAME("min_value")).num(), max = o->value(OV_NAME("max_value")).num();
    double step = o->value(OV_NAME("step")).num(), page = o->value(OV_NAME("page")).num();
    if (step > 0) v = std::round((v - min) / step) * step + min;
    if (o->value(OV_NAME("rounded")).booleanize()) v = std::round(v);
    if (!o->value(OV_NAME("allow_greater")).booleanize() && v > max - page) v = max - page;
    if (!o->value(OV_NAME("allow_lesser")).booleanize() && v < min) v = min;
    return v;
}

bool range_set(Runtime& r, Object* o, double v, bool signal) {
    if (!std::isfinite(v)) return false;
    v = range_clamped(o, v);
    if (o->value(OV_NAME("value")).num() == v) return false;
    o->store(OV_NAME("value"), Variant(v));
    queue_redraw(r, o);
    if (signal) emit(r, o, OV_NAME("value_changed"), {Variant(v)});
    return true;
}

Object* own_bar(Object* scroll, std::string_view cls) {
    for (Object* k : scroll->node->children)
        if (k->node->internal != 0 && k->is(cls)) return k;
    return nullptr;
}

}  // namespace

void install_gui(Runtime& r) {
    // A scroll container answers with the bars it made for itself (see create_object).
    on(r, "ScrollContainer.get_h_scroll_bar", [](Call& c) { c.ret = Variant(own_bar(c.self, "HScrollBar")); });
    on(r, "ScrollContainer.get_v_scroll_bar", [](Call& c) { c.ret = Variant(own_bar(c.self, "VScrollBar")); });
    // Rich text: the text property, and the text as shown, which appended text extends.
    on(r, "RichTextLabel.set_text", [](Call& c) {
        if (c.self->value(OV_NAME("text")).text() == c.s(0)) return;
        c.self->store(OV_NAME("text"), c.arg(0));
        rich_reparse(c.rt, c.self);
        queue_redraw(c.rt, c.self);
    });
    on(r, "RichTextLabel.set_use_bbcode", [](Call& c) {
        if (c.self->value(OV_NAME("bbcode_enabled")).booleanize() == c.b(0)) return;
        c.self->store(OV_NAME("bbcode_enabled"), c.arg(0));
        rich_reparse(c.rt, c.self);
    });
    on(r, "RichTextLabel.get_parsed_text", [](Call& c) { c.ret = Variant(String(c.self->state<RichState>().parsed)); });
    on(r, "RichTextLabel.append_text", [](Call& c) {
        c.self->state<RichState>().parsed += bbcode_strip(c.s(0));
        queue_redraw(c.rt, c.self);
    });
    on(r, "RichTextLabel.parse_bbcode", [](Call& c) {
        c.self->state<RichState>().parsed = bbcode_strip(c.s(0));
        queue_redraw(c.rt, c.self);
    });
    on(r, "RichTextLabel.add_text", [](Call& c) { c.self->state<RichState>().parsed += c.s(0); });
    on(r, "RichTextLabel.newline", [](Call& c) { c.self->state<RichState>().parsed += "\n"; });
    on(r, "RichTextLabel.clear", [](Call& c) {
        c.self->state<RichState>().parsed.clear();
        queue_redraw(c.rt, c.self);
    });
    on(r, "RichTextLabel.get_total_character_count",
       [](Call& c) { c.ret = Variant(String(c.self->state<RichState>().parsed).length()); });
    on(r, "RichTextLabel.get_line_count", [](Call& c) {
        const std::string& t = c.self->state<RichState>().parsed;
        c.ret = Variant(int64_t(std::count(t.begin(), t.end(), '\n') + 1));
    });
    on(r, "RichTextLabel.get_paragraph_count", [](Call& c) {
        const std::string& t = c.self->state<RichState>().parsed;
        c.ret = Variant(int64_t(std::count(t.begin(), t.end(), '\n') + 1));
    });
    on(r, "RichTextLabel.is_ready", [](Call& c) { c.ret = Variant(true); });
    on(r, "RichTextLabel.is_finished", [](Call& c) { c.ret = Variant(true); });
    for (const char* m : {"RichTextLabel.push_bold",
                          "RichTextLabel.push_italics",
                          "RichTextLabel.push_bold_italics",
                          "RichTextLabel.push_mono",
                          "RichTextLabel.push_normal",
                          "RichTextLabel.push_color",
                          "RichTextLabel.push_font_size",
                          "RichTextLabel.push_font",
                          "RichTextLabel.push_outline_size",
                          "RichTextLabel.push_outline_color",
                          "RichTextLabel.push_paragraph",
                          "RichTextLabel.push_indent",
                          "RichTextLabel.push_meta",
                          "RichTextLabel.push_hint",
                          "RichTextLabel.push_underline",
                          "RichTextLabel.push_strikethrough",
                          "RichTextLabel.push_table",
                          "RichTextLabel.push_cell",
                          "RichTextLabel.push_fgcolor",
                          "RichTextLabel.push_bgcolor",
                          "RichTextLabel.push_language",
                          "RichTextLabel.push_list",
                          "RichTextLabel.pop",
                          "RichTextLabel.pop_all",
                          "RichTextLabel.push_context",
                          "RichTextLabel.pop_context",
                          "RichTextLabel.set_table_column_expand",
                          "RichTextLabel.scroll_to_line",
                          "RichTextLabel.scroll_to_paragraph"})
        on(r, m, [](Call& c) { queue_redraw(c.rt, c.self); });

    on(r, "Label.set_text", [](Call& c) {
        if (c.self->value(OV_NAME("text")).text() == c.s(0)) return;
        c.self->store(OV_NAME("text"), c.arg(0));
        queue_redraw(c.rt, c.self);
    });
    on(r, "Label.get_total_character_count",
       [](Call& c) { c.ret = Variant(c.self->value(OV_NAME("text")).as_string().length()); });
    on(r, "Label.get_line_count", [](Call& c) {
        std::string t = c.self->value(OV_NAME("text")).text();
        c.ret = Variant(int64_t(std::count(t.begin(), t.end(), '\n') + 1));
    });
    on(r, "Label.get_visible_line_count", [](Call& c) {
        std::string t = c.self->value(OV_NAME("text")).text();
        c.ret = Variant(int64_t(std::count(t.begin(), t.end(), '\n') + 1));
    });

    // Text entry
    on(r, "LineEdit.set_text", [](Call& c) {
        c.self->store(OV_NAME("text"), c.arg(0));
        int64_t len = c.arg(0).as_string().length();
        c.self->store(OV_NAME("caret_column"), Variant(len));
        queue_redraw(c.rt, c.self);
    });
    on(r, "LineEdit.clear", [](Call& c) {
        c.self->store(OV_NAME("text"), Variant(String()));
        c.self->store(OV_NAME("caret_column"), Variant(int64_t(0)));
        emit(c.rt, c.self, OV_NAME("text_changed"), {Variant(String())});
    });
    on(r, "LineEdit.edit", [](Call& c) {
        if (c.rt.focus_owner != c.self->id) {
            if (c.self->node->inside_tree) set_focus(c.rt, c.self);
        }
        if (c.self->value(OV_NAME("editable")).booleanize()) line_edit_set_editing(c.rt, c.self, true);
    });
    on(r, "LineEdit.unedit", [](Call& c) { line_edit_set_editing(c.rt, c.self, false); });
    on(r, "LineEdit.is_editing", [](Call& c) { c.ret = Variant(c.self->state<LineEditState>().editing); });
    on(r, "LineEdit.insert_text_at_caret", [](Call& c) { line_edit_insert(c.rt, c.self, utf8_decode(c.s(0))); });
    on(r, "LineEdit.delete_char_at_caret", [](Call& c) {
        std::u32string t = text32(c.self);
        int64_t caret = caret_of(c.self, t.size());
        if (caret > 0) {
            t.erase(size_t(caret - 1), 1);
            set_text32(c.rt, c.self, t, caret - 1);
            emit(c.rt, c.self, OV_NAME("text_changed"), {c.self->value(OV_NAME("text"))});
        }
    });
    on(r, "LineEdit.delete_text", [](Call& c) {
        std::u32string t = text32(c.self);
        int64_t from = std::clamp<int64_t>(c.i(0), 0, int64_t(t.size()));
        int64_t to = std::clamp<int64_t>(c.i(1), from, int64_t(t.size()));
        t.erase(size_t(from), size_t(to - from));
        set_text32(c.rt, c.self, t, from);
        emit(c.rt, c.self, OV_NAME("text_changed"), {c.self->value(OV_NAME("text"))});
    });
    on(r, "LineEdit.set_caret_column", [](Call& c) {
        c.self->store(OV_NAME("caret_column"), Variant(std::clamp<int64_t>(c.i(0), 0, int64_t(text32(c.self).size()))));
    });
    on(r, "LineEdit.select_all", [](Call&) {});
    on(r, "LineEdit.select", [](Call&) {});
    on(r, "LineEdit.deselect", [](Call&) {});
    on(r, "LineEdit.has_selection", [](Call& c) { c.ret = Variant(false); });
    on(r, "LineEdit.get_selected_text", [](Call& c) { c.ret = Variant(String()); });
    on(r, "LineEdit.set_editable", [](Call& c) {
        c.self->store(OV_NAME("editable"), c.arg(0));
        if (!c.b(0)) line_edit_set_editing(c.rt, c.self, false);
    });
    on_notify(r, "LineEdit", line_edit_notify);
    r.cls("LineEdit")->gui = line_edit_gui;

    // Buttons: set_pressed acts only on a toggle.
    on(r, "BaseButton.set_pressed", [](Call& c) {
        if (!c.self->value(OV_NAME("toggle_mode")).booleanize()) return;
        if (c.self->value(OV_NAME("button_pressed")).booleanize() == c.b(0)) return;
        if (c.b(0)) unpress_group(c.rt, c.self);
        button_toggled(c.rt, c.self, c.b(0));
    });
    on(r, "BaseButton.set_pressed_no_signal", [](Call& c) {
        if (!c.self->value(OV_NAME("toggle_mode")).booleanize()) return;
        c.self->store(OV_NAME("button_pressed"), c.arg(0));
    });
    // A toggle reads its state; any other button is pressed while a press is held on it, as in the engine.
    on(r, "BaseButton.is_pressed", [](Call& c) {
        if (c.self->value(OV_NAME("toggle_mode")).booleanize())
            c.ret = c.self->value(OV_NAME("button_pressed"));
        else
            c.ret = Variant(c.self->state<ButtonState>().press_attempt);
    });
    on(r, "BaseButton.set_toggle_mode", [](Call& c) {
        c.self->store(OV_NAME("toggle_mode"), c.arg(0));
        if (!c.b(0)) c.self->store(OV_NAME("button_pressed"), Variant(false));
    });
    on(r, "BaseButton.is_hovered", [](Call& c) { c.ret = Variant(c.rt.hovered == c.self->id); });
    on(r, "BaseButton.get_draw_mode", [](Call& c) {
        bool disabled = c.self->value(OV_NAME("disabled")).booleanize();
        bool pressed = c.self->value(OV_NAME("button_pressed")).booleanize() ||
                       (c.self->state<ButtonState>().press_attempt && c.self->state<ButtonState>().pressing_inside);
        bool hover = c.rt.hovered == c.self->id;
        c.ret = Variant(int64_t(disabled ? 3 : pressed ? (hover ? 4 : 1) : hover ? 2 : 0));
    });
    on(r, "BaseButton.set_disabled", [](Call& c) {
        c.self->store(OV_NAME("disabled"), c.arg(0));
        if (c.b(0)) c.self->state<ButtonState>() = ButtonState{};
        queue_redraw(c.rt, c.self);
    });
    r.cls("BaseButton")->gui = button_gui;

    // Ranges round to the step and clamp.
    on(r, "Range.set_value", [](Call& c) { range_set(c.rt, c.self, c.f(0), true); });
    on(r, "Range.set_value_no_signal", [](Call& c) { range_set(c.rt, c.self, c.f(0), false); });
    auto reclamp = [](Call& c, const StringName& prop) {
        c.self->store(prop, c.arg(0));
        double min = c.self->value(OV_NAME("min_value")).num(), max = c.self->value(OV_NAME("max_value")).num();
        if (prop == OV_NAME("max_value") && max < min) c.self->store(prop, Variant(min));
        if (prop == OV_NAME("min_value") && max < min) c.self->store(OV_NAME("max_value"), Variant(min));
        range_set(c.rt, c.self, c.self->value(OV_NAME("value")).num(), true);
        emit(c.rt, c.self, OV_NAME("changed"));
    };
    static decltype(reclamp) s_reclamp = reclamp;
    on(r, "Range.set_min", [](Call& c) { s_reclamp(c, OV_NAME("min_value")); });
    on(r, "Range.set_max", [](Call& c) { s_reclamp(c, OV_NAME("max_value")); });
    on(r, "Range.set_step", [](Call& c) { s_reclamp(c, OV_NAME("step")); });
    on(r, "Range.set_page", [](Call& c) { s_reclamp(c, OV_NAME("page")); });
    on(r, "Range.get_as_ratio", [](Call& c) {
        double min = c.self->value(OV_NAME("min_value")).num(), max = c.self->value(OV_NAME("max_value")).num();
        double v = c.self->value(OV_NAME("value")).num();
        c.ret = Variant(max == min ? 0.0 : std::clamp((v - min) / (max - min), 0.0, 1.0));
    });
    on(r, "Range.set_as_ratio", [](Call& c) {
        double min = c.self->value(OV_NAME("min_value")).num(), max = c.self->value(OV_NAME("max_value")).num();
        range_set(c.rt, c.self, min + (max - min) * c.f(0), true);
    });
    on(r, "SpinBox.apply", [](Call&) {});
}

}  // namespace ov::host
