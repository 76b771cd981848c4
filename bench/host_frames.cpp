// Frames of the headless host over a tree of a few hundred nodes, as the client's tests step thousands of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace {

namespace h = ov::host;

void BM_HostFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("ov-bench-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "project.godot") << "config_version=5\n";
    {
        h::Host host(h::Options{.project_dir = dir.string()});
        h::Runtime& r = host.runtime();
        h::Object* world = h::instantiate_class(r, "Node2D");
        h::add_child(r, r.root, world);
        const auto count = state.range(0);
        for (int64_t i = 0; i < count; ++i) {
            h::Object* ship = h::instantiate_class(r, i % 3 ? "Node2D" : "Sprite2D");
            h::add_child(r, world, ship);
            h::add_child(r, ship, h::instantiate_class(r, "Label"));
        }
        float x = 0;
        for (auto _ : state) {
            host.step();
            x += 1;
            // the client moves every ship once a frame
            for (h::Object* ship : world->node->children)
                h::call(r, ship, "set_position", {h::Variant(h::Vector2{x, 1})});
        }
        state.SetItemsProcessed(state.iterations() * count);
        host.shutdown();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HostFrame)->Arg(100)->Arg(300)->Arg(1000);

}  // namespace
