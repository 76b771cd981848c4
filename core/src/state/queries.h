#pragma once
// Read-only questions about the world: where the local player sees a ship, and which ships and stations a ship may
// pick as enemies.
#include <cstdint>
#include <span>
#include <vector>

#include "state/world.h"

namespace ov {

struct SeenPosition {
    float x = 0, y = 0;
    float heading = 0;
    float speed = 0;
};

// Where the local player sees the ship: its position history read `delay_ms` in the past, or where it is now when it
// has no history.
SeenPosition seen_position(const World& world, const Ship& ship, std::uint64_t delay_ms);
// The history read alone, when there is one.
std::optional<SampledPosition> delayed_sample(const World& world, std::uint64_t ship_id, std::uint64_t delay_ms);

// What the contact rule needs to know of one ship.
struct ShipSighting {
    std::uint64_t id = 0;
    SeenPosition seen;
    std::uint8_t team = 0;
    OwnerKind owner_kind = OwnerKind::Remote;
    bool alive = false;
    bool concealed = false;  // cloak or stealth up
    bool detector = false;
    bool sampled = false;  // `seen` was read from the ship's position history, not taken from its record
};
ShipSighting sighting_of(const World& world, const Ship& ship, std::uint64_t delay_ms);

// The ships and stations that `viewer` may pick as enemies, ships first, in list order.
std::vector<Contact> hostile_contacts(const World& world, const Ship& viewer, std::uint64_t delay_ms);
// The same over ships as sighted earlier (the ship pass sights them all before the first step), appended to `out`.
void hostile_contacts(std::span<const ShipSighting> ships, const std::vector<Station>& stations,
                      const ShipSighting& viewer, std::vector<Contact>& out);
// The first contact with this combat id, without building the list.
std::optional<Contact> hostile_contact(std::span<const ShipSighting> ships, const std::vector<Station>& stations,
                                       const ShipSighting& viewer, std::uint32_t combat_id);

// Ids of the computer-controlled ships that are not alive, in list order.
std::vector<std::uint64_t> dead_ai_ship_ids(const std::vector<Ship>& ships);

}  // namespace ov
