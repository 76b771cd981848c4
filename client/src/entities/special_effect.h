#pragma once
// A pulsar special while it lives: its ring scene grows from a start to a final scale over the special's life.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvSpecialEffect : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvSpecialEffect>& c);
    void setup(std::int64_t p_fire_id, const std::string& p_special_def_id, float x, float y, float start_scale,
               float final_scale, float life_time);
    void sync_transform(float x, float y, float h, float v, float e1, float e2);
    void ready() {}

    std::int64_t fire_id = 0;
    std::string special_def_id;
};

}  // namespace ov
