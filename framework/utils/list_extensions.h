#pragma once
/// Helpers on lists (std::vector): random picks, an in-place shuffle, containment of a whole
/// sequence and removal of a sequence's items. Random draws use the engine's shared generator.

#include <algorithm>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace TorvaneFramework::Runtime::Extensions {

/// A uniform index in [0, size). Throws std::out_of_range on an empty list.
template <class T> int RandomIndex(const std::vector<T>& list) {
    if (list.empty()) {
        throw std::out_of_range("Cannot select random index from empty list!");
    }
    return engine::Random::Range(0, static_cast<int>(list.size()));
}

/// A copy of the item at a uniform index. Throws std::out_of_range on an empty list.
template <class T> T RandomItem(const std::vector<T>& list) {
    if (list.empty()) {
        throw std::out_of_range("Cannot select random item from empty list!");
    }
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

/// Shuffles the list in place (Fisher-Yates: each order equally likely).
template <class T> void Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        int j = engine::Random::Range(0, i + 1);
        using std::swap;
        swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

/// True when b has at least one element and every element of b is in list; an empty b gives false.
template <class T, std::ranges::input_range R> bool ContainsAll(const std::vector<T>& list, const R& b) {
    bool any = false;
    for (const auto& item : b) {
        any = true;
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            return false;
        }
    }
    return any;
}

/// For each element of partToRemove in order, removes its first occurrence from origin (if any).
template <class T, std::ranges::input_range R> void RemoveRange(std::vector<T>& origin, const R& partToRemove) {
    if (origin.empty()) {
        return;
    }
    for (const auto& item : partToRemove) {
        auto it = std::find(origin.begin(), origin.end(), item);
        if (it != origin.end()) {
            origin.erase(it);
        }
    }
}

} // namespace TorvaneFramework::Runtime::Extensions
