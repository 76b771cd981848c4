#pragma once
// Typed views of the engine's controls beyond labels and texture rectangles: panels, ranges, buttons, the line
// edit and the containers that widgets build in code. Add methods as they are needed, one line each, with the hash
// from the engine's class list.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/nodes.h"

namespace ov::engine {

class Panel : public Control {
    OV_ENGINE_VIEW(Panel, Control)
};

class ColorRect : public Control {
    OV_ENGINE_VIEW(ColorRect, Control)
    void set_color(Color color) const;
};

class Range : public Control {
    OV_ENGINE_VIEW(Range, Control)
    double get_value() const;
    void set_value(double value) const;
    void set_min(double minimum) const;
    void set_max(double maximum) const;
    void set_step(double step) const;
};
class ProgressBar : public Range {
    OV_ENGINE_VIEW(ProgressBar, Range)
};
class SpinBox : public Range {
    OV_ENGINE_VIEW(SpinBox, Range)
};

class LineEdit : public Control {
    OV_ENGINE_VIEW(LineEdit, Control)
    std::string get_text() const;
    void set_text(std::string_view text) const;
    void deselect() const;
    // Starts text editing, as a click in the field would.
    void edit() const;
    bool is_editing() const;
};

class BaseButton : public Control {
    OV_ENGINE_VIEW(BaseButton, Control)
    bool is_pressed() const;
    void set_pressed(bool pressed) const;
    void set_toggle_mode(bool enabled) const;
    bool is_disabled() const;
    void set_disabled(bool disabled) const;
};
class Button : public BaseButton {
    OV_ENGINE_VIEW(Button, BaseButton)
    void set_text(std::string_view text) const;
};

class BoxContainer : public Container {
    OV_ENGINE_VIEW(BoxContainer, Container)
    void set_alignment(std::int64_t alignment) const;
};
class VBoxContainer : public BoxContainer {
    OV_ENGINE_VIEW(VBoxContainer, BoxContainer)
};
class HBoxContainer : public BoxContainer {
    OV_ENGINE_VIEW(HBoxContainer, BoxContainer)
};
class GridContainer : public Container {
    OV_ENGINE_VIEW(GridContainer, Container)
    void set_columns(std::int64_t columns) const;
};
class ScrollBar : public Range {
    OV_ENGINE_VIEW(ScrollBar, Range)
};
class VScrollBar : public ScrollBar {
    OV_ENGINE_VIEW(VScrollBar, ScrollBar)
};
class ScrollContainer : public Container {
    OV_ENGINE_VIEW(ScrollContainer, Container)
    void set_horizontal_scroll_mode(std::int64_t mode) const;
    // How far the content is scrolled down, in pixels.
    std::int64_t get_v_scroll() const;
    // The bar the container makes for itself and keeps as an internal child; it shows while the content is taller.
    VScrollBar get_v_scroll_bar() const;
};
class Separator : public Control {
    OV_ENGINE_VIEW(Separator, Control)
};
class HSeparator : public Separator {
    OV_ENGINE_VIEW(HSeparator, Separator)
};

}  // namespace ov::engine
