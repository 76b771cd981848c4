// Behaviour of engine methods, installed over the class table. A method without behaviour stores or reads the
// property it is the accessor of; one with neither is an error when called.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "host/runtime.h"

namespace ov::host {

inline void on(Runtime& r, const char* qualified, Handler h) {
    std::string_view q(qualified);
    size_t dot = q.find('.');
    ClassInfo* c = r.find_class(q.substr(0, dot));
    MethodSig* m = nullptr;
    if (c) {
        auto it = c->methods.find(StringName(q.substr(dot + 1)));
        if (it != c->methods.end()) m = it->second;
    }
    if (!m) {
        std::fprintf(stderr, "internal: behaviour for %s, which the class table lacks\n", qualified);
        std::abort();
    }
    m->handler = h;
}

inline void on_notify(Runtime& r, const char* cls, void (*fn)(Runtime&, Object&, int)) { r.cls(cls)->notify = fn; }

#define OV_NAME(text)                                \
    ([]() -> const ::ov::host::StringName& {         \
        static const ::ov::host::StringName n(text); \
        return n;                                    \
    }())

void install_object(Runtime& r);
void install_node(Runtime& r);
void install_canvas(Runtime& r);
void install_gui(Runtime& r);
void install_singletons(Runtime& r);
void install_animation(Runtime& r);
void install_images(Runtime& r);
void install_input(Runtime& r);
void install_resources(Runtime& r);
void install_more(Runtime& r);
bool c_has(Runtime& r, const char* qualified);  // the class table has this method

// Shared helpers
Variant error_code(int64_t code);
bool node_check(Call& c);  // self is a node, else an error
Object* node_arg(Call& c, size_t i, const char* what);
void control_set_rect(Runtime& r, Object* c, Rect2 rect, bool keep_offsets);
Vector2 control_min_size(Runtime& r, Object* c);
std::string bbcode_strip(std::string_view text);

}  // namespace ov::host
