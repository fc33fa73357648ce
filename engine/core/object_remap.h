#pragma once
/// Maps objects of a source tree to their copies while a tree is being instantiated.

#include <unordered_map>

#include "engine/core/object.h"

namespace engine {

class ObjectRemap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    /// The copy of `from`, or `from` itself when it is outside the copied tree.
    Object* Map(Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? from : it->second;
    }
    size_t Size() const { return map_.size(); }
    /// Makes room for `n` entries (a copy of a big tree then never rehashes).
    void Reserve(size_t n) { map_.reserve(n); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

} // namespace engine
