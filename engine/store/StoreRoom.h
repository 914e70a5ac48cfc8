#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What a mission's saving may take beside the progress file at most: a
// journal that grows to its checkpoint (about 256 KB), the file's growth,
// the analytics lines; with room to spare.
inline constexpr std::uint64_t kRoomToSaveAMission = 512u * 1024u;

// Bytes the progress file at `path` and its journal may still grow by: the
// free room of its disk, and no more than this process's file-size limit
// lets the largest of them reach. UINT64_MAX when nothing says.
std::uint64_t RoomToSave(const std::string& path);

}  // namespace engine
