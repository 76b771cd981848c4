/*
 * Forwards calls on the engine's global objects to the engine. A `singleton()` call looks the
 * object up by name and wraps the pointer in a light view, and a method on the view hands its
 * arguments to `invoke`, which is given the return type, class name, method name and hash as
 * template arguments. The views keep no state here, so they can be made afresh wherever they are
 * needed. The JSON functions at the end take the same route without an object, through
 * `invoke_static`.
 */
#include "engine/singletons.h"

namespace ov::engine {

Input Input::singleton() { return Input(detail::singleton("Input")); }
// The hash stands for the method's signature and not its name, which is why this method and the
// next share one number. Names and hash must both match the engine's class list.
bool Input::is_action_pressed(std::string_view action) const {
    return invoke<bool, "Input", "is_action_pressed", 1558498928>(action);
}
bool Input::is_action_just_pressed(std::string_view action) const {
    return invoke<bool, "Input", "is_action_just_pressed", 1558498928>(action);
}
bool Input::is_key_pressed(std::int64_t keycode) const {
    return invoke<bool, "Input", "is_key_pressed", 1938909964>(keycode);
}
bool Input::is_mouse_button_pressed(std::int64_t button) const {
    return invoke<bool, "Input", "is_mouse_button_pressed", 1821097125>(button);
}
// Changes the state that the Input queries report; no node receives an event for it. To send one
// through the nodes, use parse_input_event.
void Input::action_press(std::string_view action) const { invoke<void, "Input", "action_press", 1713091165>(action); }
void Input::action_release(std::string_view action) const {
    invoke<void, "Input", "action_release", 3304788590>(action);
}
void Input::parse_input_event(const Ref<InputEvent>& event) const {
    invoke<void, "Input", "parse_input_event", 3754044979>(event);
}

InputMap InputMap::singleton() { return InputMap(detail::singleton("InputMap")); }
Engine Engine::singleton() { return Engine(detail::singleton("Engine")); }
// The engine declares the result as a MainLoop, so the pointer passes through cast_to before it is
// viewed as a SceneTree.
SceneTree Engine::get_main_loop() const {
    return SceneTree(detail::cast_to(invoke<MainLoop, "Engine", "get_main_loop", 1016888095>().ptr(), "SceneTree"));
}
double Engine::get_frames_per_second() const { return invoke<double, "Engine", "get_frames_per_second", 1740695150>(); }
OS OS::singleton() { return OS(detail::singleton("OS")); }
bool OS::has_feature(std::string_view tag) const { return invoke<bool, "OS", "has_feature", 3927539163>(tag); }
std::string OS::get_environment(std::string_view name) const {
    return invoke<std::string, "OS", "get_environment", 3135753539>(name);
}
void OS::set_environment(std::string_view name, std::string_view value) const {
    invoke<void, "OS", "set_environment", 3605043004>(name, value);
}
std::string OS::get_name() const { return invoke<std::string, "OS", "get_name", 201670096>(); }
std::int64_t OS::get_static_memory_usage() const {
    return invoke<std::int64_t, "OS", "get_static_memory_usage", 3905245786>();
}
Time Time::singleton() { return Time(detail::singleton("Time")); }
std::uint64_t Time::get_ticks_msec() const { return invoke<std::uint64_t, "Time", "get_ticks_msec", 3905245786>(); }
ThemeDB ThemeDB::singleton() { return ThemeDB(detail::singleton("ThemeDB")); }
Ref<Font> ThemeDB::get_fallback_font() const { return invoke<Ref<Font>, "ThemeDB", "get_fallback_font", 3656929885>(); }

ResourceLoader ResourceLoader::singleton() { return ResourceLoader(detail::singleton("ResourceLoader")); }
bool ResourceLoader::exists(std::string_view path) const {
    return invoke<bool, "ResourceLoader", "exists", 4185558881>(path);
}
// No type hint is passed, so the result is a plain Resource and the caller casts it, as load_scene
// does with PackedScene.
Ref<Resource> ResourceLoader::load(std::string_view path) const {
    return invoke<Ref<Resource>, "ResourceLoader", "load", 3358495409>(path);
}

ProjectSettings ProjectSettings::singleton() { return ProjectSettings(detail::singleton("ProjectSettings")); }
bool ProjectSettings::has_setting(std::string_view name) const {
    return invoke<bool, "ProjectSettings", "has_setting", 3927539163>(name);
}
// With the default fallback a missing setting comes back as nil; has_setting tells it from one
// that is there.
Variant ProjectSettings::get_setting(std::string_view name, const Variant& fallback) const {
    return invoke<Variant, "ProjectSettings", "get_setting", 223050753>(name, fallback);
}

namespace json {
namespace {
// JSON's methods are static; a view with no object calls them.
struct Json : Object {
    // The calls below name the engine class "JSON" themselves, so this struct can have a name that
    // does not clash with the JSON view in resources.h.
    OV_ENGINE_VIEW(Json, Object)
    static Variant parse(std::string_view text) {
        return invoke_static<Variant, "JSON", "parse_string", 309047738>(text);
    }
    static std::string stringify(const Variant& value) {
        return invoke_static<std::string, "JSON", "stringify", 462733549>(value);
    }
};
}  // namespace
// Text that does not read gives nil, and so does the valid text `null`. A caller that must tell
// them apart uses the JSON class and the result of its parse.
Variant parse(std::string_view text) { return Json::parse(text); }
std::string stringify(const Variant& value) { return Json::stringify(value); }
}  // namespace json

}  // namespace ov::engine
