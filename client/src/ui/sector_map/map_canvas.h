#pragma once
// The sector map's control: paints the player's zone from the client world on every draw and takes the clicks that
// choose the jump point. The sector map layer makes it, shows it and asks for the redraws.
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "ui/sector_map.h"

namespace ov {

class OvWorld;

class MapCanvas : public engine::Extension<engine::Control> {
public:
    static void bind(engine::Class<MapCanvas>& c);

    void ready();
    void draw();
    void gui_input(const engine::Ref<engine::InputEvent>& event);

    // The "Click map to set" mode: the next left click inside the map chooses the jump point.
    bool picking_jump_point = false;

    engine::Ref<engine::Image> territory_image;
    engine::Ref<engine::ImageTexture> territory_texture;
    std::uint64_t territory_hash = 0;

private:
    // Repaints the territory picture when what it shows has changed since the last time.
    void update_territory(const OvWorld& world, float map_size);
    // Stores the point on the local ship, or clears it, and tells the zone server.
    void set_jump_point(const std::optional<engine::Vector2>& point);

    std::vector<std::uint8_t> territory_pixels_;
};

}  // namespace ov
