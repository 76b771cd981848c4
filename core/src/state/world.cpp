/*
 * Finds and removes the world's ships, stations and players by id. Ships and stations are searched
 * from the front, while players are looked up by key. An unknown id gives a null pointer or an
 * empty optional. Found pointers lead into the containers themselves, so they must not be kept
 * across a removal.
 */
#include "state/world.h"

#include <algorithm>

namespace ov {

namespace {
// A template, so that the const and the mutable lookup share one search and the pointer takes its
// constness from the container.
template <class Ships>
auto* find_ship(Ships& ships, std::uint64_t id) noexcept {
    auto it = std::find_if(ships.begin(), ships.end(), [id](const Ship& s) { return s.id == id; });
    return it == ships.end() ? nullptr : &*it;
}

template <class Stations>
auto* find_station(Stations& stations, std::uint32_t seq) noexcept {
    auto it = std::find_if(stations.begin(), stations.end(), [seq](const Station& s) { return s.id.seq == seq; });
    return it == stations.end() ? nullptr : &*it;
}
}  // namespace

Ship* World::ship(std::uint64_t id) noexcept { return find_ship(ships, id); }
const Ship* World::ship(std::uint64_t id) const noexcept { return find_ship(ships, id); }
Station* World::station(std::uint32_t seq) noexcept { return find_station(stations, seq); }
const Station* World::station(std::uint32_t seq) const noexcept { return find_station(stations, seq); }

Player* World::player(std::uint64_t id) noexcept {
    auto it = players.find(id);
    return it == players.end() ? nullptr : &it->second;
}

const Player* World::player(std::uint64_t id) const noexcept {
    auto it = players.find(id);
    return it == players.end() ? nullptr : &it->second;
}

std::optional<Ship> World::remove_ship(std::uint64_t id) {
    auto it = std::find_if(ships.begin(), ships.end(), [id](const Ship& s) { return s.id == id; });
    if (it == ships.end()) return std::nullopt;
    Ship removed = std::move(*it);
    // Fills the gap with the last ship instead of shifting the rest, so the order of ships
    // changes. The test avoids moving the last ship onto itself.
    if (&*it != &ships.back()) *it = std::move(ships.back());
    ships.pop_back();
    return removed;
}

std::optional<Player> World::remove_player(std::uint64_t id) {
    auto it = players.find(id);
    if (it == players.end()) return std::nullopt;
    Player removed = std::move(it->second);
    players.erase(it);
    return removed;
}

}  // namespace ov
