#include "ui/radar.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "common/num.h"

namespace ov {
namespace {

constexpr std::int64_t kSide = kRadarSide;
constexpr std::int64_t kHalf = kRadarSide / 2;
constexpr std::int64_t kBandHalfWidth = 2;
constexpr std::int64_t kDiscRadius = 4;

using Pixel = std::array<std::uint8_t, 4>;

Pixel to_pixel(Rgba c) { return {channel_byte(c.r), channel_byte(c.g), channel_byte(c.b), channel_byte(c.a)}; }

// floor() in the 32-bit range, NaN as 0; the rest of the arithmetic is 64-bit.
std::int64_t world_cell(float coordinate) { return saturating_cast<std::int32_t>(std::floor(coordinate)); }

std::int64_t first_multiple_at_or_above(std::int64_t value, std::int64_t step) {
    std::int64_t q = value / step;
    if (q * step < value) ++q;
    return q * step;
}

// Marks the pixel columns (or rows) that a grid band covers. Lines whose own column lies outside the window are
// not drawn, so no band reaches in from outside.
std::array<bool, kRadarSide> grid_bands(std::int64_t origin_cell, std::int32_t spacing) {
    std::array<bool, kRadarSide> covered{};
    const std::int64_t step = spacing < 1 ? 1 : spacing;
    const std::int64_t first = origin_cell - kHalf;
    const std::int64_t last = origin_cell + kHalf - 1;
    for (std::int64_t g = first_multiple_at_or_above(first, step); g <= last; g += step) {
        const std::int64_t line = g - first;
        for (std::int64_t c = line - kBandHalfWidth; c <= line + kBandHalfWidth; ++c)
            if (c >= 0 && c < kSide) covered[static_cast<std::size_t>(c)] = true;
    }
    return covered;
}

class Canvas {
public:
    explicit Canvas(std::span<std::uint8_t> rgba) : rgba_(rgba) {}

    void set(std::int64_t x, std::int64_t y, const Pixel& p) {
        std::memcpy(rgba_.data() + static_cast<std::size_t>((y * kSide + x) * 4), p.data(), 4);
    }

    void disc(std::int64_t cx, std::int64_t cy, const Pixel& p) {
        for (std::int64_t oy = -kDiscRadius; oy <= kDiscRadius; ++oy) {
            const std::int64_t y = cy + oy;
            if (y < 0 || y >= kSide) continue;
            for (std::int64_t ox = -kDiscRadius; ox <= kDiscRadius; ++ox) {
                const std::int64_t x = cx + ox;
                if (ox * ox + oy * oy <= kDiscRadius * kDiscRadius && x >= 0 && x < kSide) set(x, y, p);
            }
        }
    }

private:
    std::span<std::uint8_t> rgba_;
};

}  // namespace

void paint_radar(const RadarView& view, std::span<const RadarPoint> points, std::span<std::uint8_t> rgba) {
    if (rgba.size() != kRadarBytes) throw std::invalid_argument("radar picture must be 512 x 512 RGBA8");
    Canvas canvas(rgba);
    const std::int64_t cx = world_cell(view.center.x);
    const std::int64_t cy = world_cell(view.center.y);

    // Background and grid row by row: a row is either a whole horizontal band or the pattern of the vertical bands.
    // Every band has the grid colour, so where bands cross nothing depends on which was drawn first.
    const Pixel black{0, 0, 0, 255};
    const Pixel grid = to_pixel(view.grid_color);
    const auto columns = grid_bands(cx, view.sector_width);
    const auto rows = grid_bands(cy, view.sector_height);
    std::array<std::uint8_t, std::size_t{kRadarSide} * 4> plain_row{};
    std::array<std::uint8_t, std::size_t{kRadarSide} * 4> band_row{};
    for (std::size_t x = 0; x < kRadarSide; ++x) {
        std::memcpy(&plain_row[x * 4], (columns[x] ? grid : black).data(), 4);
        std::memcpy(&band_row[x * 4], grid.data(), 4);
    }
    for (std::size_t y = 0; y < kRadarSide; ++y)
        std::memcpy(rgba.data() + y * plain_row.size(), (rows[y] ? band_row : plain_row).data(), plain_row.size());

    // A disc keeps at least one pixel in the picture exactly when its centre lies within 4 of the window.
    for (const RadarPoint& point : points) {
        const std::int64_t dx = world_cell(point.position.x) - cx;
        const std::int64_t dy = world_cell(point.position.y) - cy;
        const std::int64_t reach = kHalf + kDiscRadius;
        if (dx < -reach || dx > reach - 1 || dy < -reach || dy > reach - 1) continue;
        canvas.disc(dx + kHalf, dy + kHalf, to_pixel(point.color));
    }

    canvas.disc(kHalf, kHalf, Pixel{255, 255, 255, 255});
}

Rgba radar_contact_color(int contact_class) {
    switch (contact_class) {
        case 0:
            return {0.2F, 0.95F, 0.3F, 1.0F};
        case 1:
            return {0.95F, 0.25F, 0.25F, 1.0F};
        case 2:
            return {0.95F, 0.85F, 0.25F, 1.0F};
        case 3:
            return {0.3F, 0.85F, 0.95F, 1.0F};
        case 4:
            return {0.95F, 0.55F, 0.2F, 1.0F};
        default:
            return {1.0F, 1.0F, 1.0F, 1.0F};
    }
}

}  // namespace ov
