#pragma once
// The flight display's minimap: a 512 by 512 window of the zone around `center_position`, painted into an image
// and shown through the "%Texture" child.
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "ui/radar.h"

namespace ov {

class OvRadar : public engine::Extension<engine::PanelContainer> {
public:
    static void bind(engine::Class<OvRadar>& c);

    engine::Vector2 center_position{};
    std::int32_t sector_width = 1000;
    std::int32_t sector_height = 1000;
    engine::Color grid_color{1.0F, 1.0F, 1.0F, 1.0F};
    engine::Array radar_points;

    void set_radar_points(const engine::Array& points);
    void set_sector_size(std::int32_t width, std::int32_t height);
    void set_grid_color(engine::Color color);
    // Repaints the whole picture and uploads it into the texture; the flight display calls it 15 times a second.
    void update_display();
    void ready();

private:
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::ImageTexture> texture_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace ov
