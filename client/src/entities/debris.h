#pragma once
// A wreck: the hull scene of the destroyed ship, greyed out and translucent, without shield or thrusters.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvDebris : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvDebris>& c);
    void setup(std::int64_t id, std::int64_t visual, const std::string& p_ship_def_id, float x, float y, float heading,
               bool fade_in);
    void ready() {}

    std::int64_t debris_id = 0;
    std::int64_t visual_id = 0;
    std::string ship_def_id;
};

}  // namespace ov
