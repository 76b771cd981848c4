// The client-mode tick on worlds from a skirmish to a crowded zone, and the lookups it leans on. The allocation
// counters show that registry lookups and grid queries allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <variant>

#include "def/loadout.h"
#include "def/registry.h"
#include "def/ship_build.h"
#include "spatial_grid/spatial_grid.h"
#include "state/tick.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

// Counting every allocation of the process; the compiler cannot see that these pair up through malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Every form of new and delete, so that none of them pairs with the sanitizer's own.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace ov;

const Registry& registry() {
    static const Registry r;
    return r;
}

constexpr std::uint64_t kLocal = 100000;

// Players' ships spread over the zone in two teams, moving; one of them is ours and fires. Gun shots of both teams
// fly everywhere. Remote ships carry a short position history, as the client world keeps them.
World make_world(std::size_t ships, std::size_t projectiles) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 5000), angle(-3.14F, 3.14F), speed(20, 90);
    const ShipLoadout loadout = *build_loadout_best(registry(), "human_scout");
    World w;
    w.now_ms = 1'000'000;
    for (std::size_t i = 0; i < ships; ++i) {
        const std::uint64_t id = kLocal + i;
        auto built = ship_from_loadout(id, i == 0 ? OwnerKind::Local : OwnerKind::Remote, "pilot",
                                       static_cast<std::uint8_t>(1 + i % 2), loadout, pos(rng), pos(rng), registry());
        Ship s = std::get<Ship>(built);
        s.heading = angle(rng);
        s.velocity = speed(rng);
        if (i == 0) s.input = ShipInput{.steer = 0.3F, .thrust = 1, .fire_guns = true};
        PositionBuffer b = PositionBuffer::create();
        for (std::uint64_t k = 0; k < 8; ++k)
            b.push(PositionSample{
                .x = s.x, .y = s.y, .heading = s.heading, .speed = s.velocity, .time_ms = w.now_ms - 400 + k * 50});
        w.position_buffers[id] = b;
        w.ships.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < projectiles; ++i) {
        w.projectiles.push_back(Projectile{
            .fire_id = FireId{.owner = id_owner::Player{kLocal + i % ships}, .seq = static_cast<std::uint32_t>(i)},
            .def_id = "laser",
            .shooter = entity::Player{kLocal + i % ships},
            .team = static_cast<std::uint8_t>(1 + i % 2),
            .x = pos(rng),
            .y = pos(rng),
            .rotation = angle(rng),
            .velocity = 400,
            .life_time = 1e9F,
            .collider_radius = 3,
            .shield_damage = 10,
            .kind = projectile_kind::Gun{}});
    }
    return w;
}

void BM_ClientTick(benchmark::State& state) {
    const World base = make_world(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    // A third argument is the zone's extent: the largest zone whose grid keeps 200-unit cells is 204,600 units.
    TickContext ctx{.local_player_id = kLocal, .client = true};
    if (state.range(2) > 0) ctx.zone_extent = static_cast<float>(state.range(2));
    World w = base;
    for (auto _ : state) {
        state.PauseTiming();
        w = base;  // the same crowd every time: hits would otherwise thin it out
        state.ResumeTiming();
        benchmark::DoNotOptimize(tick(w, registry(), ctx, 0.016F));
    }
    state.counters["ships"] = static_cast<double>(state.range(0));
    state.counters["projectiles"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_ClientTick)
    ->Args({10, 0, 0})
    ->Args({10, 100, 0})
    ->Args({200, 2000, 0})
    ->Args({1000, 10000, 0})
    ->Args({200, 2000, 204600})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_GridQuery(benchmark::State& state) {
    const World w = make_world(1, 10000);
    std::vector<std::pair<float, float>> positions;
    for (const Projectile& p : w.projectiles) positions.emplace_back(p.x, p.y);
    SpatialGrid grid = SpatialGrid::for_zone(5000);
    grid.build(positions);
    std::vector<std::uint32_t> out;
    out.reserve(4096);
    float x = 0;
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        grid.query(x, 2500, 16.6F, out);
        benchmark::DoNotOptimize(out.data());
        x = x > 5000 ? 0 : x + 37;
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GridQuery);

void BM_RegistryLookups(benchmark::State& state) {
    const std::string hull = "human_scout", gun = "laser", missing = "no_such_gun";
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry().find_ship(hull));
        benchmark::DoNotOptimize(registry().find_gun(gun));
        benchmark::DoNotOptimize(registry().find_gun(missing));
        benchmark::DoNotOptimize(&registry().gun(gun));
    }
    state.counters["allocs_per_op"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegistryLookups);

}  // namespace
