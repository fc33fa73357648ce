#pragma once
/// One skin record of the progress file: a skin row's id and whether the player owns the skin.

#include <cstdint>
#include <string_view>

struct SkinData {
    std::int32_t ID = 0;     ///< The skin row's id (SkinConfigData).
    bool IsUnlocked = false; ///< The player owns the skin.

    friend bool operator==(const SkinData&, const SkinData&) = default;

    /// Stored class name and fields, in this order (the progress file's format).
    static constexpr std::string_view NrbfClassName = "SkinData";
    template <class V> static void NrbfFields(V&& v) {
        v("ID", &SkinData::ID);
        v("IsUnlocked", &SkinData::IsUnlocked);
    }
};
