// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Byte layout of FoxPro compound index files (.CDX): page size, header
// offsets, option bits and the endian helpers the readers and writers share.
// The format is written up in docs/formats/cdx.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vux::xbase::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;     // a header block is two pages: fields + expression pool
constexpr uint32_t kNoPage = 0xFFFFFFFFu;  // sibling "none" in node headers

// Header block (file header and every tag header).
constexpr size_t kHdrRoot = 0;
constexpr size_t kHdrFreeList = 4;
constexpr size_t kHdrChangeCount = 8;
constexpr size_t kHdrKeyLength = 12;
constexpr size_t kHdrOptions = 14;
constexpr size_t kHdrSignature = 15;
// File header only: "VXNS" while the index holds changes not yet stored
// (reserved bytes other tools write as zero and ignore).
constexpr size_t kHdrUnstoredMark = 16;
inline constexpr char kUnstoredMark[4] = {'V', 'X', 'N', 'S'};
constexpr size_t kHdrDescending = 502;
constexpr size_t kHdrForOffset = 504;
constexpr size_t kHdrForLength = 506;
constexpr size_t kHdrKeyOffset = 508;
constexpr size_t kHdrKeyExprLength = 510;
constexpr size_t kHdrPool = 512;
constexpr size_t kPoolSize = 512;

// Option bits (header byte 14).
constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptNullable = 0x02;  // keys carry a leading NULL-indicator byte
constexpr uint8_t kOptCandidate = 0x04;
constexpr uint8_t kOptHasFor = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptFileHeader = 0x80;

// Node header, common to interior and leaf pages.
constexpr size_t kNodeAttributes = 0;
constexpr size_t kNodeCount = 2;
constexpr size_t kNodeLeft = 4;
constexpr size_t kNodeRight = 8;
constexpr uint16_t kAttrRoot = 0x01;
constexpr uint16_t kAttrLeaf = 0x02;
// FoxPro sets this on the root leaf of a tag (not of the tag directory);
// readers ignore it.
constexpr uint16_t kAttrTagRootLeaf = 0x04;

// Interior node: entries of key + recno (BE) + child (BE) from byte 12.
constexpr size_t kInteriorEntries = 12;
constexpr size_t kInteriorArea = 500;

// Leaf node.
constexpr size_t kLeafFree = 12;
constexpr size_t kLeafRecMask = 14;
constexpr size_t kLeafDupMask = 18;
constexpr size_t kLeafTrailMask = 19;
constexpr size_t kLeafRecBits = 20;
constexpr size_t kLeafDupBits = 21;
constexpr size_t kLeafTrailBits = 22;
constexpr size_t kLeafEntrySize = 23;
constexpr size_t kLeafEntries = 24;
constexpr size_t kLeafArea = 488;

constexpr uint32_t kMaxKeyLength = 240;
constexpr uint32_t kDirectoryKeyLength = 10;

inline uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// Bits needed to hold `value` (at least 1).
inline uint32_t BitsFor(uint64_t value) {
    uint32_t bits = 1;
    while (bits < 64 && (value >> bits) != 0) ++bits;
    return bits;
}

// Trailing filler bytes of a key (blanks for character keys, zeros for the
// others): what a compact leaf leaves out.
inline uint32_t TrailCount(const uint8_t* key, uint32_t keyLength, uint8_t filler) {
    uint32_t trail = 0;
    while (trail < keyLength && key[keyLength - 1 - trail] == filler) ++trail;
    return trail;
}

// A page offset as errors name it: "0x1A00".
inline std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

}  // namespace vux::xbase::cdx
