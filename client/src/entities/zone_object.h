#pragma once
// A static object of the zone shown as a marker: a warp gate (with the jump-gate scene and its labels), a plain nav
// point, an asteroid field's boundary, a planet's dot.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace ov {

class OvZoneObject : public engine::Extension<engine::Node2D> {
public:
    static void bind(engine::Class<OvZoneObject>& c);

    void setup(const std::string& id, const std::string& p_name, const std::string& obj_type, float x, float y,
               std::int64_t p_level, const std::string& dest, float p_radius);
    void ready() {}
    void draw();

    std::string object_id;
    std::string object_name;
    std::string object_type;
    std::int64_t level = 0;
    std::string destination;
    float radius = 0.0F;
    engine::Handle<engine::Node2D> gate;
};

}  // namespace ov
