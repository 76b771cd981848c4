/*
 * Declares the engine's node classes as thin C++ views, each holding no more than the object
 * pointer inherited from Object, so that copying one or passing it as its base costs a pointer
 * copy. The inheritance follows the engine's own, which lets a Label go wherever a Control or a
 * Node is wanted. Methods are const because they change the engine's object and not the view. A
 * view does not keep its node alive: find gives a checked view for use at once, while code that
 * stores a node between frames takes a Handle.
 */
#pragma once
// Typed views of the engine's node classes that the library uses. Add methods as they are needed, one line each,
// with the hash from the engine's class list.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/convert.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace ov::engine {

// Node returns these by value before they are defined. A declaration allows that, but a body that
// calls such a method needs the full class.
class SceneTree;
class Viewport;
class Control;

class Node : public Object {
    // The macro opens a public section, so the members below need no access specifier. It also
    // redeclares operator-> for this class, so `found->method()` reads the same for a view as for
    // the pointer that Found gives for a library class.
    OV_ENGINE_VIEW(Node, Object)
    std::string get_name() const;
    // The engine may alter the name to keep it unique among siblings, so read it back before
    // building a path from it.
    void set_name(std::string_view name) const;
    void add_child(const Node& child) const;
    // Detaches the child without freeing it: the caller must add it elsewhere or free it.
    void remove_child(const Node& child) const;
    std::int64_t get_child_count() const;
    // A negative index counts from the end, so -1 is the last child.
    Node get_child(std::int64_t index) const;
    Node get_parent() const;
    bool is_ancestor_of(const Node& node) const;
    bool has_node(std::string_view path) const;
    Node get_node_or_null(std::string_view path) const;
    bool is_inside_tree() const;
    SceneTree get_tree() const;
    Viewport get_viewport() const;
    // This tween is bound to the node and stops with it, unlike the one from SceneTree.
    Ref<Tween> create_tween() const;
    // Deletes the node and its children at the end of the frame, so calls still running on it can
    // finish.
    void queue_free() const;
    double get_process_delta_time() const;

    // The node at `path` (relative, absolute, or "%Unique") as a T, or empty when it is absent or of another class.
    template <class T>
    Found<T> find(std::string_view path) const {
        // An absent node reaches cast as an empty view and comes out empty. For engine classes the
        // test follows inheritance, so a Label at `path` satisfies find<Control>; a library class
        // must match its tag exactly.
        return cast<T>(get_node_or_null(path));
    }
};

class CanvasItem : public Node {
    OV_ENGINE_VIEW(CanvasItem, Node)
    void show() const;
    void hide() const;
    void set_visible(bool visible) const;
    // Reads the item's own flag: it can be true while a hidden parent keeps the item off the
    // screen.
    bool is_visible() const;
    // Requests a later redraw. The draw calls below work only while the engine is drawing this
    // item.
    void queue_redraw() const;
    Color get_modulate() const;
    void set_modulate(Color color) const;
    // Tints this item alone, where set_modulate tints its children too.
    void set_self_modulate(Color color) const;
    void set_z_index(std::int64_t z) const;
    void set_z_as_relative(bool relative) const;
    void set_material(const Ref<Material>& material) const;
    void draw_line(Vector2 from, Vector2 to, Color color, double width = -1.0, bool antialiased = false) const;
    // `width` is for the outline, so it matters only when `filled` is false.
    void draw_rect(Rect2 rect, Color color, bool filled = true, double width = -1.0) const;
    void draw_circle(Vector2 center, double radius, Color color, bool filled = true, double width = -1.0,
                     bool antialiased = false) const;
    void draw_arc(Vector2 center, double radius, double from, double to, std::int64_t points, Color color,
                  double width = -1.0, bool antialiased = false) const;
    void draw_texture_rect(const Ref<Texture2D>& texture, Rect2 rect, bool tile, Color modulate = {1, 1, 1, 1}) const;
    // Left aligned by default; `width` -1 is unbounded. Justification, direction and orientation keep the engine's.
    void draw_string(const Ref<Font>& font, Vector2 position, std::string_view text, std::int64_t alignment = 0,
                     double width = -1.0, std::int64_t font_size = 16, Color modulate = {1, 1, 1, 1}) const;
    void set_texture_filter(std::int64_t filter) const;
};

class Node2D : public CanvasItem {
    OV_ENGINE_VIEW(Node2D, CanvasItem)
    Vector2 get_position() const;
    void set_position(Vector2 position) const;
    // Radians, in single precision: a double given to set_rotation may read back slightly rounded.
    float get_rotation() const;
    void set_rotation(double radians) const;
    void set_scale(Vector2 scale) const;
    Vector2 get_global_position() const;
    float get_global_rotation() const;
    void set_global_rotation(double radians) const;
    Vector2 to_local(Vector2 global) const;
};

class Camera2D : public Node2D {
    OV_ENGINE_VIEW(Camera2D, Node2D)
};

class Sprite2D : public Node2D {
    OV_ENGINE_VIEW(Sprite2D, Node2D)
    Ref<Texture2D> get_texture() const;
};

class AnimatedSprite2D : public Node2D {
    OV_ENGINE_VIEW(AnimatedSprite2D, Node2D)
    Ref<SpriteFrames> get_sprite_frames() const;
    void stop() const;
    void set_frame(std::int64_t frame) const;
};

class Control : public CanvasItem {
    OV_ENGINE_VIEW(Control, CanvasItem)
    Vector2 get_position() const;
    // Inside a Container the parent places its children, and its next layout overwrites this.
    void set_position(Vector2 position) const;
    Vector2 get_size() const;
    // The engine does not shrink a control below its combined minimum size.
    void set_size(Vector2 size) const;
    Vector2 get_global_position() const;
    Vector2 get_custom_minimum_size() const;
    // With content of 40x20 and a custom minimum of 30x50, the combined minimum is 40x50.
    void set_custom_minimum_size(Vector2 size) const;
    // The size the control's own content needs (its text, for a label), without the custom minimum.
    Vector2 get_minimum_size() const;
    // The size the control takes at least: its content's and its custom minimum, whichever is larger on each axis.
    Vector2 get_combined_minimum_size() const;
    void set_mouse_filter(std::int64_t filter) const;
    void add_theme_color_override(std::string_view name, Color color) const;
    void add_theme_font_size_override(std::string_view name, std::int64_t size) const;
    void add_theme_font_override(std::string_view name, const Ref<Font>& font) const;
    // The theme's font `name` of the class `theme_type` (this control's own class when empty), as the control
    // inherits it.
    Ref<Font> get_theme_font(std::string_view name, std::string_view theme_type = {}) const;
    std::int64_t get_theme_constant(std::string_view name, std::string_view theme_type = {}) const;
    // Has no effect unless the focus mode lets the control take focus.
    void grab_focus() const;
    bool has_focus() const;
    void release_focus() const;
    void accept_event() const;
    void set_anchors_preset(std::int64_t preset, bool keep_offsets = false) const;
    void set_h_size_flags(std::int64_t flags) const;
    void set_v_size_flags(std::int64_t flags) const;
    void set_focus_mode(std::int64_t mode) const;
    float get_rotation() const;
    void set_rotation(double radians) const;
    // The engine deletes `preview` when the drag ends, so pass a control outside the tree and do
    // not free it.
    void set_drag_preview(const Control& preview) const;
    void add_theme_stylebox_override(std::string_view name, const Ref<StyleBox>& style) const;
    void add_theme_constant_override(std::string_view name, std::int64_t value) const;
};

class Label : public Control {
    OV_ENGINE_VIEW(Label, Control)
    std::string get_text() const;
    void set_text(std::string_view text) const;
    Ref<LabelSettings> get_label_settings() const;
    void set_label_settings(const Ref<LabelSettings>& settings) const;
    void set_horizontal_alignment(std::int64_t alignment) const;
    void set_vertical_alignment(std::int64_t alignment) const;
    void set_autowrap_mode(std::int64_t mode) const;
};

class RichTextLabel : public Control {
    OV_ENGINE_VIEW(RichTextLabel, Control)
    std::string get_text() const;
    // Replaces the whole content, including what append_text added.
    void set_text(std::string_view text) const;
    void append_text(std::string_view bbcode) const;
    bool is_using_bbcode() const;
    void clear() const;
};

class TextureRect : public Control {
    OV_ENGINE_VIEW(TextureRect, Control)
    Ref<Texture2D> get_texture() const;
    void set_texture(const Ref<Texture2D>& texture) const;
    void set_expand_mode(std::int64_t mode) const;
    void set_stretch_mode(std::int64_t mode) const;
};

class Container : public Control {
    OV_ENGINE_VIEW(Container, Control)
};
class MarginContainer : public Container {
    OV_ENGINE_VIEW(MarginContainer, Container)
};
class PanelContainer : public Container {
    OV_ENGINE_VIEW(PanelContainer, Container)
};

// A CanvasLayer is a Node but not a CanvasItem, which is why it declares its own visibility
// methods and why find<CanvasItem> comes back empty for one.
class CanvasLayer : public Node {
    OV_ENGINE_VIEW(CanvasLayer, Node)
    void show() const;
    void hide() const;
    void set_visible(bool visible) const;
    bool is_visible() const;
    void set_layer(std::int64_t layer) const;
};

class AudioStreamPlayer : public Node {
    OV_ENGINE_VIEW(AudioStreamPlayer, Node)
    void play(double from_position = 0.0) const;
};

class Viewport : public Node {
    OV_ENGINE_VIEW(Viewport, Node)
    Control gui_get_focus_owner() const;
    Rect2 get_visible_rect() const;
    Transform2D get_canvas_transform() const;
    Vector2 get_mouse_position() const;
    void set_input_as_handled() const;
};

class Window : public Viewport {
    OV_ENGINE_VIEW(Window, Viewport)
};

// Neither this class nor SceneTree is a Node, so a search by path starts from get_root.
class MainLoop : public Object {
    OV_ENGINE_VIEW(MainLoop, Object)
};

class SceneTree : public MainLoop {
    OV_ENGINE_VIEW(SceneTree, MainLoop)
    Window get_root() const;
    Ref<Tween> create_tween() const;
    // The engine leaves at the end of the current frame, so the code after this call still runs.
    void quit(std::int64_t exit_code = 0) const;
};

}  // namespace ov::engine
