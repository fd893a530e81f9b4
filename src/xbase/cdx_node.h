// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// One page of a tag's B-tree decoded into full keys, and the codec between
// that form and the page bytes (interior pages with whole keys, compact
// leaves with bit-packed entries and dup/trail compression; docs/formats/cdx.md).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/status.h"
#include "xbase/cdx_layout.h"

namespace vux::xbase {

struct CdxNode {
    uint32_t offset = 0;
    bool leaf = true;
    bool root = false;
    uint32_t left = cdx::kNoPage;
    uint32_t right = cdx::kNoPage;
    uint32_t keyLength = 0;
    std::vector<uint8_t> keys;       // count() keys of keyLength bytes, back to back
    std::vector<uint32_t> recnos;    // record number of each key (tag header offset in a directory)
    std::vector<uint32_t> children;  // interior nodes: child page of each entry
    bool dirty = false;
    // Leaves: the sum of stored key bytes for `filler` and the largest
    // record number, kept up to date by Insert and Erase so that the fit
    // test is O(1); -1 = not known (recomputed on demand).
    mutable int64_t storedBytes = -1;
    mutable uint32_t maxRecno = 0;
    uint8_t filler = ' ';

    size_t count() const { return recnos.size(); }
    const uint8_t* key(size_t i) const { return keys.data() + i * keyLength; }
    uint8_t* key(size_t i) { return keys.data() + i * keyLength; }
    const uint8_t* lastKey() const { return key(count() - 1); }

    void Insert(size_t i, const uint8_t* k, uint32_t recno, uint32_t child = 0);
    void Erase(size_t i);
    // Moves entries [from, count()) to the end of `to`.
    void MoveTail(size_t from, CdxNode& to);
    // Replaces entry i's key and record number (interior separators).
    void SetEntry(size_t i, const uint8_t* k, uint32_t recno);
};

using CdxNodeRef = std::shared_ptr<CdxNode>;

// Bit layout of a leaf's entries.
struct CdxLeafGeometry {
    uint32_t entrySize = 0;
    uint32_t recBits = 0;
    uint32_t dupBits = 0;
    uint32_t trailBits = 0;
};

// The layout FoxPro picks: dup and trail counts in the bits that hold the key
// length, the smallest entry that still holds `maxRecno`.
CdxLeafGeometry ChooseLeafGeometry(uint32_t keyLength, uint32_t maxRecno);

// Bytes a leaf needs in its 488-byte area when encoded with `filler` as the
// trailing pad (entries plus stored key bytes).
size_t LeafEncodedBytes(const CdxNode& node, uint8_t filler);
// The same for entries [from, to) as if they formed a leaf of their own.
size_t LeafEncodedBytes(const CdxNode& node, uint8_t filler, size_t from, size_t to);
inline bool LeafFits(const CdxNode& node, uint8_t filler) {
    return LeafEncodedBytes(node, filler) <= cdx::kLeafArea;
}
inline size_t InteriorCapacity(uint32_t keyLength) {
    return cdx::kInteriorArea / (keyLength + 8);
}

// Decodes one page. Errors are Corruption with a message naming the page but
// not the file or tag (the caller adds those).
Status DecodeCdxNode(const uint8_t* page, uint32_t offset, uint32_t keyLength, uint8_t filler,
                     CdxNode* out);
// Encodes a node into a zeroed 512-byte page. The node must fit.
// `tagRootMark` adds the attribute bit FoxPro sets on a tag's root leaf.
void EncodeCdxNode(const CdxNode& node, uint8_t filler, bool tagRootMark, uint8_t* page);

}  // namespace vux::xbase
