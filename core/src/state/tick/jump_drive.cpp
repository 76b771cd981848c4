// The jump drive: an instant move to the pilot's jump point. The client only asks; the authoritative side checks,
// charges and decides.
#include <cmath>

#include "common/log.h"
#include "state/missing_defs.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

namespace {
constexpr float kBorderMargin = 100.0F;
}  // namespace

std::string_view to_string(JumpRejectReason reason) noexcept {
    switch (reason) {
        case JumpRejectReason::NoTarget:
            return "NoTarget";
        case JumpRejectReason::OnCooldown:
            return "OnCooldown";
        case JumpRejectReason::InsufficientEnergy:
            return "InsufficientEnergy";
        case JumpRejectReason::OriginNearStation:
            return "OriginNearStation";
        case JumpRejectReason::DestinationNearStation:
            return "DestinationNearStation";
        case JumpRejectReason::DestinationNearBorder:
            return "DestinationNearBorder";
    }
    return "";
}

void activate_jump_drive(World& world, std::size_t ship_index, std::size_t slot_index, const Registry& registry,
                         const TickContext& ctx, std::vector<WorldEvent>& events) {
    if (ship_index >= world.ships.size()) return;
    Ship& s = world.ships[ship_index];
    if (slot_index >= s.specials.size()) return;
    SpecialSlot& slot = s.specials[slot_index];

    if (ctx.client) {
        if (cooling_down(slot.since_use, slot.cooldown)) return;
        const FireId id = next_fire_id(s);
        events.emplace_back(event::SpecialActivated{.fire_id = id,
                                                    .special_type = slot.def_id,
                                                    .shooter = ship_ref(s),
                                                    .x = s.x,
                                                    .y = s.y,
                                                    .velocity = 0,
                                                    .rotation = s.heading});
        return;
    }

    const SpecialDef* def = require_def(registry.find_special(slot.def_id), "specials", slot.def_id);
    if (def == nullptr) return;
    const std::optional<float> cost = special_cost(s, *def, registry);
    if (!cost) return;

    const float extent = ctx.zone_extent;
    auto reject = [&](JumpRejectReason why) {
        if (s.jump_point) {
            log_info("[jump-drive] activation rejected reason={} origin_x={} origin_y={} target=({}, {})",
                     to_string(why), s.x, s.y, s.jump_point->first, s.jump_point->second);
        } else {
            log_info("[jump-drive] activation rejected reason={} origin_x={} origin_y={} target=none", to_string(why),
                     s.x, s.y);
        }
        events.emplace_back(event::JumpDriveRejected{.ship = ship_ref(s), .reason = static_cast<std::uint8_t>(why)});
    };
    if (!s.jump_point) return reject(JumpRejectReason::NoTarget);
    if (cooling_down(slot.since_use, slot.cooldown)) return reject(JumpRejectReason::OnCooldown);
    if (*cost > s.energy) return reject(JumpRejectReason::InsufficientEnergy);
    const auto [jx, jy] = *s.jump_point;
    if (jx < kBorderMargin || jy < kBorderMargin || jx > extent - kBorderMargin || jy > extent - kBorderMargin)
        return reject(JumpRejectReason::DestinationNearBorder);
    const float lock2 = def->mass_lock_radius * def->mass_lock_radius;
    bool near_origin = false, near_dest = false;
    for (const Station& st : world.stations) {
        if (st.ruin_timer) continue;
        const float ox = st.x - s.x, oy = st.y - s.y;
        const float dx = st.x - jx, dy = st.y - jy;
        near_origin = near_origin || ox * ox + oy * oy < lock2;
        near_dest = near_dest || dx * dx + dy * dy < lock2;
    }
    if (near_origin) return reject(JumpRejectReason::OriginNearStation);
    if (near_dest) return reject(JumpRejectReason::DestinationNearStation);

    s.energy -= *cost;
    slot.since_use = 0;
    slot.cooldown = def->cooldown;
    const FireId id = next_fire_id(s);
    const float ox = s.x, oy = s.y;
    const bool ai = s.owner_kind == OwnerKind::Ai;
    if (ai) {
        s.x = jx;
        s.y = jy;
        s.velocity = 0;
    }
    log_info("[jump-drive] activation executed origin_x={} origin_y={} dest_x={} dest_y={} is_ai={}", ox, oy, jx, jy,
             ai);
    events.emplace_back(event::JumpDrive{
        .fire_id = id, .shooter = ship_ref(s), .origin_x = ox, .origin_y = oy, .dest_x = jx, .dest_y = jy});
}

}  // namespace ov
