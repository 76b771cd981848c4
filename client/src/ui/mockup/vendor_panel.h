#pragma once
// The trade screen's station store: the ten catalogue rows with Buy buttons and the player's credits there. A cargo
// cell dropped on the store sells its stack.
#include <cstdint>

#include "engine/engine.h"
#include "ui/vendor.h"

namespace ov {

class OvVendorPanel : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvVendorPanel>& c);

    Vendor vendor;

    void _on_buy_pressed(std::int32_t index);
    std::int64_t get_credits() const { return vendor.credits; }
    void set_credits(std::int64_t value);
    void add_credits(std::int64_t amount);
    void ready();
    bool can_drop_data(engine::Vector2 at_position, const engine::Variant& data) const;
    void drop_data(engine::Vector2 at_position, const engine::Variant& data);

    void refresh_credits() const;
};

}  // namespace ov
