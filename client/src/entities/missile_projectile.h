#pragma once
// One missile in flight: its art where the client world puts it. Flight and hits are the simulation's.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvMissileProjectile : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvMissileProjectile>& c);
    void setup(std::int64_t p_fire_id, const std::string& p_def_id, std::int64_t p_target_id, float x, float y,
               float p_rotation);
    void ready() {}

    std::int64_t fire_id = 0;
    std::string missile_def_id;
};

}  // namespace ov
