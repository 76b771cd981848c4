// The zone server, driven through real zone links: entry, the economy, warp-gate travel and confirmed hits.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "harness.h"
#include "protocol/snapshot.h"
#include "zones/zones.h"

namespace ov::loopback::test {
namespace {

using namespace ov::server_msg;

// Plays pilots against a running service and judges the zone by the messages that come back. A
// test opens a link with enter, or with a ZoneClient and a token, sends client messages, and reads
// replies: next waits for one type, until returns all messages up to and including it. Where a
// test must show that nothing was sent, it sends a Ping last and looks through what came before
// the answer. Every test starts its own service, so funds begin at 300'000'000 and no pilot or
// asteroid carries over. index_of turns a message type into its variant index, so that a sequence
// can be compared as a list of numbers.
template <class M>
std::size_t index_of() {
    return ServerMsg{M{}}.index();
}

// Buys food at the home zone's first station, and waits for the hold it leaves.
void buy_food(Session& s, std::uint32_t quantity) {
    s.link->send(client_msg::TradeBuy{
        .station_id = station_id(*find_layout(200), 0), .trade_good_id = "food", .quantity = quantity});
    // The purchase is answered with a TradeConfirm and then a CargoState, so this wait leaves the
    // link past both.
    s.link->next<CargoState>();
}

TEST(ZoneEntry, SendsTheEntrySequenceInOrder) {
    Running service;
    const Pilot p = sign_up(service.account_port(), "ann");
    ZoneClient link(service.zone_port(), zone_token(service.account_port(), p, 200));
    const auto seen = link.until<TrackerDocked>();
    // Asteroid spawns are left out of the comparison, as they depend on the field and are no step
    // of the entry.
    std::vector<std::size_t> kinds;
    for (const ServerMsg& m : seen)
        if (!std::holds_alternative<AsteroidSpawned>(m)) kinds.push_back(m.index());
    EXPECT_EQ(kinds, (std::vector<std::size_t>{index_of<LoginOk>(), index_of<ZoneData>(), index_of<WorldSnapshot>(),
                                               index_of<PlayerList>(), index_of<TrackerTeamChange>(),
                                               index_of<TrackerDocked>()}));
    const std::uint64_t id = p.login.player_id;
    EXPECT_EQ(std::get<LoginOk>(seen[0]).player_id, id);

    const auto& zone = std::get<ZoneData>(seen[1]);
    EXPECT_EQ(zone.zone_id, 200u);
    EXPECT_EQ(zone.max_x, 14000.0F);
    std::size_t starbases = 0, gates = 0;
    for (const ZoneObject& o : zone.objects) {
        if (std::holds_alternative<zone_object_type::Starbase>(o.object_type)) ++starbases;
        // A nav point can be of several kinds, and just the warp gates among them count here.
        if (const auto* nav = std::get_if<zone_object_type::NavPoint>(&o.object_type);
            nav && std::holds_alternative<nav_point::WarpGate>(nav->kind)) {
            ++gates;
            // The coordinates are whole numbers that a float holds exactly, so plain equality is
            // enough.
            EXPECT_EQ(std::pair(o.x, o.y), std::pair(13000.0F, 7000.0F));
        }
    }
    EXPECT_EQ(starbases, 2u);
    EXPECT_EQ(gates, 1u);

    auto world = decode_world_snapshot(std::get<WorldSnapshot>(seen[2]).world_data);
    // The snapshot carries the world in encoded form inside the message, and a failed decoding
    // must stop the test before the result is dereferenced.
    ASSERT_TRUE(world);
    ASSERT_EQ(world->stations.size(), 2u);
    EXPECT_EQ(world->stations[0].team, 1);
    EXPECT_EQ(std::pair(world->stations[0].x, world->stations[0].y), std::pair(3500.0F, 3500.0F));
    EXPECT_TRUE(world->stations[0].turrets.empty()) << "the fixture's stations are unarmed";
    // The world keeps ships and players apart: a docked pilot has no ship in space but is still
    // found as a player, with a balance and a hangar.
    EXPECT_EQ(world->ship(id), nullptr) << "a pilot enters docked";
    ASSERT_NE(world->player(id), nullptr);
    EXPECT_EQ(world->player(id)->balance, 300'000'000);

    const auto& list = std::get<PlayerList>(seen[3]).players;
    // The list includes the pilot it is sent to: alone in the zone, ann finds one row, her own.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "ann");
    EXPECT_EQ(list[0].ship_def_id, "human_scout");
    EXPECT_EQ(std::get<TrackerTeamChange>(seen[4]).team_id, 1);
    EXPECT_EQ(std::get<TrackerDocked>(seen.back()).player_id, id);
}

// A zone some way off over the network: each frame reaches the client no sooner than the latency after it was sent,
// and the frames keep their order.
TEST(ZoneEntry, AZoneWithALatencyHoldsEachFrameThatLongInOrder) {
    Running service(ServiceOptions{.latency_seconds = 0.25F});
    const Pilot p = sign_up(service.account_port(), "ann");
    // The token is fetched before the clock starts, so the time for the account requests cannot
    // stand in for the latency.
    const std::string token = zone_token(service.account_port(), p, 200);
    // Taken before the link opens, so every entry frame is sent after this moment and none may
    // arrive sooner than 250 ms from it. There is no upper bound, as a slow machine may take
    // longer.
    const auto asked = std::chrono::steady_clock::now();
    ZoneClient link(service.zone_port(), token);
    const auto seen = link.until<TrackerDocked>();
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(250));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::holds_alternative<LoginOk>(seen.front()));
    EXPECT_TRUE(std::holds_alternative<ZoneData>(seen.at(1)));
}

// The account reply gives a client its hulls and modules but neither the cargo nor the specials, which it otherwise
// learns only as they change: a client that starts afresh must be told them on entry, or it shows an empty hold.
TEST(ZoneEntry, TellsAPilotTheCargoAndSpecialsItsHangarHolds) {
    Running service;
    Session s = enter(service, "ann");
    buy_food(s, 3);
    s.link->send(client_msg::BuyModule{.module_type = "special", .def_id = "cloak1"});
    s.link->next<ModuleInventoryState>();
    s.link->send(
        client_msg::EquipModule{.hangar_slot = 0, .module_type = "special", .module_slot = 0, .def_id = "cloak1"});
    // The fitting must be answered before the second link opens. Otherwise the new entry could be
    // served before the old link's last message is handled, and would tell the hangar without the
    // cloak.
    s.link->next<HangarModulesState>();

    // A new link, as a restarted client opens: it takes over from the old one.
    ZoneClient again(service.zone_port(), zone_token(service.account_port(), s.pilot, 200));
    // Filled from the messages up to the docking alone, so an update that came later would leave
    // them empty and fail the checks below.
    std::optional<CargoState> cargo;
    std::optional<HangarModulesState> specials;
    for (ServerMsg& m : again.until<TrackerDocked>()) {
        if (auto* c = std::get_if<CargoState>(&m)) cargo = std::move(*c);
        // Guns are reported in the same message type, so without the check on the module type a
        // list of guns could overwrite the specials.
        if (auto* h = std::get_if<HangarModulesState>(&m); h && h->module_type == "special") specials = std::move(*h);
    }
    ASSERT_TRUE(cargo) << "the entry tells the hold before the pilot is docked";
    EXPECT_EQ(cargo->hangar_slot, 0u);
    // The size is asserted before the first entry is read, so an empty hold ends the test instead
    // of reading past the list.
    ASSERT_EQ(cargo->cargo.size(), 1u);
    EXPECT_EQ(cargo->cargo[0].def_id, "food");
    EXPECT_EQ(cargo->cargo[0].quantity, 3u);
    ASSERT_TRUE(specials);
    EXPECT_EQ(specials->hangar_slot, 0u);
    // at() throws on an empty list, where an index would read past its end.
    EXPECT_EQ(specials->entries.at(0), "cloak1");
}

// A zone that the galaxy table also has serves the table's stations, numbered, named and placed as the table gives
// them, in ZoneData and in the world alike, and the table's gates: the galaxy map draws the table, and a pilot must
// find there what it shows. The one gate of the table that leads to a zone this galaxy lacks (zone 300's to 100)
// takes the road home to 200 instead, from the table's place.
TEST(ZoneEntry, ZonesOfTheGalaxyTableServeItsStationsAndGates) {
    struct Road {
        std::uint32_t gate_id;
        std::uint64_t destination;
        std::uint32_t paired_gate_id;
    };
    // What is expected of gate 301 in place of its row in the table: destination 200, paired with
    // gate 201, the gate that leads out of the home zone.
    const Road home_road{.gate_id = 301, .destination = 200, .paired_gate_id = 201};
    Running service;
    std::size_t shared = 0;
    for (const ZoneDef& def : zone_table()) {
        // The table also lists zones this galaxy does not serve. They have no layout and there is
        // nothing to enter, so they are passed over.
        if (find_layout(def.id) == nullptr) continue;
        ++shared;
        SCOPED_TRACE(def.id);
        // A fresh pilot for each zone, visitor300 for zone 300, so the names do not collide within
        // the one service.
        const Pilot p = sign_up(service.account_port(), fmt::format("visitor{}", def.id));
        ZoneClient link(service.zone_port(), zone_token(service.account_port(), p, def.id));
        const auto seen = link.until<TrackerDocked>();
        const ZoneData* zone = nullptr;
        std::optional<World> world;
        for (const ServerMsg& m : seen) {
            if (const auto* z = std::get_if<ZoneData>(&m)) zone = z;
            if (const auto* w = std::get_if<WorldSnapshot>(&m))
                if (auto decoded = decode_world_snapshot(w->world_data)) world = std::move(*decoded);
        }
        ASSERT_NE(zone, nullptr);
        ASSERT_TRUE(world);
        std::vector<const ZoneObject*> starbases;
        for (const ZoneObject& o : zone->objects)
            if (std::holds_alternative<zone_object_type::Starbase>(o.object_type)) starbases.push_back(&o);
        // Both counts must match the table before the loop indexes all three lists with one
        // counter. Pairing them by position also checks that the order is the table's.
        ASSERT_EQ(starbases.size(), def.stations.size());
        ASSERT_EQ(world->stations.size(), def.stations.size());
        for (std::size_t i = 0; i < def.stations.size(); ++i) {
            const ZoneStation& want = def.stations[i];
            // A station's id is its zone and its number in the table, not its position in the
            // list.
            const StationId id{.owner = id_owner::Zone{def.id}, .seq = want.number};
            EXPECT_EQ(starbases[i]->id, id) << want.name;
            EXPECT_EQ(starbases[i]->name, want.name);
            EXPECT_EQ(std::pair(starbases[i]->x, starbases[i]->y), std::pair(want.x, want.y)) << want.name;
            EXPECT_EQ(starbases[i]->team, want.team) << want.name;
            EXPECT_EQ(world->stations[i].id, id) << want.name;
            EXPECT_EQ(std::pair(world->stations[i].x, world->stations[i].y), std::pair(want.x, want.y)) << want.name;
            EXPECT_EQ(world->stations[i].team, want.team) << want.name;
        }

        std::vector<std::pair<const ZoneObject*, const nav_point::WarpGate*>> gates;
        for (const ZoneObject& o : zone->objects)
            if (const auto* nav = std::get_if<zone_object_type::NavPoint>(&o.object_type))
                if (const auto* gate = std::get_if<nav_point::WarpGate>(&nav->kind)) gates.emplace_back(&o, gate);
        ASSERT_EQ(gates.size(), def.gates.size());
        for (std::size_t i = 0; i < def.gates.size(); ++i) {
            const GateDef& want = def.gates[i];
            // Gate 301 is checked against home_road, so its destination is 200 where the table
            // says 100. The other gates are checked against their own rows.
            const bool home = want.gate_id == home_road.gate_id;
            const std::uint64_t destination = home ? home_road.destination : want.destination;
            const std::uint32_t paired = home ? home_road.paired_gate_id : want.paired_gate_id;
            SCOPED_TRACE(want.gate_id);
            const auto [object, gate] = gates[i];
            // Gates take their ids from the same type as stations, with the gate's number as the
            // sequence.
            EXPECT_EQ(object->id, (StationId{.owner = id_owner::Zone{def.id}, .seq = want.gate_id}));
            EXPECT_EQ(object->name, fmt::format("Gate to Zone {}", destination));
            // The wire carries the destination as text, so the number is turned into a string
            // before comparing.
            EXPECT_EQ(gate->destination, std::to_string(destination));
            EXPECT_EQ(std::pair(object->x, object->y), std::pair(want.x, want.y));
            // The far end is where a pilot arrives, which the wire never names.
            const GateSite* site = find_layout(def.id)->gate(want.gate_id);
            ASSERT_NE(site, nullptr);
            EXPECT_EQ(site->paired_gate_id, paired);
        }
    }
    // Without this count the test would pass with no check made at all if no zone matched. A
    // second shared zone also fails it, so that the number is looked at again.
    EXPECT_EQ(shared, 1u) << "zone 300 is the one zone the table and this galaxy share";
}

// Each message, the entry sequence's and a long chat line's alike, is one final binary frame, however long.
TEST(ZoneEntry, EveryMessageLeavesAsOneFrame) {
    Running service;
    const Pilot p = sign_up(service.account_port(), "ann");
    ZoneClient link(service.zone_port(), zone_token(service.account_port(), p, 200));
    const std::string text(10'000, 'a');
    link.send(client_msg::Chat{.channel = chat_channel::Global{}, .message = text});
    // Nothing has been read from this link yet, so the loop meets the entry sequence's frames
    // first and puts them to the same test as the chat line that ends it.
    for (;;) {
        auto f = link.read_raw_frame();
        ASSERT_TRUE(f) << "the chat line did not come back";
        ASSERT_TRUE(f->fin) << "a message left in pieces, the first of " << f->payload.size() << " bytes";
        // In the WebSocket protocol opcode 2 starts a binary message and 0 continues one, so a
        // later piece of a split message would show here even with its final bit set.
        ASSERT_EQ(f->opcode, 2) << "binary, not a continuation";
        // A frame must decode by itself, which also rules out half a message sent as a complete
        // frame.
        auto msg = decode_server_msg(f->payload);
        ASSERT_TRUE(msg) << describe(msg.error());
        if (const auto* chat = std::get_if<Chat>(&*msg)) {
            EXPECT_EQ(chat->message, text);
            break;
        }
    }
}

TEST(ZoneEntry, OthersSeeArrivalsUndocksAndDocks) {
    Running service;
    Session observer = enter(service, "observer");
    Session actor = enter(service, "actor");
    auto list = observer.link->next<PlayerList>();
    // Two rows show that this list was sent after the second pilot came in, since observer was
    // alone before that.
    ASSERT_EQ(list.players.size(), 2u);

    // The home station stands at 3500, 3500, so this point is 100 units off it.
    actor.link->send(client_msg::TrackerUndocked{.player_id = actor.id(), .x = 3600, .y = 3500});
    const auto undocked = observer.link->next<TrackerUndocked>();
    EXPECT_EQ(undocked.player_id, actor.id());
    EXPECT_EQ(undocked.name, "actor");
    EXPECT_EQ(undocked.loadout.ship_def_id, "human_scout");

    actor.link->send(client_msg::Position{.player_id = actor.id(), .x = 3700, .y = 3550, .heading = 1.0F});
    const auto pos = observer.link->next<PlayerPosition>();
    EXPECT_EQ(std::pair(pos.x, pos.y), std::pair(3700.0F, 3550.0F));

    actor.link->send(client_msg::TrackerDocked{.player_id = actor.id()});
    EXPECT_EQ(observer.link->next<TrackerDocked>().player_id, actor.id());

    // A message about someone else is the sender's mistake, and goes nowhere.
    actor.link->send(client_msg::TrackerUndocked{.player_id = observer.id(), .x = 1, .y = 1});
    // Sent behind the false undock on the same link, so its answer shows that the zone has already
    // dealt with that message.
    actor.link->send(client_msg::Ping{.timestamp = 7});
    const auto seen = actor.link->until<Ping>();
    EXPECT_EQ(std::get<Ping>(seen.back()).timestamp, 7u);
    // Observer asks after actor's ping was answered. An undock passed on by mistake would reach
    // observer ahead of this answer and be found in the loop.
    observer.link->send(client_msg::Ping{.timestamp = 8});
    for (const ServerMsg& m : observer.link->until<Ping>()) {
        EXPECT_FALSE(std::holds_alternative<TrackerUndocked>(m));
    }
}

TEST(Hangar, BuyingAndFittingAModule) {
    Running service;
    Session s = enter(service, "ann");
    const Registry registry;
    // Prices come from the registry, so a change to the game data does not break the sums. The
    // cast keeps the arithmetic with funds signed.
    const auto gun_cost = static_cast<std::int64_t>(registry.gun("mass_driver").cost);

    s.link->send(client_msg::BuyModule{.module_type = "gun", .def_id = "mass_driver"});
    const auto bought = s.link->next<ModuleInventoryState>();
    EXPECT_EQ(bought.inventory, (std::vector<std::string>{"mass_driver"}));
    EXPECT_EQ(bought.new_funds, 300'000'000 - gun_cost);

    s.link->send(
        client_msg::EquipModule{.hangar_slot = 0, .module_type = "gun", .module_slot = 1, .def_id = "mass_driver"});
    const auto fitted = s.link->next<HangarModulesState>();
    // Both gun slots held a laser at first. The mass driver takes slot 1, the laser from there
    // goes to the inventory, and the bought gun leaves it.
    EXPECT_EQ(fitted.entries, (std::vector<std::string>{"laser", "mass_driver"}));
    EXPECT_EQ(s.link->next<ModuleInventoryState>().inventory, (std::vector<std::string>{"laser"}))
        << "the displaced gun goes to the inventory";

    s.link->send(client_msg::UnequipModule{.hangar_slot = 0, .module_type = "gun", .module_slot = 0});
    // An emptied slot stays in the list as an empty string. If the list shrank instead, the mass
    // driver would move from slot 1 to slot 0.
    EXPECT_EQ(s.link->next<HangarModulesState>().entries, (std::vector<std::string>{"", "mass_driver"}));
    EXPECT_EQ(s.link->next<ModuleInventoryState>().inventory, (std::vector<std::string>{"laser", "laser"}));

    s.link->send(client_msg::SellModule{.module_type = "gun", .def_id = "laser"});
    const auto sold = s.link->next<ModuleInventoryState>();
    // Of two equal lasers one goes, so a sale removes a single entry and not every match.
    EXPECT_EQ(sold.inventory, (std::vector<std::string>{"laser"}));
    // The sale pays the full registry cost, so selling a module loses nothing.
    EXPECT_EQ(sold.new_funds, 300'000'000 - gun_cost + static_cast<std::int64_t>(registry.gun("laser").cost));
}

TEST(Hangar, BuyingSwappingAndSellingShips) {
    Running service;
    Session s = enter(service, "ann");
    s.link->send(client_msg::BuyShip{.ship_def_id = "human_hornet", .slot = 1});
    const auto bought = s.link->next<BuyShipOk>();
    EXPECT_EQ(bought.hangar_slot, 1);
    EXPECT_EQ(bought.loadout.ship_def_id, "human_hornet");
    // The exact price is left open here; the sale below is reckoned from this balance.
    EXPECT_LT(bought.new_funds, 300'000'000);

    s.link->send(client_msg::SwapShip{.slot = 1});
    // From here the ship in slot 1 is the active one, which leaves the old ship in slot 0 free to
    // be sold.
    EXPECT_EQ(s.link->next<SwapShipOk>().new_active_slot, 1);
    s.link->send(client_msg::TrackerUndocked{.player_id = s.id(), .x = 3600, .y = 3500});
    // The flight out and back is not waited for. Messages on one link are handled in order, so the
    // sale below finds the pilot docked again.
    s.link->send(client_msg::TrackerDocked{.player_id = s.id()});

    s.link->send(client_msg::SellShip{.slot = 0});
    const auto sold = s.link->next<SellShipOk>();
    EXPECT_EQ(sold.hangar_slot, 0);
    // The balance moves by the refund alone, so swapping ships and flying in between cost nothing.
    EXPECT_EQ(sold.new_funds, bought.new_funds + sold.refund);
    EXPECT_GT(sold.refund, 0);
}

TEST(Hangar, RefusalsNameTheirReason) {
    Running service;
    Session s = enter(service, "ann");
    struct Case {
        const char* what;
        ClientMsg msg;
        ErrorCode expected;
    };
    // Each request should leave the pilot as it was, so one hangar serves the whole list: one ship
    // in slot 0, two guns, an empty hold and no spare modules. A request that was granted by
    // mistake could change the outcome of those after it, so look at the first failure first.
    const std::vector<Case> cases = {
        {"the last ship", client_msg::SellShip{.slot = 0}, ErrorCode::CannotSellLastShip},
        {"an occupied slot", client_msg::BuyShip{.ship_def_id = "human_hornet", .slot = 0}, ErrorCode::SlotOccupied},
        {"a slot past the hangar", client_msg::BuyShip{.ship_def_id = "human_hornet", .slot = 4},
         ErrorCode::InvalidSlot},
        {"an unknown hull", client_msg::BuyShip{.ship_def_id = "no_such_hull", .slot = 1}, ErrorCode::InvalidSlot},
        {"an empty slot", client_msg::SwapShip{.slot = 2}, ErrorCode::InvalidSlot},
        {"a module not held", client_msg::SellModule{.module_type = "gun", .def_id = "laser"}, ErrorCode::InvalidSlot},
        {"fitting a module not held",
         client_msg::EquipModule{.hangar_slot = 0, .module_type = "gun", .module_slot = 0, .def_id = "mass_driver"},
         ErrorCode::InvalidSlot},
        {"a gun slot the hull lacks",
         client_msg::UnequipModule{.hangar_slot = 0, .module_type = "gun", .module_slot = 2}, ErrorCode::InvalidSlot},
        {"more cargo than is held",
         client_msg::TradeSell{.station_id = station_id(*find_layout(200), 0), .trade_good_id = "food", .quantity = 1},
         ErrorCode::NotEnoughCargo},
        {"more cargo than fits",
         client_msg::TradeBuy{.station_id = station_id(*find_layout(200), 0), .trade_good_id = "food", .quantity = 41},
         ErrorCode::CargoFull},
        {"a trade at another zone's station",
         client_msg::TradeBuy{.station_id = station_id(*find_layout(300), 0), .trade_good_id = "food", .quantity = 1},
         ErrorCode::InvalidSlot},
    };
    for (const Case& c : cases) {
        s.link->send(c.msg);
        // The answer is read before the next request goes out, which keeps each error with the
        // case that caused it.
        EXPECT_EQ(s.link->next<Error>().code, c.expected) << c.what;
    }
}

TEST(Trade, BuyingAndSellingCargoAtTheDockedStation) {
    Running service;
    Session s = enter(service, "ann");
    const StationId home = station_id(*find_layout(200), 0);
    s.link->send(client_msg::TradeRequestPrices{.station_id = home});
    const auto prices = s.link->next<TradePrices>();
    // The listing is searched by id, so the order of goods in the message does not matter.
    auto food = std::find_if(prices.listings.begin(), prices.listings.end(),
                             [](const TradeListing& l) { return l.def_id == "food"; });
    // The iterator is dereferenced next, which is valid just when the food was found.
    ASSERT_NE(food, prices.listings.end());
    EXPECT_EQ(food->buy_price, 100);

    s.link->send(client_msg::TradeBuy{.station_id = home, .trade_good_id = "food", .quantity = 10});
    // until is used instead of next because the message just before the CargoState is checked too.
    const auto bought = s.link->until<CargoState>();
    // The sizes are unsigned: with a single message, size() - 2 would wrap round to a huge index.
    ASSERT_GE(bought.size(), 2u);
    const auto* confirm = std::get_if<TradeConfirm>(&bought[bought.size() - 2]);
    ASSERT_NE(confirm, nullptr) << "TradeConfirm comes right before CargoState";
    // Ten units at 100 each take 1000 from the balance.
    EXPECT_EQ(confirm->new_funds, 300'000'000 - 1000);
    const auto& cargo = std::get<CargoState>(bought.back()).cargo;
    ASSERT_EQ(cargo.size(), 1u);
    EXPECT_EQ(cargo[0].quantity, 10u);

    s.link->send(client_msg::TradeSell{.station_id = home, .trade_good_id = "food", .quantity = 4});
    // Four units go back at 100 each, so 1000 spent less 400 returned leaves the balance 600 below
    // the start. This station buys at the price it sells for.
    EXPECT_EQ(s.link->next<TradeConfirm>().new_funds, 300'000'000 - 600);
    EXPECT_EQ(s.link->next<CargoState>().cargo[0].quantity, 6u);
}

// Undocks next to the home zone's gate and uses it; the pilot's link then carries the transfer.
ZoneTransfer warp_out(Session& s, std::uint8_t team = 1) {
    s.link->send(client_msg::TrackerTeamChange{.player_id = s.id(), .team_number = team});
    s.link->send(client_msg::TrackerUndocked{.player_id = s.id(), .x = 12900, .y = 7000});
    s.link->send(client_msg::Position{.player_id = s.id(), .x = 12900, .y = 7000});
    s.link->send(client_msg::UseWarpGate{.gate_id = 201});
    const auto started = s.link->next<WarpGateSpinupStarted>();
    EXPECT_EQ(started.gate_id, 201u);
    EXPECT_GT(started.duration_secs, 0.0F);
    // The spin-up runs in real time, so a test that calls this waits for it.
    s.link->next<WarpGateSpinupComplete>();
    return s.link->next<ZoneTransfer>();
}

TEST(Warp, GateTravelArrivesFlyingNearTheFarGateWithCargoAndTeam) {
    Running service;
    Session s = enter(service, "ann");
    buy_food(s, 10);
    const ZoneTransfer transfer = warp_out(s, 3);
    EXPECT_EQ(transfer.player_id, s.id());
    EXPECT_EQ(transfer.zone_id, 300u);
    EXPECT_EQ(transfer.ws_url, "ws://127.0.0.1:" + std::to_string(service.zone_port()) + "/ws/game");

    // The token from the transfer opens the link to the new zone; no other one is asked for.
    ZoneClient arrived(service.zone_port(), transfer.token);
    // The wait ends on the team change, because a pilot who arrives flying is not docked by the
    // entry and a wait for TrackerDocked would not end.
    const auto seen = arrived.until<TrackerTeamChange>();
    EXPECT_EQ(std::get<TrackerTeamChange>(seen.back()).team_id, 3) << "the team survives the transfer";
    // Both pointers lead into seen, so that list must stay as it is while they are used.
    const ZoneData* zone = nullptr;
    const WorldSnapshot* snapshot = nullptr;
    for (const ServerMsg& m : seen) {
        if (auto* z = std::get_if<ZoneData>(&m)) zone = z;
        if (auto* w = std::get_if<WorldSnapshot>(&m)) snapshot = w;
    }
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->zone_id, 300u);
    ASSERT_NE(snapshot, nullptr);
    auto world = decode_world_snapshot(snapshot->world_data);
    ASSERT_TRUE(world);
    const Ship* ship = world->ship(s.id());
    ASSERT_NE(ship, nullptr) << "the pilot arrives flying";
    // The arrival point is not fixed, so the test accepts a distance of up to 500 from 1000, 7000.
    EXPECT_LE(std::hypot(ship->x - 1000.0F, ship->y - 7000.0F), 500.0F);
    EXPECT_EQ(ship->team, 3);
    const auto& hangar = world->player(s.id())->hangar;
    ASSERT_TRUE(hangar[0]);
    ASSERT_EQ(hangar[0]->cargo.size(), 1u);
    EXPECT_EQ(hangar[0]->cargo[0].quantity, 10u);

    // Food fetches more at the hub; a flying pilot must dock before selling.
    const StationId hub = station_id(*find_layout(300), 0);
    arrived.send(client_msg::TradeSell{.station_id = hub, .trade_good_id = "food", .quantity = 10});
    // The refused sale must leave the cargo alone, or the same sale after docking would have
    // nothing to sell.
    EXPECT_EQ(arrived.next<Error>().code, ErrorCode::InvalidSlot);
    arrived.send(client_msg::TrackerDocked{.player_id = s.id()});
    arrived.send(client_msg::TradeSell{.station_id = hub, .trade_good_id = "food", .quantity = 10});
    // The food cost 10 times 100 at home and brings 10 times 150 here, so the pilot ends 500 above
    // the start.
    EXPECT_EQ(arrived.next<TradeConfirm>().new_funds, 300'000'000 - 1000 + 1500);
}

// A pilot whose link ends in flight comes back docked at home, at its team's station in the home zone, as a new
// pilot starts; one whose link ends docked comes back where it docked. Both went through the gate to the hub, whose
// stations are another team's.
TEST(ZoneEntry, APilotComesBackHomeFromFlightAndWhereItDockedFromAStation) {
    struct Case {
        const char* name;
        bool docks_at_hub;
        const char* comes_back_to;
    };
    for (const Case& c : {Case{"flier", false, "200"}, Case{"docker", true, "300"}}) {
        SCOPED_TRACE(c.name);
        // A new service for each case, so nothing the flier did is left for the docker.
        Running service;
        const Pilot watcher = sign_up(service.account_port(), "watcher");
        // Opened before the pilot enters, so its departure cannot slip by unheard. The watcher
        // needs no zone link for this.
        EventStreamClient stream(service.account_port(), watcher.bearer);
        Session s = enter(service, c.name);
        {
            ZoneClient arrived(service.zone_port(), warp_out(s).token);
            arrived.until<TrackerTeamChange>();
            if (c.docks_at_hub) arrived.send(client_msg::TrackerDocked{.player_id = s.id()});
            // Answered after the docking, so the zone has taken it when the link ends.
            arrived.send(client_msg::TradeRequestPrices{.station_id = station_id(*find_layout(300), 0)});
            arrived.next<TradePrices>();
        }
        // The service learns of the closed link in its own time, and a login made too early could
        // still read the zone from before. Departures of other pilots are passed over.
        for (;;) {
            auto left = read_envelope<PlayerLeftGalaxyPayload>(stream.next("PlayerLeftGalaxy"));
            ASSERT_TRUE(left) << left.error().to_string();
            if (left->data.player_id == s.id()) break;
        }
        // last_zone is an optional string: the flier expects "200" and the docker "300".
        EXPECT_EQ(log_in(service.account_port(), c.name).login.account.last_zone,
                  std::optional<std::string>(c.comes_back_to));
    }
}

// The arriving pilot hears of its own arrival on its new link alone; the other zones hear of it on the stream.
TEST(Warp, AnArrivalIsNewsOnceToTheArrivingPilotAndRelayedToTheOtherZones) {
    Running service;
    Session watcher = enter(service, "watcher");
    Session s = enter(service, "ann");
    EventStreamClient own(service.account_port(), s.pilot.bearer);
    EventStreamClient away(service.account_port(), watcher.pilot.bearer);
    // Both streams are read past their opening snapshot, so that next_any below starts with what
    // happens after it.
    own.next("PresenceSnapshot");
    away.next("PresenceSnapshot");

    ZoneClient arrived(service.zone_port(), warp_out(s).token);
    const ServerMsg news = NewsBroadcast{"ann arrived in zone 300"};
    // Wrapped in the variant so that the same expected value serves for the link and for the
    // relayed copy.
    EXPECT_EQ(ServerMsg{arrived.next<NewsBroadcast>()}, news);
    // The watcher stayed in zone 200, so the news of zone 300 reaches it through the event stream,
    // wrapped in a CrossZone envelope.
    auto relayed = read_envelope<CrossZonePayload>(away.next("CrossZone"));
    ASSERT_TRUE(relayed) << relayed.error().to_string();
    EXPECT_EQ(relayed->data.msg, news);

    EXPECT_EQ(own.next_any().first, "PlayerChangedZone");
    // A third pilot's entry serves as a marker. If the arrival were also relayed to its own pilot,
    // a CrossZone event would stand ahead of this one on the stream.
    Session late = enter(service, "late");
    EXPECT_EQ(own.next_any().first, "PlayerEnteredGalaxy") << "the arrival must not come back through the stream";
}

TEST(Warp, RefusedAwayFromTheGate) {
    Running service;
    Session s = enter(service, "ann");
    s.link->send(client_msg::UseWarpGate{.gate_id = 201});
    // Docked pilots are refused before anything else about them changes; the pilot can still
    // undock and try again.
    EXPECT_EQ(s.link->next<WarpGateSpinupCancelled>().gate_id, 201u) << "docked";
    s.link->send(client_msg::TrackerUndocked{.player_id = s.id(), .x = 3600, .y = 3500});
    s.link->send(client_msg::UseWarpGate{.gate_id = 201});
    // From 3600, 3500 to the gate at 13000, 7000 is about 10,030 units, against the 100 from which
    // warp_out succeeds.
    EXPECT_EQ(s.link->next<WarpGateSpinupCancelled>().reason, "too far from the gate");
    s.link->send(client_msg::UseWarpGate{.gate_id = 999});
    // An unknown gate is refused with the cancel message too, not with an Error, so a client has
    // one kind of refusal to handle.
    EXPECT_EQ(s.link->next<WarpGateSpinupCancelled>().reason, "no such gate");
}

// The chat lines that reach a pilot up to the answer of a ping.
std::vector<std::string> chat_until_ping(Session& s, std::uint64_t stamp) {
    // The stamp is not compared: the wait stops at the first ping answer it meets. A link with an
    // older answer still unread would therefore return too soon.
    s.link->send(client_msg::Ping{.timestamp = stamp});
    std::vector<std::string> lines;
    for (const ServerMsg& m : s.link->until<Ping>())
        if (const auto* c = std::get_if<Chat>(&m)) lines.push_back(c->message);
    return lines;
}

TEST(Chat, AWhisperReachesItsTargetAndComesBackToItsSenderOnce) {
    Running service;
    Session ann = enter(service, "ann");
    Session bob = enter(service, "bob");
    ann.link->send(client_msg::Chat{.channel = chat_channel::Private{bob.id()}, .message = "hi bob"});
    // Sender and target are one here, so a server that served both roles separately would deliver
    // the line twice.
    ann.link->send(client_msg::Chat{.channel = chat_channel::Private{ann.id()}, .message = "note to self"});
    EXPECT_EQ(chat_until_ping(ann, 1), (std::vector<std::string>{"hi bob", "note to self"}));
    // Bob asks after ann's ping was answered, so both whispers have been handled by then and a
    // stray copy of her note would show up here.
    EXPECT_EQ(chat_until_ping(bob, 2), (std::vector<std::string>{"hi bob"}));
}

TEST(Hits, CountOnlyForRecordedShots) {
    Running service;
    Session shooter = enter(service, "shooter");
    Session target = enter(service, "target");
    shooter.link->send(client_msg::TrackerUndocked{.player_id = shooter.id(), .x = 6000, .y = 6000});
    target.link->send(client_msg::TrackerUndocked{.player_id = target.id(), .x = 6050, .y = 6000});
    // Each pilot waits for the other's undock, so the zone has both of them in flight before the
    // first shot.
    target.link->next<TrackerUndocked>();
    shooter.link->next<TrackerUndocked>();

    const FireId shot{.owner = id_owner::Player{shooter.id()}, .seq = 1};
    const FireId never_fired{.owner = id_owner::Player{shooter.id()}, .seq = 2};
    // Claimed ahead of the real shot on purpose: if it counted, its GunHit would reach the target
    // first and the check on the fire id below would see sequence 2.
    shooter.link->send(client_msg::ConfirmHit{.fire_id = never_fired, .target = entity::Player{target.id()}});
    shooter.link->send(client_msg::GunFired{
        .player_id = shooter.id(), .x = 6010, .y = 6000, .velocity = 300, .gun_type = "laser", .fire_id = shot});
    // The target hears of the shot itself, which shows that the zone took it before the hit is
    // claimed.
    EXPECT_EQ(target.link->next<GunFired>().fire_id, shot);
    shooter.link->send(client_msg::ConfirmHit{.fire_id = shot, .target = entity::Player{target.id()}});
    const auto hit = target.link->next<GunHit>();
    EXPECT_EQ(hit.fire_id, shot) << "the unrecorded shot must not have hit";
    EXPECT_EQ(hit.target.target, (EntityRef{entity::Player{target.id()}}));
    EXPECT_TRUE(hit.target.hit_shield);
    EXPECT_LT(hit.target.shield_hp, 1000.0F);

    // Takes the shooter's own copy of the first hit off the link, so that the loop below meets
    // just what follows the second claim.
    shooter.link->next<GunHit>();
    // The same shot cannot hit twice.
    shooter.link->send(client_msg::ConfirmHit{.fire_id = shot, .target = entity::Player{target.id()}});
    shooter.link->send(client_msg::Ping{.timestamp = 1});
    for (const ServerMsg& m : shooter.link->until<Ping>()) {
        if (const auto* again = std::get_if<GunHit>(&m)) {
            EXPECT_NE(again->fire_id, shot);
        }
    }
}

TEST(Mining, AShotAsteroidDropsItsYieldWhichTheNearbyPilotPicksUpUnprompted) {
    Running service;
    const Pilot p = sign_up(service.account_port(), "ann");
    ZoneClient link(service.zone_port(), zone_token(service.account_port(), p, 200));
    const std::uint64_t id = p.login.player_id;
    // An asteroid can show up in three ways: as a spawn during the entry, in the world snapshot,
    // or as a spawn after it. Whichever gives one last is used, brought to the one form.
    std::optional<AsteroidSpawned> rock;
    for (const ServerMsg& m : link.until<TrackerDocked>()) {
        if (const auto* a = std::get_if<AsteroidSpawned>(&m)) rock = *a;
        if (const auto* w = std::get_if<WorldSnapshot>(&m)) {
            auto world = decode_world_snapshot(w->world_data);
            ASSERT_TRUE(world);
            for (const auto& [key, a] : world->asteroids)
                rock = AsteroidSpawned{.id = a.id, .field_nav_seq = a.field_nav_seq, .x = a.x, .y = a.y};
        }
    }
    // The field may still be empty on entry, and then the test waits for the first spawn.
    if (!rock) rock = link.next<AsteroidSpawned>();
    ASSERT_NE(rock->id, 0u);
    // Checks that the asteroid lies within 150 units of the field's middle at 5000, 3800.
    EXPECT_LE(std::hypot(rock->x - 5000.0F, rock->y - 3800.0F), 150.0F) << "in the home zone's field";

    // Undocks 20 units from the asteroid, near enough to pick up the drop without moving.
    link.send(client_msg::TrackerUndocked{.player_id = id, .x = rock->x - 20, .y = rock->y});
    bool broken = false;
    std::optional<CargoState> picked;  // the pickup may come before the ping's answer, in the tick of the drop
    // Each round uses a new sequence number, as a shot already spent on a hit does not count
    // again. The bound of 100 ends the test if the asteroid does not break.
    for (std::uint32_t seq = 1; seq <= 100 && !broken; ++seq) {
        const FireId shot{.owner = id_owner::Player{id}, .seq = seq};
        link.send(client_msg::GunFired{
            .player_id = id, .x = rock->x - 15, .y = rock->y, .velocity = 300, .gun_type = "laser", .fire_id = shot});
        // Follows its shot on the same link, because a hit counts just for a shot the zone has
        // already recorded.
        link.send(client_msg::ConfirmHit{.fire_id = shot, .target = entity::Asteroid{rock->id}});
        // The answer closes the round: what the zone sent for this hit is read before the next
        // shot is fired.
        link.send(client_msg::Ping{.timestamp = seq});
        for (const ServerMsg& m : link.until<Ping>()) {
            // Once set, the flag stays set. It is updated before the cargo check, so a CargoState
            // counts as the pickup when it follows the destruction, even within one round.
            broken = broken || std::holds_alternative<AsteroidDestroyed>(m);
            if (const auto* c = std::get_if<CargoState>(&m); c && broken) picked = *c;
        }
    }
    ASSERT_TRUE(broken) << "a hundred laser hits break a small asteroid";
    const auto cargo = picked ? *picked : link.next<CargoState>();  // the tick after the drop, at the latest
    ASSERT_EQ(cargo.cargo.size(), 1u);
    EXPECT_EQ(cargo.cargo[0].def_id, "raw_minerals");
    // The yield is not fixed, so any amount above zero passes.
    EXPECT_GT(cargo.cargo[0].quantity, 0u);
}

}  // namespace
}  // namespace ov::loopback::test
