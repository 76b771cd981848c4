/*
 * Forwards the methods of the node handles to the engine, naming each engine method by class,
 * method name and signature hash. Most go through invoke; a few frequent ones go through
 * call_direct, which hands the engine bare pointers to the values. The hash covers the signature
 * and not the name: 3218959716 recurs for methods with no arguments and no result, so a right hash
 * does not prove a right name. The methods are const because the handle stays the same, even where
 * the node behind it changes.
 */
#include "engine/nodes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/interface.h"

namespace ov::engine {
namespace {

// The engine's direct call form, for the few calls that every moving node makes every frame: no Variant is made on
// either side. The engine checks nothing here, so only plain values go this way, each in the form the engine stores
// (a float as a double, a bool as one byte, vectors and colours as they are laid out).
template <class T>
concept DirectValue = std::is_same_v<T, double> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Color>;

// The compiler checks only that each type is a DirectValue. Number, order and meaning of the
// arguments must match the engine's method exactly, because the engine is told none of them and
// would read whatever the pointers lead to.
template <class R, detail::Name C, detail::Name M, std::int64_t H, DirectValue... A>
requires(std::is_void_v<R> || DirectValue<R>) R call_direct(const Object& self, const A&... args) {
    // A separate variable exists for each combination of class, method and hash, so no two engine
    // methods share a bind.
    const auto& bind = detail::method_bind<C, M, H>;
    // Stops an empty handle before the engine is given a null object, which the direct form would
    // not catch. The text reads, for example, "Node2D.set_position called on an empty handle".
    if (!self) throw std::runtime_error(std::string(C.text) + "." + M.text + " called on an empty handle");
    // The entries are the addresses of the caller's values, which outlive the call. The closing
    // null keeps the array from having length zero for a getter; draw_line's five arguments give
    // six entries.
    const void* pointers[] = {&args..., nullptr};
    if constexpr (std::is_void_v<R>) {
        gd::api().object_method_bind_ptrcall(bind.get(), self.ptr(), pointers, nullptr);
    } else {
        // The engine writes straight into result, so R must have the size the engine writes. That
        // is why float is not a DirectValue: a double's eight bytes would run past its four.
        R result{};
        gd::api().object_method_bind_ptrcall(bind.get(), self.ptr(), pointers, &result);
        return result;
    }
}

}  // namespace

std::string Node::get_name() const { return invoke<std::string, "Node", "get_name", 2002593661>(); }
// The name may not stick as given: the engine changes it when a sibling already has it, so read it
// back with get_name() before relying on it.
void Node::set_name(std::string_view name) const { invoke<void, "Node", "set_name", 3304788590>(name); }
// The engine refuses a child that still has a parent; call remove_child() on the old parent first.
void Node::add_child(const Node& child) const { invoke<void, "Node", "add_child", 3863233950>(child); }
// Detaches without freeing. The child lives on and must be added elsewhere or freed.
void Node::remove_child(const Node& child) const { invoke<void, "Node", "remove_child", 1078189570>(child); }
std::int64_t Node::get_child_count() const { return invoke<std::int64_t, "Node", "get_child_count", 894402480>(); }
// A negative index counts from the end, so -1 is the last child. The engine's internal children
// are left out, as in get_child_count().
Node Node::get_child(std::int64_t index) const { return invoke<Node, "Node", "get_child", 541253412>(index); }
Node Node::get_parent() const { return invoke<Node, "Node", "get_parent", 3160264692>(); }
bool Node::is_ancestor_of(const Node& node) const { return invoke<bool, "Node", "is_ancestor_of", 3093956946>(node); }
// The path is wrapped because the engine's method takes a NodePath, not a string.
bool Node::has_node(std::string_view path) const { return invoke<bool, "Node", "has_node", 861721659>(NodePath(path)); }
// For a path that leads nowhere the engine answers null without logging an error, so callers can
// use it to probe.
Node Node::get_node_or_null(std::string_view path) const {
    return invoke<Node, "Node", "get_node_or_null", 2734337346>(NodePath(path));
}
bool Node::is_inside_tree() const { return invoke<bool, "Node", "is_inside_tree", 36873697>(); }
// A node outside the tree has no SceneTree to return; is_inside_tree() tells beforehand.
SceneTree Node::get_tree() const { return invoke<SceneTree, "Node", "get_tree", 2958820483>(); }
Viewport Node::get_viewport() const { return invoke<Viewport, "Node", "get_viewport", 3596683776>(); }
// The tween is bound to this node and stops when the node is freed, unlike one from
// SceneTree::create_tween().
Ref<Tween> Node::create_tween() const { return invoke<Ref<Tween>, "Node", "create_tween", 3426978995>(); }
// The node is deleted at the end of the frame, so code after this call can still reach it during
// the current one.
void Node::queue_free() const { invoke<void, "Node", "queue_free", 3218959716>(); }
double Node::get_process_delta_time() const {
    return call_direct<double, "Node", "get_process_delta_time", 1740695150>(*this);
}
void CanvasItem::show() const { invoke<void, "CanvasItem", "show", 3218959716>(); }
void CanvasItem::hide() const { invoke<void, "CanvasItem", "hide", 3218959716>(); }
// The bool becomes a byte, 0 or 1, since DirectValue does not admit bool.
void CanvasItem::set_visible(bool visible) const {
    call_direct<void, "CanvasItem", "set_visible", 2586408642>(*this, std::uint8_t{visible});
}
// Reports the item's own flag. It can be true while a hidden ancestor keeps the item off the
// screen.
bool CanvasItem::is_visible() const { return invoke<bool, "CanvasItem", "is_visible", 36873697>(); }
// Several requests within a frame lead to one redraw. The draw_ methods below work only while the
// engine is drawing this item.
void CanvasItem::queue_redraw() const { invoke<void, "CanvasItem", "queue_redraw", 3218959716>(); }
Color CanvasItem::get_modulate() const { return invoke<Color, "CanvasItem", "get_modulate", 3444240500>(); }
void CanvasItem::set_modulate(Color color) const {
    call_direct<void, "CanvasItem", "set_modulate", 2920490490>(*this, color);
}
// Tints this item alone, whereas set_modulate() also tints its children.
void CanvasItem::set_self_modulate(Color color) const {
    invoke<void, "CanvasItem", "set_self_modulate", 2920490490>(color);
}
void CanvasItem::set_z_index(std::int64_t z) const { invoke<void, "CanvasItem", "set_z_index", 1286410249>(z); }
// When relative, the item's z adds to its parent's: parent 2 and own 3 draw at 5. Otherwise the
// item draws at 3.
void CanvasItem::set_z_as_relative(bool relative) const {
    invoke<void, "CanvasItem", "set_z_as_relative", 2586408642>(relative);
}
void CanvasItem::set_material(const Ref<Material>& material) const {
    invoke<void, "CanvasItem", "set_material", 2757459619>(material);
}
// All five arguments must be given, as the direct form leaves the engine no way to fill in
// defaults.
void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, double width, bool antialiased) const {
    // A crowded zone's target marks draw hundreds of lines a frame.
    call_direct<void, "CanvasItem", "draw_line", 1562330099>(*this, from, to, color, width,
                                                             static_cast<std::uint8_t>(antialiased));
}
// Rect2 is not a DirectValue, so this goes through invoke. The width matters only for an outline,
// when filled is false.
void CanvasItem::draw_rect(Rect2 rect, Color color, bool filled, double width) const {
    invoke<void, "CanvasItem", "draw_rect", 2773573813>(rect, color, filled, width);
}
void CanvasItem::draw_circle(Vector2 center, double radius, Color color, bool filled, double width,
                             bool antialiased) const {
    invoke<void, "CanvasItem", "draw_circle", 3153026596>(center, radius, color, filled, width, antialiased);
}
// Angles are in radians, and points counts the points on the curve, not its segments: 9 points
// over a quarter turn make 8 straight pieces of 11.25 degrees.
void CanvasItem::draw_arc(Vector2 center, double radius, double from, double to, std::int64_t points, Color color,
                          double width, bool antialiased) const {
    invoke<void, "CanvasItem", "draw_arc", 4140652635>(center, radius, from, to, points, color, width, antialiased);
}
void CanvasItem::draw_texture_rect(const Ref<Texture2D>& texture, Rect2 rect, bool tile, Color modulate) const {
    invoke<void, "CanvasItem", "draw_texture_rect", 3832805018>(texture, rect, tile, modulate);
}
// The position is the left end of the text's baseline, not its top left corner, so text placed at
// y = 0 rises above the item's origin.
void CanvasItem::draw_string(const Ref<Font>& font, Vector2 position, std::string_view text, std::int64_t alignment,
                             double width, std::int64_t font_size, Color modulate) const {
    invoke<void, "CanvasItem", "draw_string", 719605945>(font, position, text, alignment, width, font_size, modulate);
}
void CanvasItem::set_texture_filter(std::int64_t filter) const {
    invoke<void, "CanvasItem", "set_texture_filter", 1037999706>(filter);
}

Vector2 Node2D::get_position() const { return call_direct<Vector2, "Node2D", "get_position", 3341600327>(*this); }
void Node2D::set_position(Vector2 position) const {
    call_direct<void, "Node2D", "set_position", 743155724>(*this, position);
}
// The engine stores the angle as a double in the direct form, so it is fetched as one and narrowed
// only afterwards.
float Node2D::get_rotation() const {
    return static_cast<float>(call_direct<double, "Node2D", "get_rotation", 1740695150>(*this));
}
void Node2D::set_rotation(double radians) const {
    call_direct<void, "Node2D", "set_rotation", 373806689>(*this, radians);
}
// Has the same signature and hash as set_position; only the method name keeps the two apart.
void Node2D::set_scale(Vector2 scale) const { invoke<void, "Node2D", "set_scale", 743155724>(scale); }
Vector2 Node2D::get_global_position() const { return invoke<Vector2, "Node2D", "get_global_position", 3341600327>(); }
float Node2D::get_global_rotation() const { return invoke<float, "Node2D", "get_global_rotation", 1740695150>(); }
// The engine works out the local rotation from the parent's: under an unscaled parent turned by
// 0.5, asking for 2.0 sets a local rotation of 1.5.
void Node2D::set_global_rotation(double radians) const {
    invoke<void, "Node2D", "set_global_rotation", 373806689>(radians);
}
// Undoes the node's global transform. For an unrotated, unscaled node at (100, 50), the global
// point (130, 70) becomes (30, 20).
Vector2 Node2D::to_local(Vector2 global) const { return invoke<Vector2, "Node2D", "to_local", 2656412154>(global); }

Ref<Texture2D> Sprite2D::get_texture() const { return invoke<Ref<Texture2D>, "Sprite2D", "get_texture", 3635182373>(); }

// The frames are a resource that several sprites may share, so a change made through this Ref
// shows on all of them.
Ref<SpriteFrames> AnimatedSprite2D::get_sprite_frames() const {
    return invoke<Ref<SpriteFrames>, "AnimatedSprite2D", "get_sprite_frames", 3804851214>();
}
// Also goes back to the first frame, so a set_frame() meant to last has to come after it.
void AnimatedSprite2D::stop() const { invoke<void, "AnimatedSprite2D", "stop", 3218959716>(); }
void AnimatedSprite2D::set_frame(std::int64_t frame) const {
    invoke<void, "AnimatedSprite2D", "set_frame", 1286410249>(frame);
}

Vector2 Control::get_position() const { return invoke<Vector2, "Control", "get_position", 3341600327>(); }
// The hash differs from Node2D's because the engine's method has a further, optional argument,
// left at its default here. Inside a container, the next layout overwrites the position and the
// size.
void Control::set_position(Vector2 position) const { invoke<void, "Control", "set_position", 2436320129>(position); }
Vector2 Control::get_size() const { return invoke<Vector2, "Control", "get_size", 3341600327>(); }
// The engine does not let the size fall below the combined minimum size.
void Control::set_size(Vector2 size) const { invoke<void, "Control", "set_size", 2436320129>(size); }
Vector2 Control::get_global_position() const { return invoke<Vector2, "Control", "get_global_position", 3341600327>(); }
Vector2 Control::get_custom_minimum_size() const {
    return invoke<Vector2, "Control", "get_custom_minimum_size", 3341600327>();
}
void Control::set_custom_minimum_size(Vector2 size) const {
    invoke<void, "Control", "set_custom_minimum_size", 743155724>(size);
}
Vector2 Control::get_minimum_size() const { return invoke<Vector2, "Control", "get_minimum_size", 3341600327>(); }
// Takes the larger of the custom and the content minimum on each axis: custom (100, 0) with
// content (40, 20) gives (100, 20).
Vector2 Control::get_combined_minimum_size() const {
    return invoke<Vector2, "Control", "get_combined_minimum_size", 3341600327>();
}
void Control::set_mouse_filter(std::int64_t filter) const {
    invoke<void, "Control", "set_mouse_filter", 3891156122>(filter);
}
// Like the other theme overrides, this affects only this control and wins over its theme.
void Control::add_theme_color_override(std::string_view name, Color color) const {
    invoke<void, "Control", "add_theme_color_override", 4260178595>(name, color);
}
void Control::add_theme_font_size_override(std::string_view name, std::int64_t size) const {
    invoke<void, "Control", "add_theme_font_size_override", 2415702435>(name, size);
}
void Control::add_theme_font_override(std::string_view name, const Ref<Font>& font) const {
    invoke<void, "Control", "add_theme_font_override", 3518018674>(name, font);
}
Ref<Font> Control::get_theme_font(std::string_view name, std::string_view theme_type) const {
    return invoke<Ref<Font>, "Control", "get_theme_font", 2826986490>(name, theme_type);
}
std::int64_t Control::get_theme_constant(std::string_view name, std::string_view theme_type) const {
    return invoke<std::int64_t, "Control", "get_theme_constant", 1327056374>(name, theme_type);
}
// Called by name with no hash, here and in has_focus(), so these two calls are not tied to one
// signature. The control must be in the tree and have a focus mode that allows focus.
void Control::grab_focus() const { invoke_by_name<void, "Control", "grab_focus">(); }
bool Control::has_focus() const { return invoke_by_name<bool, "Control", "has_focus">(); }
void Control::release_focus() const { invoke<void, "Control", "release_focus", 3218959716>(); }
void Control::accept_event() const { invoke<void, "Control", "accept_event", 3218959716>(); }
// With keep_offsets true the offsets stay and the control moves with its new anchors; with false
// the engine adjusts the offsets so that it stays in place.
void Control::set_anchors_preset(std::int64_t preset, bool keep_offsets) const {
    invoke<void, "Control", "set_anchors_preset", 509135270>(preset, keep_offsets);
}
// A set of bits read by a parent container: fill is 1 and expand 2, so 3 asks for both. Without a
// container they have no effect.
void Control::set_h_size_flags(std::int64_t flags) const {
    invoke<void, "Control", "set_h_size_flags", 394851643>(flags);
}
void Control::set_v_size_flags(std::int64_t flags) const {
    invoke<void, "Control", "set_v_size_flags", 394851643>(flags);
}
void Control::set_focus_mode(std::int64_t mode) const { invoke<void, "Control", "set_focus_mode", 3232914922>(mode); }
float Control::get_rotation() const { return invoke<float, "Control", "get_rotation", 1740695150>(); }
void Control::set_rotation(double radians) const { invoke<void, "Control", "set_rotation", 373806689>(radians); }
// The engine takes over the preview and deletes it when the drag ends. Pass a control that is
// outside the tree, and neither free it nor keep it.
void Control::set_drag_preview(const Control& preview) const {
    invoke<void, "Control", "set_drag_preview", 1496901182>(preview);
}
void Control::add_theme_stylebox_override(std::string_view name, const Ref<StyleBox>& style) const {
    invoke<void, "Control", "add_theme_stylebox_override", 4188838905>(name, style);
}
void Control::add_theme_constant_override(std::string_view name, std::int64_t value) const {
    invoke<void, "Control", "add_theme_constant_override", 2415702435>(name, value);
}

std::string Label::get_text() const { return invoke<std::string, "Label", "get_text", 201670096>(); }
void Label::set_text(std::string_view text) const { invoke<void, "Label", "set_text", 83702148>(text); }
Ref<LabelSettings> Label::get_label_settings() const {
    return invoke<Ref<LabelSettings>, "Label", "get_label_settings", 826676056>();
}
// The settings take precedence over the label's theme overrides for font, size and colour, and
// labels that share them change together.
void Label::set_label_settings(const Ref<LabelSettings>& settings) const {
    invoke<void, "Label", "set_label_settings", 1030653839>(settings);
}
void Label::set_horizontal_alignment(std::int64_t alignment) const {
    invoke<void, "Label", "set_horizontal_alignment", 2312603777>(alignment);
}
void Label::set_vertical_alignment(std::int64_t alignment) const {
    invoke<void, "Label", "set_vertical_alignment", 1796458609>(alignment);
}
void Label::set_autowrap_mode(std::int64_t mode) const { invoke<void, "Label", "set_autowrap_mode", 3289138044>(mode); }

std::string RichTextLabel::get_text() const { return invoke<std::string, "RichTextLabel", "get_text", 201670096>(); }
void RichTextLabel::set_text(std::string_view text) const { invoke<void, "RichTextLabel", "set_text", 83702148>(text); }
// Adds to what is shown without touching the stored text, so get_text() does not return the
// appended part.
void RichTextLabel::append_text(std::string_view bbcode) const {
    invoke<void, "RichTextLabel", "append_text", 83702148>(bbcode);
}
bool RichTextLabel::is_using_bbcode() const { return invoke<bool, "RichTextLabel", "is_using_bbcode", 36873697>(); }
void RichTextLabel::clear() const { invoke<void, "RichTextLabel", "clear", 3218959716>(); }

Ref<Texture2D> TextureRect::get_texture() const {
    return invoke<Ref<Texture2D>, "TextureRect", "get_texture", 3635182373>();
}
void TextureRect::set_texture(const Ref<Texture2D>& texture) const {
    invoke<void, "TextureRect", "set_texture", 4051416890>(texture);
}
// Decides how far the texture's size counts towards the control's minimum size; the stretch mode
// decides how the texture fills the rectangle.
void TextureRect::set_expand_mode(std::int64_t mode) const {
    invoke<void, "TextureRect", "set_expand_mode", 1870766882>(mode);
}
void TextureRect::set_stretch_mode(std::int64_t mode) const {
    invoke<void, "TextureRect", "set_stretch_mode", 58788729>(mode);
}

// A CanvasLayer is not a CanvasItem in the engine, hence its own set of visibility methods under
// its own class name.
void CanvasLayer::show() const { invoke<void, "CanvasLayer", "show", 3218959716>(); }
void CanvasLayer::hide() const { invoke<void, "CanvasLayer", "hide", 3218959716>(); }
void CanvasLayer::set_visible(bool visible) const { invoke<void, "CanvasLayer", "set_visible", 2586408642>(visible); }
bool CanvasLayer::is_visible() const { return invoke<bool, "CanvasLayer", "is_visible", 36873697>(); }
void CanvasLayer::set_layer(std::int64_t layer) const { invoke<void, "CanvasLayer", "set_layer", 1286410249>(layer); }

// The handle is empty when no control has the focus.
Control Viewport::gui_get_focus_owner() const {
    return invoke<Control, "Viewport", "gui_get_focus_owner", 2783021301>();
}
Rect2 Viewport::get_visible_rect() const { return invoke<Rect2, "Viewport", "get_visible_rect", 1639390495>(); }
// Maps canvas coordinates to the viewport's, so it carries a camera's shift and zoom; its inverse
// takes a viewport point back to the canvas.
Transform2D Viewport::get_canvas_transform() const {
    return invoke<Transform2D, "Viewport", "get_canvas_transform", 3814499831>();
}
Vector2 Viewport::get_mouse_position() const { return invoke<Vector2, "Viewport", "get_mouse_position", 3341600327>(); }
void Viewport::set_input_as_handled() const { invoke<void, "Viewport", "set_input_as_handled", 3218959716>(); }

Window SceneTree::get_root() const { return invoke<Window, "SceneTree", "get_root", 1757182445>(); }
// Bound to no node, so the tween can outlive the objects it animates.
Ref<Tween> SceneTree::create_tween() const { return invoke<Ref<Tween>, "SceneTree", "create_tween", 3426978995>(); }
// Takes effect at the end of the frame; code after the call still runs.
void SceneTree::quit(std::int64_t exit_code) const { invoke<void, "SceneTree", "quit", 1995695955>(exit_code); }

// The start is in seconds into the stream, and the player must be inside the tree to sound.
void AudioStreamPlayer::play(double from_position) const {
    invoke<void, "AudioStreamPlayer", "play", 1958160172>(from_position);
}

}  // namespace ov::engine
