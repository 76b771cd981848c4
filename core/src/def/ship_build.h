#pragma once
// Turning definitions into a ship in play, and putting a ship back into service.
#include "def/registry.h"
#include "state/loadout.h"
#include "state/world.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ov {

// A new ship, or the first of its hull, shield and capacitor that the registry lacks.
using ShipBuild = std::variant<Ship, UnknownDefinition>;

// Builds a ship from an identity, a loadout and a position: one gun slot per hull gun mount and one turret per
// turret mount (an absent or empty id becomes "laser", ids beyond the mounts are dropped), the loadout's missile
// banks and specials as listed, and full shield, structure and energy, every slot ready at once. A special with
// quantity 0 counts 999 uses. A special that is empty or unknown stays in its place as an inert slot with no uses,
// so the slot indices of the loadout hold. The generator and the weapons are not looked up.
ShipBuild ship_from_loadout(std::uint64_t id, OwnerKind owner_kind, std::string name, std::uint8_t team,
                            const ShipLoadout& loadout, float x, float y, const Registry& registry);

// Puts a ship back into service at a position and heading: full shield, structure and energy, every slot ready,
// every bank refilled to the hull's share, transient combat state cleared and the pilot values drawn afresh from
// the thread's generator. Identity, fitted ids, slot lists, fire_seq, label and the drone fields stay.
// Checks the hull, shield and capacitor first: when one is missing it returns it and changes nothing.
std::optional<UnknownDefinition> reset_ship_at(Ship& ship, float x, float y, float heading, const Registry& registry);

}  // namespace ov
