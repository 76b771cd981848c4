// Decoding costs on the main thread: the most frequent frame, its relayed JSON form, a crowded zone's snapshot, and
// a snapshot whose map keys were chosen to share one bucket.
#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>
#include <vector>

#include "protocol/account.h"
#include "protocol/server_msg.h"
#include "protocol/snapshot.h"

namespace {

// The coordinates, heading and speed are binary fractions such as 1523.25, so a float holds them
// exactly and the JSON text below can spell the same values without rounding.
const ov::ServerMsg kPosition = ov::server_msg::PlayerPosition{.pilot_id = 123456,
                                                               .x = 1523.25f,
                                                               .y = -842.5f,
                                                               .heading = 1.25f,
                                                               .velocity = 180.0f,
                                                               .keys = "UL",
                                                               .cloak = "",
                                                               .timestamp = 1700000000123};

std::vector<std::uint8_t> position_frame() {
    ov::WireWriter w;
    ov::encode_server_msg(kPosition, w);
    return std::move(w).take();
}

void PlayerPositionFromBinary(benchmark::State& state) {
    // Encoded once before the loop, so that the timed part is the decoding alone.
    const auto frame = position_frame();
    for (auto _ : state) {
        auto msg = ov::decode_server_msg(frame);
        // Makes the result count as used; otherwise the optimizer could drop the decoding behind
        // it.
        benchmark::DoNotOptimize(msg);
    }
}
BENCHMARK(PlayerPositionFromBinary);

void PlayerPositionFromJson(benchmark::State& state) {
    // Two adjacent raw literals that join into one object: the first ends in the comma after
    // velocity and the second goes on with keys. The values repeat kPosition, so both benchmarks
    // decode the same message.
    const std::string json =
        R"({"PlayerPosition":{"pilot_id":123456,"x":1523.25,"y":-842.5,"heading":1.25,"velocity":180.0,)"
        R"("keys":"UL","cloak":"","timestamp":1700000000123}})";
    for (auto _ : state) {
        auto msg = ov::decode_server_msg_json(json);
        benchmark::DoNotOptimize(msg);
    }
}
BENCHMARK(PlayerPositionFromJson);

std::vector<std::uint8_t> crowded_snapshot() {
    ov::World w;
    for (std::uint64_t i = 0; i < 200; ++i) {
        ov::Ship s;
        s.id = i + 1;
        s.name = "pilot" + std::to_string(i);
        s.ship_def_id = "human_scout";
        s.shield_id = "shield2";
        s.capacitor_id = "capacitor2";
        s.generator_id = "generator2";
        s.guns = {ov::GunSlot{.def_id = "laser", .mount_x = 4}, ov::GunSlot{.def_id = "laser", .mount_x = -4}};
        s.missiles = {ov::MissileBank{.def_id = "rocket", .count = 8}};
        s.specials = {ov::SpecialSlot{.def_id = "flare", .kind = ov::SpecialKind::Flare, .count = 3}};
        s.ai.anchor = ov::PilotAnchor{ov::pilot_anchor::Point{1, 2}};
        // Copied, not moved, because the player entry below still reads s.name.
        w.ships.push_back(s);
        w.players[i + 1] =
            ov::Player{.id = i + 1, .name = s.name, .hangar = {ov::ShipLoadout{.ship_def_id = "human_scout"}}};
    }
    for (std::uint32_t i = 0; i < 2000; ++i) {
        // The owner cycles through 1 to 200, the ids of the ships above, while the sequence number
        // is i itself, so no two fire ids are equal. Shots 0 and 200 both belong to player 1 but
        // carry sequences 0 and 200.
        ov::Projectile p{.fire_id = ov::FireId{ov::id_owner::Player{i % 200 + 1}, i},
                         .def_id = "laser",
                         .shooter = ov::EntityRef{ov::entity::Player{i % 200 + 1}}};
        // Turns 200 of the 2,000 shots into missiles. As 200 is a multiple of 10, they come from
        // the same 20 players: 1, 11, 21 and so on up to 191.
        if (i % 10 == 0) p.kind = ov::projectile_kind::Missile{ov::EntityRef{ov::entity::Ai{7}}, 2.0f};
        w.projectiles.push_back(p);
    }
    return ov::encode_world_snapshot(w);
}

void SnapshotOf200ShipsAnd2000Projectiles(benchmark::State& state) {
    const auto doc = crowded_snapshot();
    for (auto _ : state) {
        auto world = ov::decode_world_snapshot(doc);
        benchmark::DoNotOptimize(world);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(SnapshotOf200ShipsAnd2000Projectiles)->Unit(benchmark::kMicrosecond);

// 20,000 position buffers and as many stored values, keyed 1, 2, 3, ... or as a hostile server could key them: by
// multiples of the bucket count that the decoder reserves for that many entries.
std::vector<std::uint8_t> keyed_snapshot(bool hostile) {
    constexpr std::uint64_t n = 20000;
    ov::World w;
    // Gives the distance between neighbouring keys. An empty map of the same type reserves n
    // entries and tells its bucket count b; where an integer hashes to itself, keys b, 2b and 3b
    // all leave remainder 0 and fall into one bucket. The lambda is generic because the two maps
    // differ in type.
    const auto step = [&](const auto& map) -> std::uint64_t {
        if (!hostile) return 1;
        std::remove_cvref_t<decltype(map)> probe;
        probe.reserve(n);
        return probe.bucket_count();
    };
    const std::uint64_t buffers = step(w.position_buffers), values = step(w.aux_map);
    for (std::uint64_t i = 1; i <= n; ++i) {
        // The subscript alone inserts the entry, with a default-constructed buffer.
        w.position_buffers[i * buffers];
        // The key is cut to 32 bits, which loses nothing while 20,000 times the step stays below
        // 2^32, that is for steps up to 214,748.
        w.aux_map[static_cast<std::uint32_t>(i * values)] = i;
    }
    return ov::encode_world_snapshot(w);
}

void SnapshotOf20000KeyedEntries(benchmark::State& state) {
    const auto doc = keyed_snapshot(state.range(0) != 0);
    for (auto _ : state) {
        auto world = ov::decode_world_snapshot(doc);
        benchmark::DoNotOptimize(world);
    }
    state.SetLabel(state.range(0) != 0 ? "keys sharing one bucket" : "keys 1, 2, 3, ...");
}
BENCHMARK(SnapshotOf20000KeyedEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
