#pragma once
// One mine: its art spins, it pulses while deploying, it is faint to its own team, and it leaves a short burst
// behind when it goes.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvMineEffect : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvMineEffect>& c);
    void setup(std::int64_t p_fire_id, const std::string& p_special_def_id, float x, float y);
    void set_teams(std::int64_t p_team, std::int64_t p_local_team);
    void sync_transform(float x, float y, float h, float v, float e1, float e2);
    void set_deploying(bool value);
    void detonate();
    void ready() {}
    void process(double delta);

    std::int64_t fire_id = 0;
    std::string special_def_id;
    std::int64_t team = 0;
    std::int64_t local_team = 0;

    engine::Handle<engine::Node2D> visual;
    float elapsed = 0.0F;
    float spin_speed = 1.5F;
    bool is_friendly = false;
    bool deploying = true;
};

}  // namespace ov
