#pragma once
// One gun shot in flight: its art where the client world puts it. Flight and hits are the simulation's.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvGunProjectile : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvGunProjectile>& c);
    void setup(std::int64_t p_fire_id, const std::string& p_def_id, float x, float y, float p_rotation);
    void ready() {}

    std::int64_t fire_id = 0;
    std::string gun_def_id;
};

}  // namespace ov
