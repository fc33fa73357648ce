#pragma once
// Damaged copies of a good file, for the tests that show a reader refuses what it cannot trust
// and never reads past the bytes it was given (under the address sanitizer).

#include <cstdint>
#include <random>
#include <vector>

namespace testing_support {

/// Calls `check(bytes, n)` for `count` copies of `good`, made the same way for the same `seed`:
/// every fifth copy cut off at a random length, the others with one to `maxChangedBytes` bytes
/// overwritten at random places.
template <class Check>
void ForEachDamagedCopy(const std::vector<std::uint8_t>& good, unsigned seed, int count, int maxChangedBytes,
                        Check check) {
    std::mt19937 random(seed);
    for (int n = 0; n < count; ++n) {
        std::vector<std::uint8_t> bytes = good;
        if (n % 5 == 0) {
            bytes.resize(random() % bytes.size());
        } else {
            for (int k = 1 + static_cast<int>(random() % static_cast<unsigned>(maxChangedBytes)); k > 0; --k) {
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            }
        }
        check(bytes, n);
    }
}

} // namespace testing_support
