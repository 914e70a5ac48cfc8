/*
 * Walks a write-ahead journal from its header through its frames, checking salts and a checksum
 * that runs on from one frame to the next. The scan stops at the first frame that fails, then
 * looks past it for frames bearing the same salts, which separates damage from leftovers.
 * JournalDamage turns that result, with an optional mark of earlier commits, into a short reason
 * or an empty string.
 */
#include "engine/store/JournalCheck.h"

#include <fstream>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr std::uint32_t kMagic = 0x377f0682;  // low bit: checksums of big-endian words
constexpr size_t kHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;

std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t LittleEndian(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}

// SQLite's journal checksum: running over pairs of 32-bit words.
void Checksum(const unsigned char* data, size_t bytes, bool bigEndian, std::uint32_t& s1,
              std::uint32_t& s2) {
    // Sums wrap modulo 2^32, and a tail shorter than 8 bytes would be ignored; callers here pass
    // multiples of 8.
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        const std::uint32_t x0 = bigEndian ? BigEndian(data + i) : LittleEndian(data + i);
        const std::uint32_t x1 = bigEndian ? BigEndian(data + i + 4) : LittleEndian(data + i + 4);
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
}

}  // namespace

JournalScan ScanJournal(const std::string& path) {
    JournalScan scan;
    std::ifstream in(path, std::ios::binary);
    if (!in) return scan;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    scan.bytes = bytes.size();
    if (bytes.size() < kHeaderBytes) return scan;
    const unsigned char* h = bytes.data();
    const std::uint32_t magic = BigEndian(h);
    if ((magic & ~1u) != kMagic) return scan;
    const bool bigEndian = (magic & 1u) != 0;
    const std::uint32_t pageSize = BigEndian(h + 8);
    // The last test accepts powers of two only: 4096 & 4095 is 0, while 1000 & 999 is 992.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return scan;
    std::uint32_t s1 = 0, s2 = 0;
    Checksum(h, 24, bigEndian, s1, s2);
    if (s1 != BigEndian(h + 24) || s2 != BigEndian(h + 28)) return scan;
    scan.headerValid = true;
    scan.salt1 = BigEndian(h + 16);
    scan.salt2 = BigEndian(h + 20);

    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    // Division drops a partly written last frame: with 4096-byte pages a frame is 4120 bytes, so a
    // 10000-byte file counts 2.
    const size_t frames = (bytes.size() - kHeaderBytes) / frameBytes;
    size_t frame = 0;
    for (; frame < frames; ++frame) {
        const unsigned char* f = h + kHeaderBytes + frame * frameBytes;
        if (BigEndian(f) == 0 || BigEndian(f + 8) != scan.salt1 || BigEndian(f + 12) != scan.salt2)
            break;
        // Seeded from the previous frame's sums, so a frame passes only if all before it did. The
        // salts and the stored sums are left out of the sum.
        std::uint32_t t1 = s1, t2 = s2;
        Checksum(f, 8, bigEndian, t1, t2);
        Checksum(f + kFrameHeaderBytes, pageSize, bigEndian, t1, t2);
        if (t1 != BigEndian(f + 16) || t2 != BigEndian(f + 20)) break;
        s1 = t1;
        s2 = t2;
        ++scan.validFrames;
        // A nonzero word here marks a commit; with commits on frames 2 and 5 of 6 valid ones, this
        // ends at 5.
        if (BigEndian(f + 4) != 0) scan.committedFrames = scan.validFrames;
    }
    // Frames of an older journal may follow after a restart, under other
    // salts; a frame with this journal's salts past the break was damaged.
    for (size_t later = frame; later < frames; ++later) {
        // The search starts at the failing frame itself, and reports that frame even when the
        // matching salts turn up later.
        const unsigned char* f = h + kHeaderBytes + later * frameBytes;
        if (BigEndian(f + 8) == scan.salt1 && BigEndian(f + 12) == scan.salt2) {
            scan.brokenFrame = static_cast<std::uint32_t>(frame + 1);
            break;
        }
    }
    return scan;
}

std::string JournalDamage(const std::string& path,
                          const std::optional<StoreLock::JournalMark>& mark) {
    const JournalScan scan = ScanJournal(path);
    // A missing, unopenable or empty journal has nothing to replay, so it is not damage.
    if (scan.bytes == 0) return {};
    if (!scan.headerValid) return "its header does not read";
    if (scan.brokenFrame != 0)
        return fmt::format("its frame {} does not match its checksum", scan.brokenFrame);
    // Frame counts compare only under equal salts, since a restarted journal counts afresh.
    if (mark && mark->salt1 == scan.salt1 && mark->salt2 == scan.salt2 &&
        mark->frames > scan.committedFrames)
        return fmt::format("it was cut short: it holds {} of the {} frames committed to it",
                           scan.committedFrames, mark->frames);
    return {};
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> JournalSalts(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[kHeaderBytes];
    // A file shorter than the header fails the read and gives no salts.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    const std::uint32_t magic = BigEndian(h);
    if ((magic & ~1u) != kMagic) return std::nullopt;
    return std::pair{BigEndian(h + 16), BigEndian(h + 20)};
}

}  // namespace engine
