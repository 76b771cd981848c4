// What a scripted run observes of the zone: ships, debris, stations by position, missiles and the last error.
#include "world/world.h"

namespace ov {

OV_METHODS(OvWorld, test_api) {
    c.method<&OvWorld::ships_dump>("ships_dump");
    c.method<&OvWorld::debris_count>("debris_count");
    c.method<&OvWorld::debris_x_at>("debris_x_at", "idx");
    c.method<&OvWorld::debris_y_at>("debris_y_at", "idx");
    c.method<&OvWorld::take_last_server_error>("take_last_server_error");
    c.method<&OvWorld::station_target_encoding_at>("station_target_encoding_at", "idx");
    c.method<&OvWorld::station_shield_hp_at>("station_shield_hp_at", "idx");
    c.method<&OvWorld::station_team_at>("station_team_at", "idx");
    c.method<&OvWorld::last_missile_has_target>("last_missile_has_target");
    c.method<&OvWorld::local_player_missile_count>("local_player_missile_count");
    c.method<&OvWorld::last_local_player_missile_has_target>("last_local_player_missile_has_target");
    c.method<&OvWorld::last_missile_target_encoding>("last_missile_target_encoding");
}

namespace {

// The element at `idx`, an index taken as unsigned so that a negative one is out of range too.
template <class T>
const T* at(const std::vector<T>& list, std::int64_t idx) {
    const auto i = static_cast<std::uint64_t>(idx);
    // The pointer aims into the vector itself and holds only until the list changes; the callers
    // below read it at once and do not keep it.
    return i < list.size() ? &list[i] : nullptr;
}

}  // namespace

// The `ov::` is needed: inside the class the plain name finds this member, which takes no
// argument, and hides the free function.
std::string OvWorld::ships_dump() const { return ov::ships_dump(world.ships); }

std::int64_t OvWorld::debris_count() const { return static_cast<std::int64_t>(world.debris.size()); }

// An index out of range gives 0, which is a valid position too, so bound `idx` by debris_count().
float OvWorld::debris_x_at(std::int64_t idx) const {
    const DebrisRecord* d = at(world.debris, idx);
    return d != nullptr ? d->x : 0.0F;
}

float OvWorld::debris_y_at(std::int64_t idx) const {
    const DebrisRecord* d = at(world.debris, idx);
    return d != nullptr ? d->y : 0.0F;
}

// Reading empties the slot: a second call returns "" until another error is stored. An error with
// an empty text looks the same as no error.
std::string OvWorld::take_last_server_error() {
    auto text = std::exchange(queues.last_server_error, std::nullopt);
    return text.value_or("");
}

// Uses the same target_code() as last_missile_target_encoding(), so a script can compare the two
// to learn whether the missile aims at this station. Rule out -1 first, as both return it when
// there is nothing to encode.
std::int64_t OvWorld::station_target_encoding_at(std::int64_t idx) const {
    const Station* s = at(world.stations, idx);
    return s != nullptr ? target_code(entity::Station{s->id}) : -1;
}

float OvWorld::station_shield_hp_at(std::int64_t idx) const {
    const Station* s = at(world.stations, idx);
    return s != nullptr ? s->shield_hp : 0.0F;
}

// Out of range gives -1 here, whereas station_team() answers 0 for an unknown station.
std::int64_t OvWorld::station_team_at(std::int64_t idx) const {
    const Station* s = at(world.stations, idx);
    return s != nullptr ? std::int64_t{s->team} : -1;
}

// False has two meanings: no missile is in flight, or the last one has no target.
bool OvWorld::last_missile_has_target() const {
    const auto* missile = last_missile(world.projectiles);
    return missile != nullptr && missile->target.has_value();
}

std::int64_t OvWorld::local_player_missile_count() const {
    if (!local.local_player_id) return 0;
    return missile_count_of(world.projectiles, entity::Player{*local.local_player_id});
}

// The local player is passed as the shooter, so that a later missile from another ship does not
// answer for ours. Without a local player the result is false, just as
// local_player_missile_count() gives 0.
bool OvWorld::last_local_player_missile_has_target() const {
    if (!local.local_player_id) return false;
    const auto* missile = last_missile(world.projectiles, EntityRef(entity::Player{*local.local_player_id}));
    return missile != nullptr && missile->target.has_value();
}

// A missile without a target and no missile at all both give -1; last_missile_has_target() does
// not separate them either.
std::int64_t OvWorld::last_missile_target_encoding() const {
    const auto* missile = last_missile(world.projectiles);
    if (missile == nullptr || !missile->target) return -1;
    return target_code(*missile->target);
}

}  // namespace ov
