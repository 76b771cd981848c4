// The game at length: a pilot flies through warp gates and logs in again, over and over, and the process must
// not grow.
#include <fmt/format.h>

#include <cstdio>

#include "game.h"
#include "ui/chat.h"

namespace ov::soak_test {
namespace {

// Undocks when docked, puts the ship beside the gate nearest to it, and goes through.
::testing::AssertionResult warp(Game& game, std::int64_t from, std::int64_t to) {
    if (!game.frames_until([&] { return game.settled_in(from); }))
        return ::testing::AssertionFailure() << "not in zone " << from;
    if (game.world("is_docked").as_bool()) {
        game.world("undock");
        if (!game.frames_until([&] { return !game.world("is_docked").as_bool(); }))
            return ::testing::AssertionFailure() << "did not undock";
    }
    const h::Vector2 gate = game.world("nearest_warp_gate_pos").as_vector2();
    game.world("set_local_ship_position", {gate.x - 100.0, gate.y, 0.0});
    // The zone learns of the new place with the next position report, so the first asks may be refused: ask
    // again while no spin-up runs, until the far side has the pilot.
    // The limit is generous: on a machine busy with other tests the frames and the services' replies come slowly.
    const bool arrived = game.frames_until(
        [&] {
            if (game.in_zone(to)) return true;
            if (game.zone() == from && !game.world("is_warp_gate_spinning_up").as_bool())
                game.world("try_use_nearest_warp_gate");
            return false;
        },
        30s);
    if (!arrived)
        return ::testing::AssertionFailure() << "did not arrive in zone " << to << " (in zone " << game.zone()
                                             << ", docked " << game.world("is_docked").as_bool() << ", spinning up "
                                             << game.world("is_warp_gate_spinning_up").as_bool() << ")";
    return ::testing::AssertionSuccess();
}

struct Sample {
    int round;
    std::size_t nodes, chat_cells, objects, resources, threads, resident_kib, heap_kib;
};

// The least-squares slope of the heap in use over the rounds, in KiB a round (unused under the address sanitizer).
[[maybe_unused]] double growth_per_round(const std::vector<Sample>& samples) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        const double x = s.round, y = static_cast<double>(s.heap_kib);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

TEST(Soak, TwoHundredWarpsAndReconnectsLeaveNodesThreadsAndMemoryFlat) {
    Loopback services;
    ASSERT_TRUE(services.running());
    Game game(services.accounts(), services.zones());
    ASSERT_TRUE(game.host->started());
    ASSERT_TRUE(game.frames_until([&] { return game.host->has_node(kHandler); }));
    game.sign_up("SOAKER");
    ASSERT_TRUE(game.frames_until([&] { return game.in_zone(200); })) << game.host->tree_text();
    // The entry ends with the pilot docked at home; undocking before that message is in would be undone by it.
    ASSERT_TRUE(game.frames_until([&] { return game.world("is_docked").as_bool(); }));

    // Every tenth round logs in again on a new link; the samples are taken right after, each time docked in
    // zone 200, the state of the first login.
    constexpr int kRounds = 200, kWarmUp = 20;
    std::vector<Sample> samples;
    std::int64_t here = 200;
    for (int round = 0; round < kRounds; ++round) {
        const std::int64_t there = here == 200 ? 300 : 200;
        ASSERT_TRUE(warp(game, here, there)) << "round " << round;
        here = there;
        if (round % 10 == 9) {
            game.host->call("/root/NetworkSocket", "disconnect_game");
            ASSERT_TRUE(game.frames_until([&] { return game.in_menu(); })) << "round " << round;
            game.log_in("SOAKER");
            ASSERT_TRUE(game.frames_until([&] { return game.in_zone(here) && !game.in_menu(); })) << "round " << round;
            ASSERT_TRUE(game.frames_until([&] { return game.world("is_docked").as_bool(); })) << "round " << round;
            game.frames_until([] { return false; }, 200ms);  // the zone's first burst is in
            const std::size_t cells = chat_cells(*game.host);
            samples.push_back({round + 1, nodes(*game.host) - cells, cells, other_objects(*game.host),
                               resources(*game.host), threads(), resident_kib(), heap_kib()});
        }
        ASSERT_EQ(game.unexpected_errors(), std::vector<std::string>{}) << "round " << round;
        game.host->clear_log();  // the host's own record of the frames, not the client's
    }

    std::string table;
    for (const Sample& s : samples)
        table += fmt::format(
            "round {:3}: {} nodes and {} chat cells, {} other objects, {} resources, {} threads, {} KiB resident, "
            "{} KiB of heap in use\n",
            s.round, s.nodes, s.chat_cells, s.objects, s.resources, s.threads, s.resident_kib, s.heap_kib);
    std::fputs(table.c_str(), stdout);

    // Past the warm-up the same state holds the same nodes, objects and threads each time: anything left behind by
    // a warp or a session shows up as a count that climbs. Resources are the exception the engine makes: a scene
    // loaded for the first time (the first cargo drop, say) stays cached, so they may only reach a ceiling; so do
    // the chat log's rows, which the game's own lines fill up to the rows it keeps.
    const std::vector<Sample> settled(samples.begin() + kWarmUp / 10, samples.end());
    const Sample& first = settled.front();
    for (const Sample& s : settled) {
        EXPECT_EQ(s.nodes, first.nodes) << table;
        EXPECT_EQ(s.objects, first.objects) << table;
        EXPECT_LE(s.resources, first.resources + 4) << table;
        EXPECT_LE(s.chat_cells, 2 * kChatRowsKept) << table;
        EXPECT_EQ(s.threads, first.threads) << table;
    }
    EXPECT_EQ(settled.back().resources, settled[settled.size() / 2].resources) << table;
#ifndef __SANITIZE_ADDRESS__
    // The heap in use moves a little: the chat log fills up to the rows it keeps, and the stand-in engine keeps
    // every node name it ever made up. A leak of 16 KiB a warp would add 2.8 MiB over the 180 settled rounds, above
    // the 2 MiB this allows for a climb. The resident set is only held to a ceiling: the allocator keeps the pages
    // that freed memory leaves, and on a busy machine its arenas grow a megabyte at a time, which alone once took
    // its slope past the bound. (The address sanitizer holds freed memory back on purpose, so there the figures
    // mean nothing; its leak check at exit stands in for them.)
    const double slope = growth_per_round(settled);
    EXPECT_LT(slope * (kRounds - kWarmUp), 2048.0) << slope << " KiB a round\n" << table;
    EXPECT_LE(settled.back().resident_kib, first.resident_kib + 4096) << table;
#endif
    EXPECT_EQ(game.host->shutdown(), 0) << ::testing::PrintToString(game.host->errors_text());
}

}  // namespace
}  // namespace ov::soak_test
