// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The 1024-byte header block of a CDX file and of each of its tags: root,
// free list, key length, options, direction and the expression texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/status.h"
#include "xbase/cdx_layout.h"

namespace vux::xbase {

struct CdxHeader {
    uint32_t root = 0;
    uint32_t freeList = 0;  // 0 (or all ones, written by some tools) = none
    uint32_t keyLength = 0;
    uint8_t options = 0;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;  // empty = no FOR condition
    // Set on headers made here: the expression pool is written from the texts.
    // Headers read from a file keep their pool bytes as they are.
    bool freshPool = false;
    // Bytes as read, so that fields we do not interpret survive a rewrite.
    std::array<uint8_t, cdx::kHeaderSize> raw{};

    bool unique() const { return options & cdx::kOptUnique; }
    bool nullable() const { return options & cdx::kOptNullable; }
};

// Parses a header block; checks what a reader relies on (compact format, key
// length, expression offsets inside the pool). Messages name no file.
Result<CdxHeader> ParseCdxHeader(const uint8_t* block);

// A fresh header block as FoxPro lays it out: key expression then FOR
// expression in the pool, each with its NUL.
CdxHeader MakeCdxHeader(uint32_t keyLength, uint8_t options, bool descending,
                        const std::string& keyExpression, const std::string& forExpression);

// Whether the two expression texts fit the pool with their NULs.
bool CdxExpressionsFit(const std::string& keyExpression, const std::string& forExpression);

// Writes the interpreted fields over `raw` and returns the block.
std::array<uint8_t, cdx::kHeaderSize> SerializeCdxHeader(const CdxHeader& header);

}  // namespace vux::xbase
