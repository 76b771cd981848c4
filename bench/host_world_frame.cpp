// One whole frame of the client in the stand-in engine: the socket node drains a zone link's frames and dispatches
// them, then the client world's physics step runs its tick, hit pass, visual sync and culling over a crowded zone.
// The host's own share of the frame is included, as the game pays it too.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace {

namespace h = ov::host;

void BM_WorldFrame(benchmark::State& state) {
    const auto ships = state.range(0);
    const auto projectiles = state.range(1);
    h::Host host(
        h::Options{.project_dir = OV_GAME_DIR, .library = OV_WORLD_LIB, .main_scene = "-", .autoloads = false});
    h::Runtime& r = host.runtime();
    for (auto [cls, name] : {std::pair{"OvNetworkSocket", "NetworkSocket"}, std::pair{"OvWorld", "World"},
                             std::pair{"WorldDriver", "Driver"}, std::pair{"WorldProbe", "Probe"}}) {
        h::Object* node = h::instantiate_class(r, cls);
        node->node->name = h::StringName(std::string(name));
        h::add_child(r, host.node("/root"), node);
    }
    host.call("/root/Driver", "open_link", {std::string("ws://zone.bench/ws/game"), std::string("token")});
    host.call("/root/Driver", "push_connected", {std::int64_t{-1}});
    host.step();
    host.call("/root/Probe", "populate", {ships, projectiles});
    host.step(1.0 / 60, 3);  // the nodes of the zone are made in the first frames, not measured here

    // Every ship's position report, once a frame, as a busy zone sends them.
    const std::vector<h::Variant> frames = host.call("/root/Probe", "position_reports", {ships}).as_array().items();
    for (auto _ : state) {
        for (const auto& frame : frames) host.call("/root/Driver", "push_frame", {std::int64_t{-1}, frame});
        host.step();
        host.call("/root/Probe", "wrap_ships", {1500.0});
    }
    state.counters["ship_visuals"] =
        static_cast<double>(host.call("/root/Probe", "ship_visuals").as_packed<std::int64_t>().items().size());
    state.counters["projectile_nodes"] =
        static_cast<double>(host.call("/root/Probe", "projectile_node_count").as_int());
    host.shutdown();
}
// The target zone (200 ships, 2,000 shots), and how the frame grows from a quiet zone to a crowded one at the same
// ten shots a ship.
BENCHMARK(BM_WorldFrame)
    ->Args({200, 2000})
    ->Args({10, 100})
    ->Args({100, 1000})
    ->Args({1000, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
