#pragma once

#include <array>

// Which database a module or a tree holds. The templates have no tree of their own; the
// device database holds what was read from an instrument. Settings and backup plans keep
// the working and the additional database by index() (0 and 2).
enum class DatabaseRole : int {
    None = -1,
    Working = 0,
    Templates = 1,
    Additional = 2,
    Device = 3,
};

namespace DatabaseRoles {
constexpr int Count = 4;
inline constexpr std::array<DatabaseRole, Count> all = {DatabaseRole::Working, DatabaseRole::Templates,
                                                        DatabaseRole::Additional, DatabaseRole::Device};
// 0 ... 3 for the four roles, -1 for None.
constexpr int index(DatabaseRole role) { return int(role); }
constexpr bool isValid(DatabaseRole role) { return index(role) >= 0 && index(role) < Count; }
// The role of an index; None outside 0 ... 3.
constexpr DatabaseRole fromIndex(int index)
{
    return index >= 0 && index < Count ? DatabaseRole(index) : DatabaseRole::None;
}
} // namespace DatabaseRoles
