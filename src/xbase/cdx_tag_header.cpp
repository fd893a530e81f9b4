/*
 * Converts a tag's header block between its on-disk bytes and CdxHeader. ParseCdxHeader copies the
 * whole block into raw, reads the fields it interprets and rejects values a reader cannot use.
 * MakeCdxHeader builds a header from expression texts and marks its pool as fresh.
 * SerializeCdxHeader writes the interpreted fields over a copy of raw, so bytes nothing here reads
 * survive a parse and rewrite, and it lays out the expression pool only for fresh headers.
 */
#include "xbase/cdx_tag_header.h"

#include <cstring>

namespace vux::xbase {
using namespace cdx;

namespace {

// Expression text from the pool, trailing blanks and NULs removed.
std::string PoolText(const uint8_t* pool, size_t offset, size_t length) {
    // The text is cut at its first NUL and then loses trailing blanks: a pool slice "NAME  "
    // followed by two NULs, length 8, gives "NAME".
    std::string text(reinterpret_cast<const char*>(pool + offset), length);
    auto nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

Result<CdxHeader> ParseCdxHeader(const uint8_t* block) {
    CdxHeader h;
    std::memcpy(h.raw.data(), block, kHeaderSize);
    h.root = Le32(block + kHdrRoot);
    h.freeList = Le32(block + kHdrFreeList);
    if (h.freeList == kNoPage) h.freeList = 0;
    h.keyLength = Le16(block + kHdrKeyLength);
    h.options = block[kHdrOptions];
    // Only the exact value 1 means descending; any other value reads as ascending.
    h.descending = Le16(block + kHdrDescending) == 1;
    if (!(h.options & kOptCompact))
        return Status::NotSupported("not a compact index (options byte)");
    if (h.keyLength == 0 || h.keyLength > kMaxKeyLength) {
        return Status::Corruption("key length " + std::to_string(h.keyLength));
    }
    // A root of 0 or one not on a page boundary cannot be a page of the tree.
    if (h.root == 0 || h.root % kPageSize != 0) {
        return Status::Corruption("root pointer " + std::to_string(h.root));
    }
    size_t forOffset = Le16(block + kHdrForOffset), forLength = Le16(block + kHdrForLength);
    size_t keyOffset = Le16(block + kHdrKeyOffset), keyLength = Le16(block + kHdrKeyExprLength);
    // The offsets and lengths are 16-bit values held in size_t, so the sums cannot wrap before
    // they are compared with the pool size.
    if (keyOffset + keyLength > kPoolSize || forOffset + forLength > kPoolSize) {
        return Status::Corruption("expression text outside the header");
    }
    const uint8_t* pool = block + kHdrPool;
    h.keyExpression = PoolText(pool, keyOffset, keyLength);
    // A length of 0 or 1 holds at most the NUL, so forExpression stays empty, meaning no FOR
    // condition; SerializeCdxHeader writes an empty FOR text as length 1, which reads back the
    // same way.
    if (forLength > 1) h.forExpression = PoolText(pool, forOffset, forLength);
    return h;
}

CdxHeader MakeCdxHeader(uint32_t keyLength, uint8_t options, bool descending,
                        const std::string& keyExpression, const std::string& forExpression) {
    CdxHeader h;
    h.keyLength = keyLength;
    h.options = options;
    h.descending = descending;
    h.keyExpression = keyExpression;
    h.forExpression = forExpression;
    h.raw[kHdrSignature] = 1;
    // Makes SerializeCdxHeader lay out the pool from keyExpression and forExpression, since raw
    // holds no pool bytes yet.
    h.freshPool = true;
    return h;
}

bool CdxExpressionsFit(const std::string& keyExpression, const std::string& forExpression) {
    // The 2 counts the NUL after each of the two texts.
    return keyExpression.size() + forExpression.size() + 2 <= kPoolSize;
}

std::array<uint8_t, kHeaderSize> SerializeCdxHeader(const CdxHeader& h) {
    std::array<uint8_t, kHeaderSize> b = h.raw;
    uint8_t* p = b.data();
    PutLe32(p + kHdrRoot, h.root);
    PutLe32(p + kHdrFreeList, h.freeList);
    PutLe16(p + kHdrKeyLength, static_cast<uint16_t>(h.keyLength));
    p[kHdrOptions] = h.options;
    PutLe16(p + kHdrDescending, h.descending ? 1 : 0);
    // A header read from a file keeps its pool and its four offset and length fields exactly as
    // they were read.
    if (!h.freshPool) return b;
    // Pool: key expression NUL, FOR expression NUL. Texts longer than the pool
    // are refused when a tag is defined (CdxExpressionsFit), so the clamps
    // below never cut.
    std::memset(p + kHdrPool, 0, kPoolSize);
    // Example: key "UPPER(NAME)" (11 bytes) and an empty FOR text give key offset 0, key length 12
    // and FOR offset 12, FOR length 1, each length counting its NUL.
    size_t keyLen = std::min(h.keyExpression.size(), kPoolSize - 2);
    size_t forLen = std::min(h.forExpression.size(), kPoolSize - keyLen - 2);
    std::memcpy(p + kHdrPool, h.keyExpression.data(), keyLen);
    std::memcpy(p + kHdrPool + keyLen + 1, h.forExpression.data(), forLen);
    PutLe16(p + kHdrKeyOffset, 0);
    PutLe16(p + kHdrKeyExprLength, static_cast<uint16_t>(keyLen + 1));
    PutLe16(p + kHdrForOffset, static_cast<uint16_t>(keyLen + 1));
    PutLe16(p + kHdrForLength, static_cast<uint16_t>(forLen + 1));
    return b;
}

}  // namespace vux::xbase
