// One radar redraw as the flight display makes it fifteen times a second: 200 contacts around the own ship.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ui/radar.h"

namespace {

void RadarRedraw200Contacts(benchmark::State& state) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> offset(-300.0F, 300.0F);
    const ov::RadarView view{.center = {5123.4F, 8876.5F}};
    std::vector<ov::RadarPoint> points;
    points.reserve(200);
    for (int i = 0; i < 200; ++i)
        points.push_back({{view.center.x + offset(rng), view.center.y + offset(rng)}, ov::radar_contact_color(i % 5)});
    std::vector<std::uint8_t> rgba(ov::kRadarBytes);
    for (auto _ : state) {
        ov::paint_radar(view, points, rgba);
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RadarRedraw200Contacts)->Unit(benchmark::kMicrosecond);

}  // namespace
