// Registry lookups run for every ship, gun and hit each tick.
#include "def/registry.h"
#include "def/loadout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const ov::Registry& registry() {
    // Built at the first call and then shared by the benchmarks, so later calls pay only for the
    // lookup.
    static const ov::Registry r;
    return r;
}

void BM_StrictHullLookup(benchmark::State& state) {
    const std::string id = "alkari_death_wing";
    for (auto _ : state) benchmark::DoNotOptimize(&registry().ship(id));
}
BENCHMARK(BM_StrictHullLookup);

void BM_FindGunMixedHitsAndMisses(benchmark::State& state) {
    // Ids of different lengths, with "laser" and "Laser" differing only in case, so the loop does
    // not time one repeated key.
    const std::vector<std::string> ids = {"laser", "mauler", "Laser", "plasma_pulse", "", "vulcan_laser", "phasor2"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry().find_gun(ids[i]));
        // Walks the seven ids in a circle: after index 6, (6 + 1) % 7 is 0 again.
        i = (i + 1) % ids.size();
    }
}
BENCHMARK(BM_FindGunMixedHitsAndMisses);

void BM_BestDefaultLoadout(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ov::build_loadout_best(registry(), "drone"));
}
BENCHMARK(BM_BestDefaultLoadout);

}  // namespace
