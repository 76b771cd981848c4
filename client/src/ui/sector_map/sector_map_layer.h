#pragma once
// The sector map overlay: a canvas layer above the game view holding the map canvas, opened and closed by the
// "open_map" action or by scripts. While open it has the canvas redrawn every frame so that ships keep moving.
#include <cstdint>
#include <optional>

#include "engine/engine.h"
#include "ui/sector_map/map_canvas.h"

namespace ov {

class OvSectorMap : public engine::Extension<engine::CanvasLayer> {
public:
    static void bind(engine::Class<OvSectorMap>& c);

    void toggle();
    void set_open(bool state);
    bool is_open() const { return open_; }
    // Kept for scripts that ask; nothing counts what the map shows.
    std::int64_t displayed_station_count() const { return displayed_station_count_; }
    std::int64_t displayed_ship_count() const { return displayed_ship_count_; }

    void ready();
    void process(double delta);
    void unhandled_input(const engine::Ref<engine::InputEvent>& event);

private:
    std::optional<engine::Handle<MapCanvas>> map_canvas_;
    std::int64_t displayed_station_count_ = 0;
    std::int64_t displayed_ship_count_ = 0;
    bool open_ = false;
};

}  // namespace ov
