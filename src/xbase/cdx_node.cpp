/*
 * Converts 512-byte CDX pages to and from CdxNode, checks them while reading, and keeps a running
 * count of a leaf's compressed key bytes so a leaf's encoded size can be asked for without
 * encoding it. Interior pages hold fixed-size entries of key, big-endian record number and child
 * offset. Leaf pages pack each entry's record number, duplicate-prefix length and trailing-filler
 * count into an entrySize-byte little-endian field from byte 24 up, with the remaining key bytes
 * stored from the page end downward. Insert and Erase adjust storedBytes and maxRecno in place
 * where they can; otherwise storedBytes becomes -1 and LeafEncodedBytes recomputes it on its next
 * call.
 */
#include "xbase/cdx_node.h"

#include <algorithm>
#include <string>

namespace vux::xbase {
using namespace cdx;

namespace {

// Counts the shared leading bytes, up to n; callers pass the key length minus the trail, so the
// duplicate prefix never overlaps the filler bytes the trail count already covers.
uint32_t CommonPrefix(const uint8_t* a, const uint8_t* b, uint32_t n) {
    uint32_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

uint32_t MaxRecno(const CdxNode& node) {
    uint32_t m = 0;
    for (uint32_t r : node.recnos) m = std::max(m, r);
    return m;
}

// Entries of a node ascend by key, then record number.
Status CheckOrder(const CdxNode& n) {
    for (size_t i = 1; i < n.count(); ++i) {
        int c = std::memcmp(n.key(i - 1), n.key(i), n.keyLength);
        // Equal keys need strictly rising record numbers, so a repeated (key, recno) pair is
        // reported as corruption too.
        if (c > 0 || (c == 0 && n.recnos[i - 1] >= n.recnos[i])) {
            return Status::Corruption("page " + Hex(n.offset) + ": keys out of order at entry " +
                                      std::to_string(i));
        }
    }
    return Status::Ok();
}

}  // namespace

namespace {

// Stored bytes of entry j of a leaf, given its predecessor.
int64_t Contribution(const CdxNode& n, size_t j) {
    // Example with key length 10: "SMITH     " after "SMALL     " has trail 5 and shares "SM", so
    // it stores 10 - 2 - 5 = 3 bytes.
    const uint32_t kl = n.keyLength;
    uint32_t trail = TrailCount(n.key(j), kl, n.filler);
    uint32_t dup = j == 0 ? 0 : CommonPrefix(n.key(j - 1), n.key(j), kl - trail);
    return kl - dup - trail;
}

}  // namespace

void CdxNode::Insert(size_t i, const uint8_t* k, uint32_t recno, uint32_t child) {
    // Only leaves whose count is known (not -1) are tracked; interior nodes never use storedBytes.
    const bool track = leaf && storedBytes >= 0;
    // The entry now at i gets the new key as its predecessor, so its old share is taken off here
    // and added back at i + 1 below.
    if (track && i < count()) storedBytes -= Contribution(*this, i);
    keys.insert(keys.begin() + static_cast<ptrdiff_t>(i * keyLength), k, k + keyLength);
    recnos.insert(recnos.begin() + static_cast<ptrdiff_t>(i), recno);
    if (!leaf) children.insert(children.begin() + static_cast<ptrdiff_t>(i), child);
    dirty = true;
    if (track) {
        storedBytes += Contribution(*this, i);
        if (i + 1 < count()) storedBytes += Contribution(*this, i + 1);
        // The maximum can only grow on insert; it sets the leaf entry size through
        // ChooseLeafGeometry.
        maxRecno = std::max(maxRecno, recno);
    }
}

void CdxNode::Erase(size_t i) {
    // Erasing the entry that holds maxRecno may lower the maximum, which only a scan can tell, so
    // the count is marked unknown instead.
    const bool track = leaf && storedBytes >= 0 && recnos[i] != maxRecno;
    if (track) {
        storedBytes -= Contribution(*this, i);
        // The follower's share depends on the entry being erased; it is recounted against its new
        // predecessor after the erase.
        if (i + 1 < count()) storedBytes -= Contribution(*this, i + 1);
    } else {
        storedBytes = -1;
    }
    auto at = keys.begin() + static_cast<ptrdiff_t>(i * keyLength);
    keys.erase(at, at + keyLength);
    recnos.erase(recnos.begin() + static_cast<ptrdiff_t>(i));
    if (!leaf) children.erase(children.begin() + static_cast<ptrdiff_t>(i));
    dirty = true;
    if (track && i < count()) storedBytes += Contribution(*this, i);
}

void CdxNode::MoveTail(size_t from, CdxNode& to) {
    // Both nodes lose their counts: the first moved entry loses its predecessor and each side's
    // maximum record number may change.
    storedBytes = to.storedBytes = -1;
    auto kb = keys.begin() + static_cast<ptrdiff_t>(from * keyLength);
    to.keys.insert(to.keys.end(), kb, keys.end());
    keys.erase(kb, keys.end());
    auto rb = recnos.begin() + static_cast<ptrdiff_t>(from);
    to.recnos.insert(to.recnos.end(), rb, recnos.end());
    recnos.erase(rb, recnos.end());
    if (!leaf) {
        auto cb = children.begin() + static_cast<ptrdiff_t>(from);
        to.children.insert(to.children.end(), cb, children.end());
        children.erase(cb, children.end());
    }
    dirty = true;
    to.dirty = true;
}

void CdxNode::SetEntry(size_t i, const uint8_t* k, uint32_t recno) {
    storedBytes = -1;
    std::memcpy(key(i), k, keyLength);
    recnos[i] = recno;
    dirty = true;
}

// Example: key length 10 gives 4 bits each for dup and trail; a maximum recno of 1000 needs 10
// bits, so 18 bits round up to a 3-byte entry and recBits becomes 24 - 8 = 16.
CdxLeafGeometry ChooseLeafGeometry(uint32_t keyLength, uint32_t maxRecno) {
    CdxLeafGeometry g;
    g.dupBits = g.trailBits = BitsFor(keyLength);
    uint32_t need = BitsFor(maxRecno);
    g.entrySize = 1;
    while (8 * g.entrySize < g.dupBits + g.trailBits + need) ++g.entrySize;
    g.recBits = 8 * g.entrySize - g.dupBits - g.trailBits;
    // Keeps the record-bit count within the 32-bit record mask that EncodeCdxNode writes.
    if (g.recBits > 32) g.recBits = 32;  // the record mask field holds 32 bits
    return g;
}

// Recomputes the cached count when it is unknown or was taken with another filler, then sizes the
// leaf as entries times entry size plus stored key bytes, without the 24-byte leaf header.
size_t LeafEncodedBytes(const CdxNode& node, uint8_t filler) {
    if (node.storedBytes < 0 || node.filler != filler) {
        const_cast<CdxNode&>(node).filler = filler;
        int64_t stored = 0;
        uint32_t maxRecno = 0;
        for (size_t j = 0; j < node.count(); ++j) {
            stored += Contribution(node, j);
            maxRecno = std::max(maxRecno, node.recnos[j]);
        }
        node.storedBytes = stored;
        node.maxRecno = maxRecno;
    }
    return node.count() * ChooseLeafGeometry(node.keyLength, node.maxRecno).entrySize +
           static_cast<size_t>(node.storedBytes);
}

// Sizes entries [from, to) as if they formed a leaf of their own: the first entry has no
// predecessor and the geometry comes from the range's own maximum record number; the node's cached
// count is left untouched.
size_t LeafEncodedBytes(const CdxNode& node, uint8_t filler, size_t from, size_t to) {
    const uint32_t kl = node.keyLength;
    uint32_t maxRecno = 0;
    for (size_t i = from; i < to; ++i) maxRecno = std::max(maxRecno, node.recnos[i]);
    CdxLeafGeometry g = ChooseLeafGeometry(kl, maxRecno);
    size_t total = (to - from) * g.entrySize;
    for (size_t i = from; i < to; ++i) {
        uint32_t trail = TrailCount(node.key(i), kl, filler);
        uint32_t dup = i == from ? 0 : CommonPrefix(node.key(i - 1), node.key(i), kl - trail);
        total += kl - dup - trail;
    }
    return total;
}

Status DecodeCdxNode(const uint8_t* page, uint32_t offset, uint32_t keyLength, uint8_t filler,
                     CdxNode* out) {
    CdxNode& n = *out;
    // Every field starts afresh, but the buffers keep their room: a reader
    // that decodes page after page into one node allocates once.
    std::vector<uint8_t> keys = std::move(n.keys);
    std::vector<uint32_t> recnos = std::move(n.recnos);
    std::vector<uint32_t> children = std::move(n.children);
    n = CdxNode();
    n.keys = std::move(keys);
    n.recnos = std::move(recnos);
    n.children = std::move(children);
    n.keys.clear();
    n.recnos.clear();
    n.children.clear();
    n.offset = offset;
    n.keyLength = keyLength;
    uint16_t attributes = Le16(page + kNodeAttributes);
    uint32_t count = Le16(page + kNodeCount);
    n.root = (attributes & kAttrRoot) != 0;
    n.leaf = (attributes & kAttrLeaf) != 0;
    n.left = Le32(page + kNodeLeft);
    n.right = Le32(page + kNodeRight);
    auto bad = [&](const std::string& what) {
        return Status::Corruption("page " + Hex(offset) + ": " + what);
    };
    // Any value above 7 has a bit besides root, leaf and the tag-root-leaf mark.
    if (attributes > 7) return bad("unknown node attributes " + std::to_string(attributes));
    for (uint32_t link : {n.left, n.right}) {
        if (link != kNoPage && link % kPageSize != 0) return bad("sibling pointer " + Hex(link));
    }

    if (!n.leaf) {
        // Each interior entry takes key length plus 8 bytes; with a 10-byte key that is 18, so at
        // most 27 entries fit in the 500-byte area.
        if (count * (keyLength + 8) > kInteriorArea) {
            return bad("too many entries (" + std::to_string(count) + ")");
        }
        n.keys.resize(size_t(count) * keyLength);
        n.recnos.resize(count);
        n.children.resize(count);
        const uint8_t* p = page + kInteriorEntries;
        for (uint32_t i = 0; i < count; ++i, p += keyLength + 8) {
            std::memcpy(n.key(i), p, keyLength);
            n.recnos[i] = Be32(p + keyLength);
            n.children[i] = Be32(p + keyLength + 4);
            // A child must be a nonzero page-aligned offset; zero is refused as well.
            if (n.children[i] % kPageSize != 0 || n.children[i] == 0) {
                return bad("child pointer " + Hex(n.children[i]));
            }
        }
        return CheckOrder(n);
    }

    const uint32_t recBits = page[kLeafRecBits];
    const uint32_t dupBits = page[kLeafDupBits];
    const uint32_t trailBits = page[kLeafTrailBits];
    const uint32_t size = page[kLeafEntrySize];
    if (size < 1 || size > 8) return bad("leaf entry size " + std::to_string(size));
    // These bounds keep every shift below 64 and the three fields inside the entry's bytes.
    if (recBits > 32 || dupBits > 16 || trailBits > 16 ||
        recBits + dupBits + trailBits > 8 * size) {
        return bad("leaf bit sizes do not fit the entry size");
    }
    if (size_t(count) * size > kLeafArea)
        return bad("too many entries (" + std::to_string(count) + ")");
    const uint64_t recMask = recBits == 64 ? ~0ull : ((1ull << recBits) - 1);
    const uint64_t dupMask = (1ull << dupBits) - 1;
    const uint64_t trailMask = (1ull << trailBits) - 1;
    n.keys.resize(size_t(count) * keyLength);
    n.recnos.resize(count);
    // Key bytes are read from the page end downward while entries grow upward from byte 24; the
    // check below stops the two regions from crossing.
    size_t keyEnd = kPageSize;
    const size_t entriesEnd = kLeafEntries + size_t(count) * size;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = page + kLeafEntries + size_t(i) * size;
        uint64_t v = 0;
        for (uint32_t b = 0; b < size; ++b) v |= uint64_t(e[b]) << (8 * b);
        uint32_t recno = static_cast<uint32_t>(v & recMask);
        uint32_t dup = static_cast<uint32_t>((v >> recBits) & dupMask);
        uint32_t trail = static_cast<uint32_t>((v >> (recBits + dupBits)) & trailMask);
        if (dup + trail > keyLength)
            return bad("entry " + std::to_string(i) + " is longer than the key");
        // The first entry has no earlier key to copy a prefix from.
        if (i == 0 && dup != 0) return bad("first entry refers to a previous key");
        uint32_t stored = keyLength - dup - trail;
        if (keyEnd < entriesEnd + stored) return bad("key bytes overlap the entries");
        keyEnd -= stored;
        uint8_t* k = n.key(i);
        // The duplicate prefix is copied from the key just rebuilt, so entries must be decoded in
        // order.
        if (dup) std::memcpy(k, n.key(i - 1), dup);
        std::memcpy(k + dup, page + keyEnd, stored);
        std::memset(k + dup + stored, filler, trail);
        n.recnos[i] = recno;
    }
    return CheckOrder(n);
}

void EncodeCdxNode(const CdxNode& n, uint8_t filler, bool tagRootMark, uint8_t* page) {
    // Zeroing first leaves every unwritten byte, including unused entry and key space, as zero.
    std::memset(page, 0, kPageSize);
    uint16_t attributes = (n.root ? kAttrRoot : 0) | (n.leaf ? kAttrLeaf : 0);
    // The tag-root mark is set only on a leaf that is also the root, and only when the caller asks
    // for it.
    if (n.leaf && n.root && tagRootMark) attributes |= kAttrTagRootLeaf;
    PutLe16(page + kNodeAttributes, attributes);
    PutLe16(page + kNodeCount, static_cast<uint16_t>(n.count()));
    PutLe32(page + kNodeLeft, n.left);
    PutLe32(page + kNodeRight, n.right);
    const uint32_t kl = n.keyLength;
    if (!n.leaf) {
        uint8_t* p = page + kInteriorEntries;
        for (size_t i = 0; i < n.count(); ++i, p += kl + 8) {
            std::memcpy(p, n.key(i), kl);
            PutBe32(p + kl, n.recnos[i]);
            PutBe32(p + kl + 4, n.children[i]);
        }
        return;
    }
    CdxLeafGeometry g = ChooseLeafGeometry(kl, MaxRecno(n));
    // The masks are written for other readers; DecodeCdxNode itself works from the bit counts
    // alone.
    PutLe32(page + kLeafRecMask, g.recBits >= 32 ? 0xFFFFFFFFu : ((1u << g.recBits) - 1));
    page[kLeafDupMask] = static_cast<uint8_t>((1u << g.dupBits) - 1);
    page[kLeafTrailMask] = static_cast<uint8_t>((1u << g.trailBits) - 1);
    page[kLeafRecBits] = static_cast<uint8_t>(g.recBits);
    page[kLeafDupBits] = static_cast<uint8_t>(g.dupBits);
    page[kLeafTrailBits] = static_cast<uint8_t>(g.trailBits);
    page[kLeafEntrySize] = static_cast<uint8_t>(g.entrySize);
    size_t keyEnd = kPageSize;
    size_t used = n.count() * g.entrySize;
    for (size_t i = 0; i < n.count(); ++i) {
        uint32_t trail = TrailCount(n.key(i), kl, filler);
        uint32_t dup = i == 0 ? 0 : CommonPrefix(n.key(i - 1), n.key(i), kl - trail);
        uint32_t stored = kl - dup - trail;
        // Nothing here checks that key bytes stay above the entries, so the node must already fit
        // the 488-byte area.
        keyEnd -= stored;
        std::memcpy(page + keyEnd, n.key(i) + dup, stored);
        used += stored;
        // Example with recBits 16 and dupBits 4: recno 1000, dup 2 and trail 5 pack to 1000 | 2 <<
        // 16 | 5 << 20, written low byte first.
        uint64_t v = uint64_t(n.recnos[i]) | (uint64_t(dup) << g.recBits) |
                     (uint64_t(trail) << (g.recBits + g.dupBits));
        uint8_t* e = page + kLeafEntries + i * g.entrySize;
        for (uint32_t b = 0; b < g.entrySize; ++b) e[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    // The free-space field counts what is left of the 488-byte area after entries and key bytes.
    PutLe16(page + kLeafFree, static_cast<uint16_t>(kLeafArea - used));
}

}  // namespace vux::xbase
