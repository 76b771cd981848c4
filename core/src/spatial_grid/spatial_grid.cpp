/*
 * Sorts entity indices into square cells by position and answers range queries by copying out the
 * runs of the cells that overlap. A build first places each position in a cell numbered row by
 * row, then groups the indices in one shared array: by counting when the grid is dense, by sorting
 * when it is sparse. Queries read the runs that the last build left, so a build must come first
 * and must follow any change of positions.
 */
#include "spatial_grid/spatial_grid.h"

#include <algorithm>
#include <cmath>

#include "common/num.h"

namespace ov {

float usable_zone_extent(float extent) noexcept {
    return std::isfinite(extent) && extent >= 0.0F ? extent : SpatialGrid::kDefaultExtent;
}

SpatialGrid SpatialGrid::for_zone(float extent) {
    extent = usable_zone_extent(extent);
    // Compared before adding the extra cell: a count saturated at the largest integer would wrap to none.
    const auto cells = saturating_cast<std::uint64_t>(std::ceil(extent / kCellSize));
    // The extra cell takes positions exactly on the far edge: extent 5000 gives 25 + 1 = 26 cells
    // a side, and x = 5000 falls in column 25.
    if (cells < kMaxDim) return SpatialGrid(kCellSize, static_cast<std::size_t>(cells) + 1);
    // Too many cells for the zone: keep the cap and widen the cells so that the last one still reaches the edge.
    return SpatialGrid(extent / static_cast<float>(kMaxDim - 1), kMaxDim);
}

// Dense up to 128 cells a side, since 128 * 128 just meets the limit; 129 a side is sparse and
// leaves both per-cell arrays empty.
SpatialGrid::SpatialGrid(float cell_size, std::size_t dim)
    : dense_(dim * dim <= kMaxDenseCells),
      dim_(dim),
      cell_total_(dim * dim),
      cell_size_(cell_size),
      inv_cell_size_(1.0F / cell_size) {
    if (dense_) {
        cell_counts_.assign(cell_total_, 0);
        cell_starts_.assign(cell_total_, 0);
    }
}

void SpatialGrid::build(const std::vector<std::pair<float, float>>& positions) {
    const std::size_t n = positions.size();
    // Grows but never shrinks; leftovers past this build's placements are harmless because lookups
    // go through starts and counts.
    if (entries_.size() < n) entries_.resize(n, 0);
    std::fill(cell_counts_.begin(), cell_counts_.end(), 0U);
    placements_.clear();
    const auto dim = static_cast<std::int64_t>(dim_);
    for (std::size_t i = 0; i < n; ++i) {
        const auto row = saturating_cast<std::int32_t>(positions[i].second * inv_cell_size_);
        const auto col = saturating_cast<std::int32_t>(positions[i].first * inv_cell_size_);
        // An entity outside the grid gets no placement, so no query returns it.
        if (row < 0 || col < 0 || row >= dim || col >= dim) continue;
        const auto cell = static_cast<std::uint32_t>(row * dim + col);
        if (dense_) ++cell_counts_[cell];
        placements_.emplace_back(cell, static_cast<std::uint32_t>(i));
    }
    if (!dense_) {
        build_sparse();
        return;
    }
    // Counts 2, 0, 3 give starts 0, 2, 2.
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < cell_total_; ++k) {
        cell_starts_[k] = sum;
        sum += cell_counts_[k];
    }
    // The scatter advances a copy, because queries still need the starts unchanged.
    cursor_.assign(cell_starts_.begin(), cell_starts_.end());
    for (const auto& [cell, entity] : placements_) entries_[cursor_[cell]++] = entity;
}

// The placements sorted by cell, then entity: each occupied cell's entities are one run of the entries, in index
// order.
void SpatialGrid::build_sparse() {
    std::sort(placements_.begin(), placements_.end());
    occupied_.clear();
    for (std::size_t k = 0; k < placements_.size(); ++k) {
        const auto [cell, entity] = placements_[k];
        // Placements (4,1), (4,7), (9,2) give the runs cell 4 from 0, count 2, and cell 9 from 2,
        // count 1.
        if (occupied_.empty() || occupied_.back().cell != cell)
            occupied_.push_back({.cell = cell, .start = static_cast<std::uint32_t>(k), .count = 0});
        ++occupied_.back().count;
        entries_[k] = entity;
    }
}

// Appends the entities of cells first..last (one row's run), in cell order.
void SpatialGrid::append_cells(std::size_t first, std::size_t last, std::vector<std::uint32_t>& out) const {
    if (dense_) {
        for (std::size_t cell = first; cell <= last; ++cell) {
            const std::uint32_t start = cell_starts_[cell];
            out.insert(out.end(), entries_.begin() + start, entries_.begin() + start + cell_counts_[cell]);
        }
        return;
    }
    auto it = std::lower_bound(occupied_.begin(), occupied_.end(), first,
                               [](const Occupied& o, std::size_t cell) { return o.cell < cell; });
    for (; it != occupied_.end() && it->cell <= last; ++it)
        out.insert(out.end(), entries_.begin() + it->start, entries_.begin() + it->start + it->count);
}

void SpatialGrid::query(float x, float y, float r, std::vector<std::uint32_t>& out) const {
    out.clear();
    const auto x0 = saturating_cast<std::int32_t>(std::floor((x - r) * inv_cell_size_));
    const auto y0 = saturating_cast<std::int32_t>(std::floor((y - r) * inv_cell_size_));
    const auto x1 = saturating_cast<std::int32_t>(std::floor((x + r) * inv_cell_size_));
    const auto y1 = saturating_cast<std::int32_t>(std::floor((y + r) * inv_cell_size_));
    // A negative r can invert the range and then finds nothing.
    if (y1 < y0 || x1 < x0 || dim_ == 0) return;
    // Only the cells that exist are visited, however wide the square.
    const auto last = static_cast<std::int64_t>(dim_) - 1;
    const std::int64_t c0 = std::max<std::int64_t>(x0, 0), c1 = std::min<std::int64_t>(x1, last);
    const std::int64_t r0 = std::max<std::int64_t>(y0, 0), r1 = std::min<std::int64_t>(y1, last);
    // A square wholly left of the grid has c1 = -1 and c0 = 0; the unsigned width below would
    // wrap. Rows need no such test, as their loop simply does not run.
    if (c1 < c0) return;
    for (std::int64_t row = r0; row <= r1; ++row) {
        const auto first = static_cast<std::size_t>(row * static_cast<std::int64_t>(dim_) + c0);
        append_cells(first, first + static_cast<std::size_t>(c1 - c0), out);
    }
}

}  // namespace ov
