// The zone's answers to the pilot's specials, through real zone links: cloak, mine, jump drive and drones, each
// decided by the shared rules and reported as the client expects.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "harness.h"

namespace ov::loopback::test {
namespace {

using namespace ov::server_msg;

// Everything the pilot's link carries up to the echo of a ping, so that a test can say what did not come.
std::vector<ServerMsg> settle(Session& s, std::uint64_t stamp) {
    // The ping acts as a fence: it follows whatever the test sent before, so once its echo is
    // back, the answers to that are expected to be among the messages read.
    s.link->send(client_msg::Ping{.timestamp = stamp});
    for (;;) {
        std::vector<ServerMsg> seen = s.link->until<Ping>();
        // An echo with another stamp belongs to an earlier ping, and reading goes on. Pings within
        // one test therefore need different stamps: undock_at takes 1 and the mine test 2.
        if (seen.empty() || std::get<Ping>(seen.back()).timestamp == stamp) return seen;
    }
}

template <class M>
std::size_t count_of(const std::vector<ServerMsg>& seen) {
    return static_cast<std::size_t>(
        std::count_if(seen.begin(), seen.end(), [](const ServerMsg& m) { return std::holds_alternative<M>(m); }));
}

// Buys a special and fits it into special slot 0 of the given hangar slot.
void fit_special(Session& s, const std::string& def_id, std::uint8_t hangar_slot = 0) {
    s.link->send(client_msg::BuyModule{.module_type = "special", .def_id = def_id});
    // The whole inventory is compared, so no other module may be lying there unfitted. Waiting for
    // this reply also makes sure the purchase went through before the fitting is asked for.
    ASSERT_EQ(s.link->next<ModuleInventoryState>().inventory, (std::vector<std::string>{def_id}));
    s.link->send(client_msg::EquipModule{
        .hangar_slot = hangar_slot, .module_type = "special", .module_slot = 0, .def_id = def_id});
    ASSERT_EQ(s.link->next<HangarModulesState>().entries.at(0), def_id);
}

// Reading up to the ping clears away what the undocking itself brought, so the next read in a test
// starts after it.
void undock_at(Session& s, float x, float y) {
    s.link->send(client_msg::TrackerUndocked{.player_id = s.id(), .x = x, .y = y});
    settle(s, 1);
}

// Only builds the message; the caller sends it. Each use within a test takes a new seq, so that an
// answer can be matched to its request by fire id.
client_msg::SpecialActivation use(const Session& s, const std::string& def_id, std::uint32_t seq, float x = 0,
                                  float y = 0) {
    return client_msg::SpecialActivation{.shooter = entity::Player{s.id()},
                                         .special_type = def_id,
                                         .fire_id = FireId{.owner = id_owner::Player{s.id()}, .seq = seq},
                                         .x = x,
                                         .y = y};
}

TEST(Specials, ACloakIsReportedToItsPilotAndDropsWhenThePilotFires) {
    Running service;
    Session s = enter(service, "ann");
    // Enters before the cloak is used, to show that another pilot in the zone is sent the report
    // too.
    Session watcher = enter(service, "watcher");
    fit_special(s, "cloak1");
    undock_at(s, 6000, 6000);

    s.link->send(use(s, "cloak1", 40, 6000, 6000));
    // The pilot learns from the zone that its cloak is up: the client raises it only on this report.
    const auto own = s.link->next<Special>();
    EXPECT_EQ(own.special_type, "cloak1");
    EXPECT_EQ(own.fire_id, (FireId{.owner = id_owner::Player{s.id()}, .seq = 40}))
        << "the zone keeps the fire id the pilot chose";
    EXPECT_EQ(watcher.link->next<Special>().fire_id, own.fire_id);

    // Nothing has to be hit: the shot alone is expected to end the cloak, and the reason tells
    // this from running out or being disrupted.
    s.link->send(client_msg::GunFired{.player_id = s.id(),
                                      .x = 6000,
                                      .y = 6000,
                                      .velocity = 300,
                                      .gun_type = "laser",
                                      .fire_id = FireId{.owner = id_owner::Player{s.id()}, .seq = 41}});
    const auto dropped = s.link->next<SpecialDeactivated>();
    EXPECT_EQ(dropped.special_type, "cloak1");
    EXPECT_EQ(dropped.reason, DeactivateReason::FiredWeapon);
}

TEST(Specials, AHeldCloakRefiresUntilTheZoneDropsIt) {
    Running service;
    Session s = enter(service, "ann");
    fit_special(s, "cloak1");
    undock_at(s, 6000, 6000);
    s.link->send(use(s, "cloak1", 7));
    // Takes the first report out of the way, so the messages collected below start after the cloak
    // went up.
    s.link->next<Special>();
    // Each refire period the field holds (a refire) or is disrupted; it lasts no longer than its life time.
    const auto seen = s.link->until<SpecialDeactivated>();
    const auto& end = std::get<SpecialDeactivated>(seen.back());
    EXPECT_EQ(end.special_type, "cloak1");
    const std::size_t refires = count_of<SpecialRefired>(seen);
    // Refires fall due at 2, 4, 6 and 8 s; a fifth at 10 s would come after the 9 s life. A cloak
    // that ran its full life must have had all four, while a disrupted one may have had fewer.
    EXPECT_LE(refires, 4u) << "periods of 2 s in a life of 9 s";
    if (end.reason == DeactivateReason::Expired) {
        EXPECT_EQ(refires, 4u);
    }
    EXPECT_TRUE(end.reason == DeactivateReason::Expired || end.reason == DeactivateReason::Disrupted);
}

TEST(Specials, AMineDeploysOnceAndTheSlotCoolsDown) {
    Running service;
    Session s = enter(service, "ann");
    Session watcher = enter(service, "watcher");
    fit_special(s, "mine1");
    undock_at(s, 6000, 6000);

    s.link->send(use(s, "mine1", 3, 6000, 6000));
    const auto laid = s.link->next<Special>();
    EXPECT_EQ(laid.special_type, "mine1");
    EXPECT_EQ(laid.fire_id, (FireId{.owner = id_owner::Player{s.id()}, .seq = 3}));
    EXPECT_EQ(watcher.link->next<Special>().fire_id, laid.fire_id);

    // At once again: the slot is cooling down, so nothing is laid.
    s.link->send(use(s, "mine1", 4, 6000, 6000));
    // Something that does not come cannot be waited for with next(), which would fail the test, so
    // the messages up to the ping's echo are counted. The new seq of 4 rules out a refusal for a
    // repeated fire id.
    EXPECT_EQ(count_of<Special>(settle(s, 2)), 0u);
}

TEST(Specials, AJumpNearAStationIsRefusedAndOneIntoOpenSpaceMovesTheShip) {
    Running service;
    Session s = enter(service, "ann");
    Session watcher = enter(service, "watcher");
    fit_special(s, "jump_drive");
    undock_at(s, 10000, 10000);

    struct Case {
        const char* what;
        std::optional<std::pair<float, float>> point;
        JumpRejectReason reason;
    };
    // These run before the jump that succeeds, since the cooldown it starts would give every later
    // attempt a different reason.
    const std::vector<Case> refused = {
        {"no jump point", std::nullopt, JumpRejectReason::NoTarget},
        {"next to the home station", std::pair(3600.0F, 3500.0F), JumpRejectReason::DestinationNearStation},
        {"at the zone's edge", std::pair(13950.0F, 8000.0F), JumpRejectReason::DestinationNearBorder},
    };
    std::uint32_t seq = 10;
    for (const Case& c : refused) {
        // Sent for every case, so no point is left over from the one before; an empty point clears
        // it.
        s.link->send(client_msg::SetJumpPoint{c.point});
        s.link->send(use(s, "jump_drive", ++seq));
        EXPECT_EQ(s.link->next<JumpDriveRejected>().reason, c.reason) << c.what;
    }

    s.link->send(client_msg::SetJumpPoint{std::pair(11000.0F, 8000.0F)});
    s.link->send(use(s, "jump_drive", ++seq));
    const auto jump = s.link->next<JumpDrive>();
    EXPECT_EQ(jump.shooter, (EntityRef{entity::Player{s.id()}}));
    EXPECT_EQ(std::pair(jump.origin_x, jump.origin_y), std::pair(10000.0F, 10000.0F));
    // The activation carried 0, 0 as its position, so the destination must come from the jump
    // point set before, and the origin above from where the ship undocked.
    EXPECT_EQ(std::pair(jump.dest_x, jump.dest_y), std::pair(11000.0F, 8000.0F));
    EXPECT_EQ(watcher.link->next<JumpDrive>(), jump) << "others see the jump too";

    // The jump point is still the one just accepted, so only the cooldown is left as a reason to
    // refuse.
    s.link->send(use(s, "jump_drive", ++seq));
    EXPECT_EQ(s.link->next<JumpDriveRejected>().reason, JumpRejectReason::OnCooldown)
        << "a refused jump started no cooldown, the jump did";
}

TEST(Specials, DronesLaunchedByAPilotAreAnnouncedAsItsOwnAndOrbitIt) {
    Running service;
    Session s = enter(service, "ann");
    s.link->send(client_msg::BuyShip{.ship_def_id = "dev_ship", .slot = 1});
    s.link->next<BuyShipOk>();
    // The bought ship lies in hangar slot 1 and has to be the active one, which is why the drones
    // are fitted to slot 1 and not to the default slot 0.
    s.link->send(client_msg::SwapShip{.slot = 1});
    s.link->next<SwapShipOk>();
    fit_special(s, "drone2", 1);
    undock_at(s, 2500, 2500);

    s.link->send(use(s, "drone2", 5, 2500, 2500));
    // A set, so that a drone announced twice counts once and the loop waits for three different
    // ones.
    std::set<std::uint64_t> drones;
    while (drones.size() < 3) {
        const auto ai = s.link->next<HostCreatedAi>();
        if (ai.ai_id == 0) return;  // the link went quiet; next() has failed the test
        EXPECT_EQ(ai.ship_def_id, "drone");
        EXPECT_EQ(ai.owner_id, s.id());
        drones.insert(ai.ai_id);
    }
    // They fly around their owner, who stays put.
    std::set<std::uint64_t> away;
    // Limited to 300 reports, so drones that stay close end in a failed count rather than an
    // endless loop. A drone that has once been far enough away stays counted.
    for (int reports = 0; reports < 300 && away.size() < 3; ++reports) {
        const auto at = s.link->next<AiPosition>();
        ASSERT_TRUE(drones.contains(at.pilot_id));
        // At 2510, 2512 the distance is about 15.6 and counts; at 2510, 2510 it is about 14.1 and
        // does not.
        if (std::hypot(at.x - 2500.0F, at.y - 2500.0F) > 15.0F) away.insert(at.pilot_id);
    }
    EXPECT_EQ(away.size(), 3u) << "every drone leaves its owner's side";
}

}  // namespace
}  // namespace ov::loopback::test
