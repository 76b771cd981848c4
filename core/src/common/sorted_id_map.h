#pragma once
// A map from ids to values held in one array in key order, for a collection that is walked in full every frame
// beside another list sorted by the same ids: a walk reads memory in a line instead of chasing tree nodes.
//
// Ids are mostly added in rising order, which appends. An erased entry stays in place as a gap until the gaps
// outnumber the live entries, when one pass closes them: erasing thousands of entries in a frame costs one pass,
// not a shift of the array each. Iteration and lookup skip the gaps; `size` counts live entries alone.
//
// Any insertion or erasure may move entries: an iterator or reference is good until the map next changes.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace ov {

template <class Key, class Value>
class SortedIdMap {
public:
    using Entry = std::pair<Key, Value>;
    using value_type = Entry;

    template <bool Const>
    class Iter {
        using Item = std::conditional_t<Const, const Entry, Entry>;
        using Map = std::conditional_t<Const, const SortedIdMap, SortedIdMap>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iter() = default;
        Iter(Map* map, std::size_t at) : map_(map), at_(at) { skip(); }
        operator Iter<true>() const  // NOLINT(google-explicit-constructor)
            requires(!Const) {
            return Iter<true>(map_, at_);
        }

        reference operator*() const { return map_->items_[at_]; }
        pointer operator->() const { return &map_->items_[at_]; }
        Iter& operator++() {
            ++at_;
            skip();
            return *this;
        }
        Iter operator++(int) {
            Iter before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }

    private:
        friend class SortedIdMap;
        void skip() {
            while (at_ < map_->items_.size() && !map_->live_[at_]) ++at_;
        }
        Map* map_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    SortedIdMap() = default;
    SortedIdMap(const SortedIdMap&) = default;
    SortedIdMap& operator=(const SortedIdMap&) = default;
    SortedIdMap(SortedIdMap&& other) noexcept
        : items_(std::move(other.items_)), live_(std::move(other.live_)), gaps_(other.gaps_) {
        other.clear();
    }
    SortedIdMap& operator=(SortedIdMap&& other) noexcept {
        if (this != &other) {
            items_ = std::move(other.items_);
            live_ = std::move(other.live_);
            gaps_ = other.gaps_;
            other.clear();
        }
        return *this;
    }
    ~SortedIdMap() = default;

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, items_.size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, items_.size()}; }

    std::size_t size() const { return items_.size() - gaps_; }
    bool empty() const { return size() == 0; }

    iterator find(const Key& key) {
        const std::size_t at = slot(key);
        return at < items_.size() && items_[at].first == key && live_[at] ? iterator(this, at) : end();
    }
    const_iterator find(const Key& key) const {
        const std::size_t at = slot(key);
        return at < items_.size() && items_[at].first == key && live_[at] ? const_iterator(this, at) : end();
    }
    bool contains(const Key& key) const { return find(key) != end(); }

    // Adds `value` under `key` unless the key is present; the entry and whether it was added, as std::map does.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        std::size_t at = slot(key);
        if (at < items_.size() && items_[at].first == key) {
            if (live_[at]) return {iterator(this, at), false};
            items_[at].second = Value(std::forward<Args>(args)...);
            live_[at] = 1;
            --gaps_;
            return {iterator(this, at), true};
        }
        if (at == items_.size()) {
            items_.emplace_back(key, Value(std::forward<Args>(args)...));
            live_.push_back(1);
        } else {
            // An id older than the newest: a gap at its place or just before takes it, or the array shifts.
            if (live_[at] == 0 || (at > 0 && live_[at - 1] == 0)) {
                if (live_[at] != 0) --at;
                items_[at] = Entry(key, Value(std::forward<Args>(args)...));
                live_[at] = 1;
                --gaps_;
                return {iterator(this, at), true};
            }
            items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(at), key, Value(std::forward<Args>(args)...));
            live_.insert(live_.begin() + static_cast<std::ptrdiff_t>(at), 1);
        }
        return {iterator(this, at), true};
    }

    void erase(const_iterator it) {
        const std::size_t at = it.at_;
        items_[at].second = Value();
        live_[at] = 0;
        ++gaps_;
        if (gaps_ > items_.size() / 2) compact();
    }
    std::size_t erase(const Key& key) {
        auto it = find(key);
        if (it == end()) return 0;
        erase(it);
        return 1;
    }
    void clear() {
        items_.clear();
        live_.clear();
        gaps_ = 0;
    }

private:
    // Where `key` is or would go: the first entry, live or a gap, whose key is not below it.
    std::size_t slot(const Key& key) const {
        if (items_.empty() || items_.back().first < key) return items_.size();
        return static_cast<std::size_t>(
            std::partition_point(items_.begin(), items_.end(), [&](const Entry& e) { return e.first < key; }) -
            items_.begin());
    }
    void compact() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!live_[i]) continue;
            if (kept != i) items_[kept] = std::move(items_[i]);
            ++kept;
        }
        items_.resize(kept);
        live_.assign(kept, 1);
        gaps_ = 0;
    }

    std::vector<Entry> items_;
    std::vector<char> live_;
    std::size_t gaps_ = 0;
};

}  // namespace ov
