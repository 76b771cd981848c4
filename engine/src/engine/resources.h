#pragma once
// Typed views of the engine's reference-counted classes that the library uses. Add methods as they are needed, one
// line each, with the hash from the engine's class list.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/callable.h"
#include "engine/convert.h"
#include "engine/object.h"

namespace ov::engine {

class Node;

class Resource : public RefCounted {
    OV_ENGINE_VIEW(Resource, RefCounted)
    Ref<Resource> duplicate(bool deep = false) const;
};

class Material : public Resource {
    OV_ENGINE_VIEW(Material, Resource)
};

class Shader : public Resource {
    OV_ENGINE_VIEW(Shader, Resource)
};

class ShaderMaterial : public Material {
    OV_ENGINE_VIEW(ShaderMaterial, Material)
    void set_shader(const Ref<Shader>& shader) const;
    void set_shader_parameter(std::string_view name, const Variant& value) const;
};

class SpriteFrames : public Resource {
    OV_ENGINE_VIEW(SpriteFrames, Resource)
    bool has_animation(std::string_view animation) const;
    std::int64_t get_frame_count(std::string_view animation) const;
};

class LabelSettings : public Resource {
    OV_ENGINE_VIEW(LabelSettings, Resource)
    void set_font_color(Color color) const;
};

class PackedScene : public Resource {
    OV_ENGINE_VIEW(PackedScene, Resource)
    Node instantiate() const;
};

class Texture2D : public Resource {
    OV_ENGINE_VIEW(Texture2D, Resource)
    Vector2 get_size() const;
};

// A JSON document read by the engine. Unlike json::parse, a text that does not read is reported only through the
// result of parse, not on the engine's error output.
class JSON : public Resource {
    OV_ENGINE_VIEW(JSON, Resource)
    // 0 (OK) when the text read as JSON.
    std::int64_t parse(std::string_view text) const;
    Variant get_data() const;
};

// A file opened by the engine; closed when the last reference goes.
class FileAccess : public RefCounted {
    OV_ENGINE_VIEW(FileAccess, RefCounted)
    static constexpr std::int64_t kRead = 1;
    // Empty when the file cannot be opened.
    static Ref<FileAccess> open(std::string_view path, std::int64_t flags);
    std::string get_as_text() const;
};

class InputEvent : public Resource {
    OV_ENGINE_VIEW(InputEvent, Resource)
    bool is_pressed() const;
    bool is_echo() const;
    bool is_action_pressed(std::string_view action, bool allow_echo = false) const;
};

class InputEventWithModifiers : public InputEvent {
    OV_ENGINE_VIEW(InputEventWithModifiers, InputEvent)
};

class InputEventKey : public InputEventWithModifiers {
    OV_ENGINE_VIEW(InputEventKey, InputEventWithModifiers)
    std::int64_t get_keycode() const;
    void set_keycode(std::int64_t keycode) const;
    void set_pressed(bool pressed) const;
};

class InputEventMouse : public InputEventWithModifiers {
    OV_ENGINE_VIEW(InputEventMouse, InputEventWithModifiers)
    Vector2 get_position() const;
};

class InputEventMouseButton : public InputEventMouse {
    OV_ENGINE_VIEW(InputEventMouseButton, InputEventMouse)
    std::int64_t get_button_index() const;
};

class InputEventMouseMotion : public InputEventMouse {
    OV_ENGINE_VIEW(InputEventMouseMotion, InputEventMouse)
};

class Tweener : public RefCounted {
    OV_ENGINE_VIEW(Tweener, RefCounted)
};

class PropertyTweener : public Tweener {
    OV_ENGINE_VIEW(PropertyTweener, Tweener)
};

class CallbackTweener : public Tweener {
    OV_ENGINE_VIEW(CallbackTweener, Tweener)
};

class Tween : public RefCounted {
    OV_ENGINE_VIEW(Tween, RefCounted)
    Ref<PropertyTweener> tween_property(const Object& object, std::string_view property, const Variant& final_value,
                                        double duration) const;
    Ref<CallbackTweener> tween_callback(const Callable& callback) const;
    void set_loops(std::int64_t loops = 0) const;
    void kill() const;
};

class StyleBox : public Resource {
    OV_ENGINE_VIEW(StyleBox, Resource)
    void set_content_margin_all(double offset) const;
};

class StyleBoxFlat : public StyleBox {
    OV_ENGINE_VIEW(StyleBoxFlat, StyleBox)
    void set_bg_color(Color color) const;
    void set_border_color(Color color) const;
    void set_border_width_all(std::int64_t width) const;
    void set_corner_radius_all(std::int64_t radius) const;
};

class StyleBoxTexture : public StyleBox {
    OV_ENGINE_VIEW(StyleBoxTexture, StyleBox)
    void set_texture(const Ref<Texture2D>& texture) const;
    void set_texture_margin_all(double size) const;
};

class Font : public Resource {
    OV_ENGINE_VIEW(Font, Resource)
};

class Image : public Resource {
    OV_ENGINE_VIEW(Image, Resource)
    static constexpr std::int64_t kFormatRgba8 = 5;
    static Ref<Image> create(std::int64_t width, std::int64_t height, bool mipmaps, std::int64_t format);
    void set_data(std::int64_t width, std::int64_t height, bool mipmaps, std::int64_t format,
                  const PackedByteArray& data) const;
    void fill(Color color) const;
};

class ImageTexture : public Texture2D {
    OV_ENGINE_VIEW(ImageTexture, Texture2D)
    static Ref<ImageTexture> create_from_image(const Ref<Image>& image);
    // Replaces the pixels in place; the image must keep the texture's size and format.
    void update(const Ref<Image>& image) const;
};

}  // namespace ov::engine
