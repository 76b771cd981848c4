#pragma once
// A player-built squad base: the art of its level and the status the zone server last reported.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvSquadBase : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvSquadBase>& c);

    void setup(const std::string& p_base_id, float x, float y);
    void on_base_info(float x, float y, std::int64_t p_level, float p_structure_hp,
                      const engine::PackedStringArray& guns, std::int64_t p_shield_level, std::int64_t p_missile_ammo);
    void on_base_action_ok(const std::string& action, float new_value);
    void ready() {}

    std::string base_id;
    std::int64_t base_level = 1;
    float structure_hp = 0.0F;
    std::int64_t shield_level = 0;
    std::int64_t missile_ammo = 0;
    engine::Handle<engine::Node2D> base_visual;

private:
    void load_visual(std::int32_t level);
};

}  // namespace ov
