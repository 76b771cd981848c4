#include "engine/resources.h"

#include "engine/nodes.h"

namespace ov::engine {

Ref<Resource> Resource::duplicate(bool deep) const {
    return invoke<Ref<Resource>, "Resource", "duplicate", 482882304>(deep);
}

void ShaderMaterial::set_shader(const Ref<Shader>& shader) const {
    invoke<void, "ShaderMaterial", "set_shader", 3341921675>(shader);
}
void ShaderMaterial::set_shader_parameter(std::string_view name, const Variant& value) const {
    invoke<void, "ShaderMaterial", "set_shader_parameter", 3776071444>(StringName(name), value);
}
bool SpriteFrames::has_animation(std::string_view animation) const {
    return invoke<bool, "SpriteFrames", "has_animation", 2619796661>(StringName(animation));
}
std::int64_t SpriteFrames::get_frame_count(std::string_view animation) const {
    return invoke<std::int64_t, "SpriteFrames", "get_frame_count", 2458036349>(StringName(animation));
}

void LabelSettings::set_font_color(Color color) const {
    invoke<void, "LabelSettings", "set_font_color", 2920490490>(color);
}

Node PackedScene::instantiate() const { return invoke<Node, "PackedScene", "instantiate", 2628778455>(); }

Vector2 Texture2D::get_size() const { return invoke<Vector2, "Texture2D", "get_size", 3341600327>(); }

bool InputEvent::is_pressed() const { return invoke<bool, "InputEvent", "is_pressed", 36873697>(); }
bool InputEvent::is_echo() const { return invoke<bool, "InputEvent", "is_echo", 36873697>(); }
bool InputEvent::is_action_pressed(std::string_view action, bool allow_echo) const {
    return invoke<bool, "InputEvent", "is_action_pressed", 1631499404>(action, allow_echo);
}
std::int64_t InputEventKey::get_keycode() const {
    return invoke<std::int64_t, "InputEventKey", "get_keycode", 1585896689>();
}
void InputEventKey::set_keycode(std::int64_t keycode) const {
    invoke<void, "InputEventKey", "set_keycode", 888074362>(keycode);
}
void InputEventKey::set_pressed(bool pressed) const {
    invoke<void, "InputEventKey", "set_pressed", 2586408642>(pressed);
}

Vector2 InputEventMouse::get_position() const {
    return invoke<Vector2, "InputEventMouse", "get_position", 3341600327>();
}
std::int64_t InputEventMouseButton::get_button_index() const {
    return invoke<std::int64_t, "InputEventMouseButton", "get_button_index", 1132662608>();
}
Ref<PropertyTweener> Tween::tween_property(const Object& object, std::string_view property, const Variant& final_value,
                                           double duration) const {
    return invoke<Ref<PropertyTweener>, "Tween", "tween_property", 4049770449>(object, NodePath(property), final_value,
                                                                               duration);
}
Ref<CallbackTweener> Tween::tween_callback(const Callable& callback) const {
    return invoke<Ref<CallbackTweener>, "Tween", "tween_callback", 1540176488>(callback);
}
void Tween::set_loops(std::int64_t loops) const { invoke<Ref<Tween>, "Tween", "set_loops", 2670836414>(loops); }
void Tween::kill() const { invoke<void, "Tween", "kill", 3218959716>(); }

void StyleBox::set_content_margin_all(double offset) const {
    invoke<void, "StyleBox", "set_content_margin_all", 373806689>(offset);
}
void StyleBoxFlat::set_bg_color(Color color) const { invoke<void, "StyleBoxFlat", "set_bg_color", 2920490490>(color); }
void StyleBoxFlat::set_border_color(Color color) const {
    invoke<void, "StyleBoxFlat", "set_border_color", 2920490490>(color);
}
void StyleBoxFlat::set_border_width_all(std::int64_t width) const {
    invoke<void, "StyleBoxFlat", "set_border_width_all", 1286410249>(width);
}
void StyleBoxFlat::set_corner_radius_all(std::int64_t radius) const {
    invoke<void, "StyleBoxFlat", "set_corner_radius_all", 1286410249>(radius);
}
void StyleBoxTexture::set_texture(const Ref<Texture2D>& texture) const {
    invoke<void, "StyleBoxTexture", "set_texture", 4051416890>(texture);
}
void StyleBoxTexture::set_texture_margin_all(double size) const {
    invoke<void, "StyleBoxTexture", "set_texture_margin_all", 373806689>(size);
}

Ref<Image> Image::create(std::int64_t width, std::int64_t height, bool mipmaps, std::int64_t format) {
    return invoke_static<Ref<Image>, "Image", "create", 986942177>(width, height, mipmaps, format);
}
void Image::set_data(std::int64_t width, std::int64_t height, bool mipmaps, std::int64_t format,
                     const PackedByteArray& data) const {
    invoke<void, "Image", "set_data", 2740482212>(width, height, mipmaps, format, data);
}
void Image::fill(Color color) const { invoke<void, "Image", "fill", 2920490490>(color); }

Ref<ImageTexture> ImageTexture::create_from_image(const Ref<Image>& image) {
    return invoke_static<Ref<ImageTexture>, "ImageTexture", "create_from_image", 2775144163>(image);
}
void ImageTexture::update(const Ref<Image>& image) const { invoke<void, "ImageTexture", "update", 532598488>(image); }

std::int64_t JSON::parse(std::string_view text) const {
    return invoke<std::int64_t, "JSON", "parse", 885841341>(text, false);
}
Variant JSON::get_data() const { return invoke<Variant, "JSON", "get_data", 1214101251>(); }

Ref<FileAccess> FileAccess::open(std::string_view path, std::int64_t flags) {
    return invoke_static<Ref<FileAccess>, "FileAccess", "open", 1247358404>(path, flags);
}
std::string FileAccess::get_as_text() const { return invoke_by_name<std::string, "FileAccess", "get_as_text">(); }

}  // namespace ov::engine
