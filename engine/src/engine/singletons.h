#pragma once
// The engine's singletons that the library uses: `Input::singleton().is_action_pressed("fire")`.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert.h"
#include "engine/nodes.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace ov::engine {

class Input : public Object {
    OV_ENGINE_VIEW(Input, Object)
    static Input singleton();
    bool is_action_pressed(std::string_view action) const;
    bool is_action_just_pressed(std::string_view action) const;
    bool is_key_pressed(std::int64_t keycode) const;
    bool is_mouse_button_pressed(std::int64_t button) const;
    void action_press(std::string_view action) const;
    void action_release(std::string_view action) const;
    void parse_input_event(const Ref<InputEvent>& event) const;
};

class InputMap : public Object {
    OV_ENGINE_VIEW(InputMap, Object)
    static InputMap singleton();
};

class Engine : public Object {
    OV_ENGINE_VIEW(Engine, Object)
    static Engine singleton();
    SceneTree get_main_loop() const;  // the scene tree while the game runs
    double get_frames_per_second() const;
};

class OS : public Object {
    OV_ENGINE_VIEW(OS, Object)
    static OS singleton();
    bool has_feature(std::string_view tag) const;
    std::string get_environment(std::string_view name) const;
    void set_environment(std::string_view name, std::string_view value) const;
    std::string get_name() const;
    // The bytes that the engine's own allocator holds (nodes, resources, its text server's shaped text and glyph
    // caches); the stand-in engine reports 0.
    std::int64_t get_static_memory_usage() const;
};

class Time : public Object {
    OV_ENGINE_VIEW(Time, Object)
    static Time singleton();
    std::uint64_t get_ticks_msec() const;
};

class ResourceLoader : public Object {
    OV_ENGINE_VIEW(ResourceLoader, Object)
    static ResourceLoader singleton();
    bool exists(std::string_view path) const;
    // Loads `path`. The engine reports an error for a path that does not exist: ask exists() first.
    Ref<Resource> load(std::string_view path) const;
};

class ThemeDB : public Object {
    OV_ENGINE_VIEW(ThemeDB, Object)
    static ThemeDB singleton();
    Ref<Font> get_fallback_font() const;
};

class ProjectSettings : public Object {
    OV_ENGINE_VIEW(ProjectSettings, Object)
    static ProjectSettings singleton();
    bool has_setting(std::string_view name) const;
    Variant get_setting(std::string_view name, const Variant& fallback = {}) const;
};

namespace json {
// The engine's JSON reader and writer; numbers come back as floats.
Variant parse(std::string_view text);
std::string stringify(const Variant& value);
}  // namespace json

}  // namespace ov::engine
