#pragma once

// Inside the navigation module only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/navigation/NavMeshInput.h"

namespace engine {

struct NavMeshTile;

// FNV-1a 64 over a format version and every byte of geometry and settings.
std::uint64_t NavMeshInputHash(const NavMeshInput& input);

// Reads a cache file written by WriteNavMeshCache for input of this hash.
// On failure `why` says why in a phrase ("its checksum does not match").
bool ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t inputHash, NavMeshTile& tile,
                      std::string& why);
// Writes through a temporary file and a rename, so the file appears whole or
// not at all.
bool WriteNavMeshCache(const std::filesystem::path& file, std::uint64_t inputHash,
                       const NavMeshTile& tile, std::string& why);

// How many bakes a cache folder keeps: the most recently used ones. The
// campaign's missions bake six different meshes (the map, and the map with
// the jails of 25, 30 and 38 or the tower of 31 and 37); a run through all
// of them must not push out the ones it comes back to.
constexpr std::size_t kNavMeshCacheKept = 8;
// Removes all but the `keep` most recently used cache files in `cacheDir`
// (a load counts as a use), and the temporaries of bakes whose process died.
void PruneNavMeshCache(const std::filesystem::path& cacheDir, std::size_t keep = kNavMeshCacheKept);
// Marks a cache file as just used (to the clock's resolution, not the
// file system's coarser one).
void TouchNavMeshCache(const std::filesystem::path& file);

// Detour trusts a tile's header when it lays the tile out in memory, so a
// header whose counts do not add up to the data's size is refused first.
bool TileLayoutMatches(const unsigned char* data, std::size_t size);

}  // namespace engine
