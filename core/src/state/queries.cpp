#include "state/queries.h"

#include <cmath>

#include "state/rules.h"

namespace ov {

std::pair<bool, float> Ship::visibility_for(std::optional<std::uint64_t> viewer, const std::vector<Ship>& ships) const {
    if (viewer && *viewer == id) return {true, cloak_active ? 0.3F : 1.0F};
    if (!cloak_active) return {true, 1.0F};
    if (!viewer) return {false, 0.0F};
    for (const Ship& s : ships) {
        if (s.id != *viewer) continue;
        if (s.team != 0 && s.team == team) return {true, 0.4F};
        if (s.detector_active) return {true, 0.4F};
        break;
    }
    return {false, 0.0F};
}

std::optional<SampledPosition> delayed_sample(const World& world, std::uint64_t ship_id, std::uint64_t delay_ms) {
    if (world.position_buffers.empty()) return std::nullopt;
    auto it = world.position_buffers.find(ship_id);
    if (it == world.position_buffers.end()) return std::nullopt;
    return it->second.sample_delayed(world.now_ms, delay_ms);
}

SeenPosition seen_position(const World& world, const Ship& ship, std::uint64_t delay_ms) {
    if (auto s = delayed_sample(world, ship.id, delay_ms)) return {s->x, s->y, s->heading, s->speed};
    return {ship.x, ship.y, ship.heading, ship.velocity};
}

void hostile_contacts(const World& world, const Ship& viewer, std::span<const SeenPosition> seen,
                      std::vector<Contact>& out) {
    const std::size_t n = std::min(world.ships.size(), seen.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Ship& s = world.ships[i];
        if (s.id == viewer.id || !s.alive()) continue;
        if (!teams_hostile(s.team, viewer.team)) continue;
        if ((s.stealth_active || s.cloak_active) && !viewer.detector_active) continue;
        const SeenPosition& p = seen[i];
        out.push_back(Contact{.id = ship_combat_id(s.id),
                              .x = p.x,
                              .y = p.y,
                              .vx = p.speed * std::cos(p.heading),
                              .vy = p.speed * std::sin(p.heading),
                              .team = s.team});
    }
    for (const Station& st : world.stations) {
        if (!(st.structure_hp > 0)) continue;
        bool listed = false;
        for (std::uint64_t k : st.kill_on_sight) listed = listed || k == viewer.id;
        if (listed || viewer.owner_kind != OwnerKind::Ai || teams_hostile(st.team, viewer.team)) {
            out.push_back(
                Contact{.id = station_combat_id(st.id), .x = st.x, .y = st.y, .vx = 0, .vy = 0, .team = st.team});
        }
    }
}

std::vector<Contact> hostile_contacts(const World& world, const Ship& viewer, std::uint64_t delay_ms) {
    std::vector<SeenPosition> seen;
    seen.reserve(world.ships.size());
    for (const Ship& s : world.ships) seen.push_back(seen_position(world, s, delay_ms));
    std::vector<Contact> out;
    hostile_contacts(world, viewer, seen, out);
    return out;
}

std::vector<std::uint64_t> dead_ai_ship_ids(const std::vector<Ship>& ships) {
    std::vector<std::uint64_t> ids;
    for (const Ship& s : ships)
        if (s.owner_kind == OwnerKind::Ai && !s.alive()) ids.push_back(s.id);
    return ids;
}

}  // namespace ov
