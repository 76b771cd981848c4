#pragma once
// A uniform grid of square cells laid over the zone from the origin, rebuilt every tick. A circle query returns every
// entity in the cells that the circle's bounding square touches; callers do the exact distance test.
//
// A grid of few cells keeps a count and a start for every cell. A large one (a large zone) keeps only the cells that
// hold something, in cell order, so that a build costs as much as the entities and not as much as the zone's area.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ov {

class SpatialGrid {
public:
    // The zone's cells: 200 units, dim = ceil(extent / 200) + 1, but never more than kMaxDim a side (larger zones get
    // larger cells). An extent that is negative or not finite is taken as the default zone's 5000.
    static constexpr float kCellSize = 200.0F;
    static constexpr std::size_t kMaxDim = 1024;
    static constexpr float kDefaultExtent = 5000.0F;
    static SpatialGrid for_zone(float extent);

    SpatialGrid(float cell_size, std::size_t dim);

    // Entity i is positions[i]; replaces the contents of any earlier build.
    void build(const std::vector<std::pair<float, float>>& positions);
    // Clears `out`, then appends the entities of every cell touched by the square around (x, y) of half-side r:
    // rows, then columns, ascending; entity index ascending within a cell. Allocates only when `out` must grow.
    void query(float x, float y, float r, std::vector<std::uint32_t>& out) const;

    std::size_t dim() const noexcept { return dim_; }
    float cell_size() const noexcept { return cell_size_; }

    // The most cells a grid keeps a count and a start for; a grid of more keeps its occupied cells only.
    static constexpr std::size_t kMaxDenseCells = 128 * 128;

private:
    struct Occupied {
        std::uint32_t cell, start, count;
    };
    void build_sparse();
    void append_cells(std::size_t first, std::size_t last, std::vector<std::uint32_t>& out) const;

    bool dense_ = true;
    std::vector<std::uint32_t> cell_counts_;  // a dense grid's
    std::vector<std::uint32_t> cell_starts_;  // a dense grid's
    std::vector<Occupied> occupied_;          // a sparse grid's, by cell
    std::vector<std::uint32_t> entries_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placements_;  // (cell, entity) scratch of a build
    std::vector<std::uint32_t> cursor_;                                // scratch of a build
    std::size_t dim_ = 0;
    std::size_t cell_total_ = 0;
    float cell_size_ = 0;
    float inv_cell_size_ = 0;
};

// A zone extent fit for sizing grids and bounding positions: negative, NaN or infinite extents become 5000.
float usable_zone_extent(float extent) noexcept;

}  // namespace ov
