#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// A list as the save files store it: the entries plus the capacity and change counter of the list
// that wrote them. Keeping both makes a file read and written again come out byte for byte the same,
// and a new list grows exactly as the stored ones did (4, then doubling; one change per add).
template <class T>
class StoredList {
public:
    StoredList() = default;
    // `capacity` below the entry count is raised to it.
    StoredList(std::vector<T> items, std::int32_t capacity, std::int32_t version)
        : items_(std::move(items)), capacity_(capacity), version_(version) {
        if (capacity_ < size()) capacity_ = size();
    }

    void add(T item) {
        if (size() == capacity_) {
            const std::int64_t grown = capacity_ == 0 ? 4 : std::int64_t(capacity_) * 2;
            capacity_ = std::int32_t(std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max()));
        }
        items_.push_back(std::move(item));
        version_ = std::int32_t(std::uint32_t(version_) + 1u);  // wraps like the stored counter
    }

    std::int32_t size() const { return std::int32_t(items_.size()); }
    bool empty() const { return items_.empty(); }
    std::int32_t capacity() const { return capacity_; }
    std::int32_t version() const { return version_; }
    const std::vector<T>& items() const { return items_; }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    // Entry i, or nullptr when there is none.
    T* find(std::int64_t i) { return i >= 0 && i < size() ? &items_[std::size_t(i)] : nullptr; }
    const T* find(std::int64_t i) const { return i >= 0 && i < size() ? &items_[std::size_t(i)] : nullptr; }
    T& back() { return items_.back(); }
    const T& back() const { return items_.back(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const StoredList&) const = default;

private:
    std::vector<T> items_;
    std::int32_t capacity_ = 0;
    std::int32_t version_ = 0;
};
