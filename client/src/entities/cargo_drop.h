#pragma once
// Goods floating in space, drawn as a small orange dot.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvCargoDrop : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvCargoDrop>& c);
    void setup(std::int64_t p_fire_id, const std::string& p_def_id, std::int64_t p_quantity, float x, float y);
    void ready() {}
    void draw();

    std::int64_t fire_id = 0;
    std::string def_id;
    std::int64_t quantity = 0;
};

}  // namespace ov
