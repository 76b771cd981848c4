// Docking, launching the selected hangar ship, and station trade. Nothing here waits for the server: requests are
// queued, and the price cache follows the server's price lists.
#include <cmath>

#include "common/num.h"
#include "engine/random.h"
#include "ui/zone_queries.h"
#include "world/world.h"

namespace ov {

OV_METHODS(OvWorld, dock) {
    c.method<&OvWorld::request_trade_prices>("request_trade_prices", "station_id");
    c.method<&OvWorld::request_trade_buy>("request_trade_buy", "station_id", "trade_good_id", "quantity");
    c.method<&OvWorld::request_trade_sell>("request_trade_sell", "station_id", "trade_good_id", "quantity");
    c.method<&OvWorld::is_docked>("is_docked");
    c.method<&OvWorld::docked_at>("docked_at");
    c.method<&OvWorld::dock_at>("dock_at", "station_id");
    c.method<&OvWorld::undock>("undock");
    c.method<&OvWorld::docked_at>("docked_station_id");
    c.method<&OvWorld::trade_price>("trade_price", "station_id", "trade_good_id");
}

namespace {

// A ship launches only with all three energy modules: without one it cannot be built or powered.
std::vector<std::string> missing_modules(const Registry& registry, const std::string& shield,
                                         const std::string& capacitor, const std::string& generator) {
    std::vector<std::string> missing;
    if (!registry.find_shield(shield)) missing.emplace_back("shield");
    if (!registry.find_capacitor(capacitor)) missing.emplace_back("capacitor");
    if (!registry.find_generator(generator)) missing.emplace_back("generator");
    return missing;
}

std::string listed(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
        out += words[i];
    }
    return out;
}

}  // namespace

void OvWorld::request_trade_prices(std::int64_t station_id) {
    queues.push(world::action::SendTradeRequestPrices{station_id});
}

void OvWorld::request_trade_buy(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity) {
    queues.push(world::action::SendTradeBuy{station_id, trade_good_id, static_cast<std::uint32_t>(quantity)});
}

void OvWorld::request_trade_sell(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity) {
    queues.push(world::action::SendTradeSell{station_id, trade_good_id, static_cast<std::uint32_t>(quantity)});
}

bool OvWorld::is_docked() const { return travel.docked(); }

std::int64_t OvWorld::docked_at() const { return travel.docked_station_id; }

void OvWorld::dock_at(std::int64_t station_id) {
    travel.docked_station_id = station_id;
    const std::uint64_t pid = local.local_player_id.value_or(0);
    despawn_ship_client(pid);
    queues.push(world::action::SendTrackerDocked{station_def_id_by_packed_id(world.stations, station_id), pid});
}

void OvWorld::undock() { (void)request_undock(); }

bool OvWorld::request_undock() {
    const std::int64_t station = travel.docked_station_id;
    if (station < 0) {
        engine::warn(fmt::format("request_undock: not docked (station_id={})", station));
        return false;
    }
    engine::print("[undock] request_undock: station_id={} account_team={}", station, session.account_team);
    const std::uint64_t pid = local.local_player_id.value_or(0);
    const std::uint8_t slot = hangar.selected_slot;
    if (hangar.slot_empty(slot)) {
        engine::warn(fmt::format("request_undock: hangar slot {} is empty; refusing undock", slot));
        queues.host_line("No active ship — pick one from the hangar.");
        return false;
    }
    const std::optional<ShipLoadout> loadout = hangar_loadout(slot);
    // Checked before anything changes: a ship of a hull this client has no definition of, or without its shield,
    // capacitor or generator, cannot be put into play, and finding that out half-way through would leave the pilot
    // neither docked nor flying.
    if (registry.find_ship(loadout->ship_def_id) == nullptr) {
        engine::warn(fmt::format("request_undock: hangar slot {} holds unknown hull '{}'; refusing undock", slot,
                                 loadout->ship_def_id));
        queues.host_line(fmt::format("Cannot launch: this client does not know the ship '{}'.", loadout->ship_def_id));
        return false;
    }
    const auto missing = missing_modules(registry, loadout->shield_id, loadout->capacitor_id, loadout->generator_id);
    if (!missing.empty()) {
        engine::warn(fmt::format("request_undock: hangar slot {} has no {}; refusing undock", slot, listed(missing)));
        queues.host_line(fmt::format("Cannot launch: no {} fitted. Fit {} in the equipment screen.", listed(missing),
                                     missing.size() == 1 ? "one" : "them"));
        return false;
    }

    engine::Vector2 spawn{7000.0F, 7000.0F};
    if (auto* node = station_spawner.visuals.find(station).get()) {
        const float a = static_cast<float>(engine::randf()) * kTwoPi;
        spawn = node->get_position() + engine::Vector2{std::cos(a), std::sin(a)} * 200.0F;
    } else {
        engine::warn(fmt::format("undock: station {} not found, using fallback position (7000, 7000)", station));
    }
    const Ship* before = world.ship(pid);
    const std::string previous_hull = before ? before->ship_def_id : std::string{};
    const Player* player = world.player(pid);
    const std::string name = player ? player->name : std::string{};
    const std::string hull = loadout->ship_def_id;

    upsert_ship(pid, name, spawn.x, spawn.y, session.account_team & 0xFF, hull, 5.0F, owner_for(pid, OwnerKind::Remote),
                std::nullopt, loadout);
    if (!previous_hull.empty() && previous_hull != hull) {
        queues.push(world::action::SendTrackerShipChange{hull, pid});
    }
    queues.push(world::action::SendTrackerUndocked{.player_id = pid, .x = spawn.x, .y = spawn.y});
    travel.docked_station_id = -1;
    // A pilot who launches waits for no respawn: a death reported while docked would otherwise dock the new ship
    // again once the wait ran out in flight.
    travel.respawn_timer = -1.0F;
    travel.respawning = false;
    return true;
}

std::int64_t OvWorld::trade_price(std::int64_t station_id, const std::string& trade_good_id) const {
    auto it = zone.trade_prices.find({station_id, trade_good_id});
    return it == zone.trade_prices.end() ? 0 : it->second;
}

void OvWorld::on_trade_prices(std::int64_t station_id,
                              const std::vector<std::pair<std::string, std::int64_t>>& prices) {
    auto& cache = zone.trade_prices;
    // The list is the station's whole offer: what it no longer lists has no price.
    for (auto it = cache.lower_bound({station_id, std::string{}}); it != cache.end() && it->first.first == station_id;)
        it = cache.erase(it);
    for (const auto& [good, price] : prices) cache[{station_id, good}] = price;
}

}  // namespace ov
