/*
 * Answers what one viewer sees and may target. Each ship is first reduced to a sighting, which
 * joins its delayed position with the flags the contact rule reads. The list and the lookup by
 * combat id then apply that one rule, so a target found by id is also one the list would hold.
 * Stations pass through a rule of their own and are judged and placed by their current record,
 * without delay. Nothing here changes the world.
 */
#include "state/queries.h"

#include <algorithm>
#include <cmath>

#include "state/rules.h"

namespace ov {

// Returns whether the ship is visible and how strongly to draw it. The order matters: the viewer's
// own ship is settled first, so a cloaked pilot still sees it at 0.3. Only the cloak counts here,
// not stealth.
std::pair<bool, float> Ship::visibility_for(std::optional<std::uint64_t> viewer, const std::vector<Ship>& ships) const {
    if (viewer && *viewer == id) return {true, cloak_active ? 0.3F : 1.0F};
    if (!cloak_active) return {true, 1.0F};
    if (!viewer) return {false, 0.0F};
    for (const Ship& s : ships) {
        if (s.id != *viewer) continue;
        // Team 0 is no team, so two ships both on 0 are not allies and fall through to the
        // detector test.
        if (s.team != 0 && s.team == team) return {true, 0.4F};
        if (s.detector_active) return {true, 0.4F};
        break;
    }
    // Also reached when the viewer's id matches no ship in the list: a cloaked ship stays hidden
    // from an unknown viewer.
    return {false, 0.0F};
}

// Empty when the ship has no buffer or when its buffer holds no readable sample; callers then fall
// back to the ship's record.
std::optional<SampledPosition> delayed_sample(const World& world, std::uint64_t ship_id, std::uint64_t delay_ms) {
    if (world.position_buffers.empty()) return std::nullopt;
    auto it = world.position_buffers.find(ship_id);
    if (it == world.position_buffers.end()) return std::nullopt;
    return it->second.sample_delayed(world.now_ms, delay_ms);
}

namespace {
// Where a ship is seen: at its delayed sample where its history holds one, or else where its record puts it.
SeenPosition seen_from(const Ship& ship, const std::optional<SampledPosition>& sample) {
    if (sample) return {sample->x, sample->y, sample->heading, sample->speed};
    return {ship.x, ship.y, ship.heading, ship.velocity};
}
}  // namespace

SeenPosition seen_position(const World& world, const Ship& ship, std::uint64_t delay_ms) {
    return seen_from(ship, delayed_sample(world, ship.id, delay_ms));
}

ShipSighting sighting_of(const World& world, const Ship& s, std::uint64_t delay_ms) {
    // One read serves both the position and the sampled flag, so the two cannot disagree.
    const auto sample = delayed_sample(world, s.id, delay_ms);
    return ShipSighting{.id = s.id,
                        .seen = seen_from(s, sample),
                        .team = s.team,
                        .owner_kind = s.owner_kind,
                        .alive = s.alive(),
                        .concealed = s.cloak_active || s.stealth_active,
                        .detector = s.detector_active,
                        .sampled = sample.has_value()};
}

namespace {

// The id test is needed because a team 0 ship is hostile to its own team and would otherwise pick
// itself. A concealed ship counts only while the viewer's detector runs.
bool is_contact(const ShipSighting& s, const ShipSighting& viewer) {
    return s.id != viewer.id && s.alive && teams_hostile(s.team, viewer.team) && (!s.concealed || viewer.detector);
}

// Turns heading and speed into a velocity vector: speed 100 at heading 0 gives vx 100 and vy 0.
Contact as_contact(const ShipSighting& s) {
    return Contact{.id = ship_combat_id(s.id),
                   .x = s.seen.x,
                   .y = s.seen.y,
                   .vx = s.seen.speed * std::cos(s.seen.heading),
                   .vy = s.seen.speed * std::sin(s.seen.heading),
                   .team = s.team};
}

// A station's grudge list makes it a contact even for its own team; players may target any standing station.
bool station_is_contact(const Station& st, const ShipSighting& viewer) {
    // Negated so that a NaN hit point value also counts as a ruin.
    if (!(st.structure_hp > 0)) return false;
    // Tested before the teams, so a grudge outweighs both a shared team and neutrality.
    if (std::find(st.kill_on_sight.begin(), st.kill_on_sight.end(), viewer.id) != st.kill_on_sight.end()) return true;
    return viewer.owner_kind != OwnerKind::Ai || teams_hostile(st.team, viewer.team);
}

Contact station_contact(const Station& st) {
    return Contact{.id = station_combat_id(st.id), .x = st.x, .y = st.y, .vx = 0, .vy = 0, .team = st.team};
}

}  // namespace

void hostile_contacts(std::span<const ShipSighting> ships, const std::vector<Station>& stations,
                      const ShipSighting& viewer, std::vector<Contact>& out) {
    // Appends without clearing, so contacts already in the output stay ahead of the new ones.
    for (const ShipSighting& s : ships)
        if (is_contact(s, viewer)) out.push_back(as_contact(s));
    for (const Station& st : stations)
        if (station_is_contact(st, viewer)) out.push_back(station_contact(st));
}

std::optional<Contact> hostile_contact(std::span<const ShipSighting> ships, const std::vector<Station>& stations,
                                       const ShipSighting& viewer, std::uint32_t combat_id) {
    // The contact rule is part of the match: a ship with the right id that is dead or concealed is
    // passed over and the search goes on.
    for (const ShipSighting& s : ships)
        if (ship_combat_id(s.id) == combat_id && is_contact(s, viewer)) return as_contact(s);
    for (const Station& st : stations)
        if (station_combat_id(st.id) == combat_id && station_is_contact(st, viewer)) return station_contact(st);
    return std::nullopt;
}

std::vector<Contact> hostile_contacts(const World& world, const Ship& viewer, std::uint64_t delay_ms) {
    std::vector<ShipSighting> ships;
    ships.reserve(world.ships.size());
    for (const Ship& s : world.ships) ships.push_back(sighting_of(world, s, delay_ms));
    std::vector<Contact> out;
    // The viewer is among the sighted ships too; the contact rule drops it by id.
    hostile_contacts(ships, world.stations, sighting_of(world, viewer, delay_ms), out);
    return out;
}

std::vector<std::uint64_t> dead_ai_ship_ids(const std::vector<Ship>& ships) {
    std::vector<std::uint64_t> ids;
    for (const Ship& s : ships)
        if (s.owner_kind == OwnerKind::Ai && !s.alive()) ids.push_back(s.id);
    return ids;
}

}  // namespace ov
