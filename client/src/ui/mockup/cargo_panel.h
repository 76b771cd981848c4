#pragma once
// The trade screen's cargo hold: a title, a 5-column grid of 20 inventory cells and a hint. The hold's contents
// live in `cargo`; every change is followed by refresh_grid(), which copies them into the cells.
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "ui/cargo.h"

namespace ov {

class OvCargoPanel : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvCargoPanel>& c);

    Cargo cargo;

    bool add_item(const std::string& item_id);
    void remove_item_at(std::int32_t slot_index);
    void clear_slot(std::int32_t slot_index);
    void _on_slot_right_clicked(std::int32_t slot_index);
    void _on_slot_drop(std::int32_t source_slot, std::int32_t target_slot);
    void _on_vendor_drop(const std::string& item_id, std::int32_t target_slot);
    void ready();

    void refresh_grid() const;
};

}  // namespace ov
