#pragma once
// Steps through the four selectable ship types with a previous and a next button, showing the chosen one's preview.
#include <array>
#include <cstdint>

#include "engine/engine.h"

namespace ov {

class OvShipSelector : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvShipSelector>& c);

    static constexpr std::array<std::int32_t, 4> VALID_SHIPS = {3, 15, 14, 7};

    std::int64_t get_ship() const { return selected_; }
    void _prev_ship();
    void _next_ship();
    void update_display() const;
    void ready();

private:
    void step(int by);
    std::int32_t selected_ = VALID_SHIPS[0];
};

}  // namespace ov
