#pragma once
// A destructible meteor, drawn as a small brown disc; frees itself when told it was destroyed.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvMeteor : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvMeteor>& c);
    void setup(const std::string& p_id, float p_heading, const std::string& p_target, std::int64_t p_type, float p_life,
               float p_elapsed);
    void on_life_update(float p_life);
    void on_destroyed(const std::string& killer);
    void ready() {}
    void draw();

    std::string meteor_id;
    float heading = 0.0F;
    std::string target_name;
    std::int64_t meteor_type = 0;
    float life = 0.0F;
    float time_elapsed = 0.0F;
};

}  // namespace ov
