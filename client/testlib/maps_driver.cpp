/*
 * Writes test state straight into the client world and reads the jump point back, with no network
 * or message handling between. Each call looks the World node up afresh, so that node must be in
 * place before the first call. Stations are reached later by their position in the world's list,
 * not by the packed id that add_station returns, while ships are reached by their own id. A ship
 * therefore has to be added before set_local_ship can pick it.
 */
#include "maps_driver.h"

#include <stdexcept>

#include "def/special_kind.h"
#include "state/ids.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov::testlib {

OV_CLASS(MapsDriver);

namespace {

OvWorld& world_of(const engine::Node& node) {
    auto* world = engine::cast<OvWorld>(ui::autoload(node, "World"));
    if (world == nullptr) throw std::logic_error("there is no World under the root");
    return *world;
}

Station& station_at(OvWorld& world, std::int64_t index) {
    // A negative index turns into a huge unsigned one here, so at() throws for it just as it does
    // for an index past the end.
    return world.world.stations.at(static_cast<std::size_t>(index));
}

}  // namespace

void MapsDriver::bind(engine::Class<MapsDriver>& c) {
    c.method<&MapsDriver::add_station>("add_station", "seq", "x", "y", "team");
    c.method<&MapsDriver::set_station_team>("set_station_team", "index", "team");
    c.method<&MapsDriver::move_station>("move_station", "index", "x", "y");
    c.method<&MapsDriver::add_ship>("add_ship", "id", "x", "y", "team");
    c.method<&MapsDriver::set_local_ship>("set_local_ship", "id", "jump_drive");
    c.method<&MapsDriver::has_jump_point>("has_jump_point");
    c.method<&MapsDriver::jump_point>("jump_point");
    c.method<&MapsDriver::set_zone>("set_zone", "zone_id");
    c.method<&MapsDriver::add_security_level>("add_security_level", "zone_id", "level");
    c.method<&MapsDriver::set_security_cell>("set_security_cell", "i", "j", "value");
}

std::int64_t MapsDriver::add_station(std::int64_t seq, float x, float y, std::int64_t team) {
    Station station;
    station.id = StationId{.owner = id_owner::Zone{.id = 100}, .seq = static_cast<std::uint32_t>(seq)};
    station.x = x;
    station.y = y;
    station.team = static_cast<std::uint8_t>(team);
    // The record is copied to the end of the list, so in an empty world the first station gets
    // index 0 and the second index 1 for set_station_team and move_station.
    world_of(*this).world.stations.push_back(station);
    return static_cast<std::int64_t>(pack_id(station.id));
}

void MapsDriver::set_station_team(std::int64_t index, std::int64_t team) {
    station_at(world_of(*this), index).team = static_cast<std::uint8_t>(team);
}

void MapsDriver::move_station(std::int64_t index, float x, float y) {
    Station& station = station_at(world_of(*this), index);
    station.x = x;
    station.y = y;
}

void MapsDriver::add_ship(std::int64_t id, float x, float y, std::int64_t team) {
    Ship ship;
    ship.id = static_cast<std::uint64_t>(id);
    ship.x = x;
    ship.y = y;
    ship.team = static_cast<std::uint8_t>(team);
    world_of(*this).world.ships.push_back(ship);
}

void MapsDriver::set_local_ship(std::int64_t id, bool jump_drive) {
    OvWorld& world = world_of(*this);
    world.local.local_player_id = static_cast<std::uint64_t>(id);
    // The id has to be stored first, because local_ship() is what then finds the ship. When it
    // finds none the call throws, and the id just written stays in place.
    Ship* ship = world.local_ship();
    if (ship == nullptr) throw std::logic_error("no ship with that id");
    // Each call with jump_drive set appends another entry, since the specials already there are
    // not checked.
    if (jump_drive) ship->specials.push_back({.def_id = "jump_drive", .kind = SpecialKind::JumpDrive, .count = 1});
}

bool MapsDriver::has_jump_point() const {
    const Ship* ship = world_of(*this).local_ship();
    return ship != nullptr && ship->jump_point.has_value();
}

engine::Vector2 MapsDriver::jump_point() const {
    const Ship* ship = world_of(*this).local_ship();
    // A missing ship and a ship without a jump point both give the default vector. Ask
    // has_jump_point to tell that from a real point with the same coordinates.
    if (ship == nullptr || !ship->jump_point) return {};
    return {ship->jump_point->first, ship->jump_point->second};
}

void MapsDriver::set_zone(std::int64_t zone_id) {
    world_of(*this).session.current_zone_id = static_cast<std::uint64_t>(zone_id);
}

void MapsDriver::add_security_level(std::int64_t zone_id, float level) {
    auto& levels = world_of(*this).zone.security_galaxy;
    auto list = levels.list();
    list.emplace_back(static_cast<std::uint64_t>(zone_id), level);
    // The list is taken out, extended by one entry and handed back whole through assign, which
    // replaces the levels in one step.
    levels.assign(std::move(list));
}

void MapsDriver::set_security_cell(std::int64_t i, std::int64_t j, float value) {
    // The grid is stored flat with seven cells to each step of i: i = 2, j = 3 gives 2 * 7 + 3 =
    // 17. An index outside the field makes at() throw.
    world_of(*this).zone.security_local_field.at(static_cast<std::size_t>(i * 7 + j)) = value;
}

}  // namespace ov::testlib
