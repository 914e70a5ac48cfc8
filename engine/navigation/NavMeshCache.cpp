/*
 * Stores baked tiles on disk and decides whether a stored one may be used again. A hash of the
 * complete bake input identifies each file and is repeated in its header, so changed geometry or
 * settings lead to a new bake. Reading trusts nothing until the header, length and checksum agree,
 * and reports the reason for a refusal as a phrase. Writing goes through a temporary file whose
 * name the pruning step parses later, so the two must keep the same pattern. Modification times
 * serve as the record of last use: touching a file renews it, and pruning removes the oldest.
 */
#include "engine/navigation/NavMeshCache.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include "engine/navigation/NavMeshBake.h"

namespace engine {
namespace {

// Bump when the bake pipeline or the cache layout changes: old files then
// hash differently and are rebuilt.
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'L', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint64_t kMaxCacheBytes = 1ull << 30;  // refuse absurd files

// Each byte is xored in before the multiplication, which wraps modulo 2^64. The order of the calls
// is therefore part of the result.
class Fnv1a {
public:
    void Byte(std::uint8_t b) {
        hash_ ^= b;
        hash_ *= 1099511628211ull;
    }
    // Little-endian byte order whatever the machine, so the hash is stable.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Hashes the bit pattern, not the value: 0.0 and -0.0 compare equal but hash differently,
    // which costs at most a needless bake.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Bytes(const unsigned char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Byte(data[i]);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The counts go in ahead of the data so that the same bytes split differently between vertices and
// indices, or between two geometries, do not form the same stream. Order counts as well: the same
// triangles listed in another order hash differently.
void HashGeometry(Fnv1a& h, const NavMeshGeometry& g) {
    h.U64(g.vertices.size());
    for (const auto& v : g.vertices) {
        h.F32(v.x);
        h.F32(v.y);
        h.F32(v.z);
    }
    h.U64(g.indices.size());
    for (std::uint32_t i : g.indices) h.U32(i);
}

std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
    Fnv1a h;
    h.Bytes(data, size);
    return h.Value();
}

#pragma pack(push, 1)
// Packed to 40 bytes and written as it lies in memory, so the fields are in the machine's own byte
// order. The reserved field is written as zero and not checked on reading.
struct CacheHeader {
    char magic[8];
    std::uint32_t formatVersion;
    std::uint32_t reserved;
    std::uint64_t inputHash;
    std::uint64_t dataSize;
    std::uint64_t dataChecksum;
};
#pragma pack(pop)

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
int Align4(int x) {
    return (x + 3) & ~3;
}

}  // namespace

// Adds up the array sizes that the tile's own header implies and compares them with the real size.
// Detour locates its arrays from these counts, so a mismatch would send it past the end of the
// buffer.
bool TileLayoutMatches(const unsigned char* data, std::size_t size) {
    if (size < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    // Copied out because a plain byte pointer need not be aligned for the struct.
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The cap keeps each product below within int: 2^24 vertices of 12 bytes make 201326592. The
    // sum is taken in long long.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    const long long expected =
        static_cast<long long>(Align4(sizeof(dtMeshHeader))) +
        Align4(static_cast<int>(sizeof(float)) * 3 * h.vertCount) +
        Align4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
        Align4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount) +
        Align4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
        Align4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount) +
        Align4(4 * h.detailTriCount) + Align4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount) +
        Align4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    return expected == static_cast<long long>(size);
}

std::uint64_t NavMeshInputHash(const NavMeshInput& input) {
    Fnv1a h;
    h.Bytes(reinterpret_cast<const unsigned char*>(kMagic), sizeof(kMagic));
    h.U32(kFormatVersion);
    // A Detour format change thus gives new hashes as well, without touching kFormatVersion.
    h.U32(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    const NavMeshSettings& s = input.settings;
    for (float v : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight})
        h.F32(v);
    HashGeometry(h, input.walkable);
    HashGeometry(h, input.obstacles);
    return h.Value();
}

// Expects an empty tile. After a failure the tile may hold a partly filled buffer, which its
// destructor frees; use the contents only on true. The inside of the tile is not examined here,
// that is TileLayoutMatches' part.
bool ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t hash, NavMeshTile& tile,
                      std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "it could not be opened";
        return false;
    }
    CacheHeader header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header))) {
        why = "it is shorter than its header";
        return false;
    }
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 ||
        header.formatVersion != kFormatVersion) {
        why = "it is not a navmesh cache of this version";
        return false;
    }
    // Catches a file that was copied or renamed to another input's name.
    if (header.inputHash != hash) {
        why = "it was baked from other input";
        return false;
    }
    if (header.dataSize == 0 || header.dataSize > kMaxCacheBytes) {
        why = "its size field is out of range";
        return false;
    }
    // The limit of 2^30 checked above fits in int, so the cast loses nothing.
    tile.size = static_cast<int>(header.dataSize);
    tile.data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
    if (!tile.data) {
        why = "out of memory";
        return false;
    }
    // The peek must hit the end of the file: extra bytes after the data are refused just like
    // missing ones.
    if (!in.read(reinterpret_cast<char*>(tile.data), tile.size) || in.peek() != EOF) {
        why = "its length does not match its header";
        return false;
    }
    if (Checksum(tile.data, header.dataSize) != header.dataChecksum) {
        why = "its checksum does not match";
        return false;
    }
    return true;
}

bool WriteNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                       const NavMeshTile& tile, std::string& why) {
    std::error_code ec;
    // An existing folder is not an error here.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "the folder could not be created (" + ec.message() + ")";
        return false;
    }
    // A unique temporary name, so concurrent bakes never write into one file;
    // the rename makes the finished file appear whole or not at all.
    static std::atomic<unsigned> counter{0};
    // Kept in the target folder, since a rename is atomic only within one file system.
    std::filesystem::path temp = file;
    // Gives for example "navmesh-1a.bin.tmp.4242.0". The process id separates processes, the
    // counter separates bakes within one.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    CacheHeader header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.formatVersion = kFormatVersion;
    header.inputHash = hash;
    header.dataSize = static_cast<std::uint64_t>(tile.size);
    header.dataChecksum = Checksum(tile.data, header.dataSize);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(tile.data), tile.size);
        // Closed before the test because buffered data may fail only when flushed. A failed open
        // or write also leaves the stream in error, so this one test covers them all.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            why = "writing the file failed";
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is built first, as the remove below overwrites ec.
        why = "the file could not be put in place (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Errors are ignored: the file then merely looks older to PruneNavMeshCache.
void TouchNavMeshCache(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

void PruneNavMeshCache(const std::filesystem::path& cacheDir, std::size_t keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> bakes;
    // If the folder cannot be opened, the error code form yields an empty range and nothing is
    // pruned.
    for (const auto& entry : fs::directory_iterator(cacheDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("navmesh-", 0) != 0) continue;
        const size_t temp = name.find(".bin.tmp.");
        if (temp != std::string::npos) {
            // "<file>.tmp.<pid>.<n>": a bake still writing it keeps it.
            const long pid = std::strtol(name.c_str() + temp + 9, nullptr, 10);
            // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves
            // it is gone; a refusal for lack of permission means it is alive, so its file stays.
            // Ids of 0 or below would address process groups, and strtol gives 0 when there are no
            // digits.
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove(entry.path(), ec);
            continue;
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0)
            bakes.emplace_back(entry.last_write_time(ec), entry.path());
    }
    if (bakes.size() <= keep) return;
    // Newest first, so with keep = 3 and five bakes the entries at 3 and 4, the two oldest, are
    // removed.
    std::sort(bakes.begin(), bakes.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = keep; i < bakes.size(); ++i) fs::remove(bakes[i].second, ec);
}

}  // namespace engine
