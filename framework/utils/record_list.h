#pragma once
/// A list of records as the object files store it, with the platform list's observable state: the
/// elements, a capacity (the number of slots the stored item array has; at least the count) and a
/// change counter. `Add` grows the capacity as the platform list does (0, 4, 8, 16, ...) and counts
/// a change, so a list built by adds is stored byte for byte as the platform would store it; a
/// list read from a file keeps its capacity and counter.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TorvaneFramework::Runtime::Utils {

template <class T> class RecordList {
public:
    /// Largest capacity the platform list reaches by growing.
    static constexpr std::int32_t kMaxGrowCapacity = 0x7FEFFFFF;

    /// An empty list with no slots.
    RecordList() = default;
    /// An empty list with `capacity` slots (a negative capacity throws std::invalid_argument).
    explicit RecordList(std::int32_t capacity) : capacity_(capacity) {
        if (capacity < 0) {
            throw std::invalid_argument("RecordList: negative capacity " + std::to_string(capacity));
        }
    }
    /// A list exactly as stored: `items.size() <= capacity`, otherwise std::invalid_argument.
    static RecordList Restore(std::vector<T> items, std::int32_t capacity, std::int32_t version) {
        if (capacity < 0 || items.size() > static_cast<std::size_t>(capacity)) {
            throw std::invalid_argument("RecordList: capacity " + std::to_string(capacity) + " below the count " +
                                        std::to_string(items.size()));
        }
        RecordList list;
        list.items_ = std::move(items);
        list.capacity_ = capacity;
        list.version_ = version;
        return list;
    }

    /// Appends `item`, growing the capacity when it is full, and counts a change.
    void Add(T item) {
        if (Count() == capacity_) {
            if (capacity_ == INT32_MAX) {
                throw std::length_error("RecordList: full");
            }
            std::int64_t grown = capacity_ == 0 ? 4 : static_cast<std::int64_t>(capacity_) * 2;
            if (grown > kMaxGrowCapacity) {
                grown = kMaxGrowCapacity;
            }
            capacity_ = grown > capacity_ ? static_cast<std::int32_t>(grown) : capacity_ + 1;
        }
        items_.push_back(std::move(item));
        ++version_;
    }

    /// Number of elements.
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    /// Number of slots of the stored item array (>= Count()).
    std::int32_t Capacity() const { return capacity_; }
    /// The change counter (stored, but no reader acts on it).
    std::int32_t Version() const { return version_; }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool empty() const { return items_.empty(); }
    const std::vector<T>& Items() const { return items_; }

    /// Equal elements; capacity and counter are storage details and are not compared.
    friend bool operator==(const RecordList& a, const RecordList& b) { return a.items_ == b.items_; }

private:
    std::vector<T> items_;
    std::int32_t capacity_ = 0;
    std::int32_t version_ = 0;
};

} // namespace TorvaneFramework::Runtime::Utils
