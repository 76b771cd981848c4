#pragma once
// One cell of the trade screen's cargo grid: an icon and a quantity badge, lit under the mouse, a drag source and a
// drop target. It shows what its owner gives it and reports intentions through signals; the owner decides.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "ui/inventory_slot.h"

namespace ov {

// The four payload keys of dropped data as found, or none when the data is not a Dictionary.
std::optional<PayloadFields> payload_fields(const engine::Variant& data);

class OvInventorySlot : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvInventorySlot>& c);

    std::int32_t slot_index = 0;

    void set_item(const std::string& item_id, std::int32_t quantity, const engine::Ref<engine::Texture2D>& texture);
    void clear_item();
    std::string get_item_id() const { return item_id_; }
    std::int32_t get_quantity() const { return quantity_; }
    void _on_mouse_entered();
    void _on_mouse_exited();

    void ready();
    engine::Variant get_drag_data(engine::Vector2 at_position);
    bool can_drop_data(engine::Vector2 at_position, const engine::Variant& data) const;
    void drop_data(engine::Vector2 at_position, const engine::Variant& data);
    void gui_input(const engine::Ref<engine::InputEvent>& event);

    void refresh_visual() const;

private:
    std::string item_id_;
    std::int32_t quantity_ = 0;
    engine::Ref<engine::Texture2D> texture_;
    bool hovered_ = false;
    engine::Ref<engine::StyleBoxFlat> style_empty_, style_filled_, style_hover_;
};

}  // namespace ov
