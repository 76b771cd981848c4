#pragma once
// One flare: its art where it was dropped, spinning.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvFlareEffect : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvFlareEffect>& c);
    void setup(std::int64_t p_fire_id, const std::string& p_special_def_id, float x, float y);
    void sync_transform(float x, float y, float h, float v, float e1, float e2);
    void ready() {}
    void process(double delta);

    std::int64_t fire_id = 0;
};

}  // namespace ov
