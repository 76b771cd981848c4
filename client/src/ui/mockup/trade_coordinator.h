#pragma once
// Joins the trade screen's store and cargo hold: a purchase goes into the hold, a sale credits the store and takes
// the goods out. It finds the two panels by their unique names at every use.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvTradeCoordinator : public engine::Extension<engine::Control> {
public:
    static void bind(engine::Class<OvTradeCoordinator>& c);

    void _on_item_purchased(const std::string& item_id);
    void _on_sell_requested(const std::string& item_id, std::int32_t slot_index);
    void _on_item_sold(const std::string& item_id, std::int32_t from_slot);
    void ready();
};

}  // namespace ov
