// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// One tag of a compound index: its header (expressions, options) and its
// B-tree of (key, record number) entries, changed in place. Keys are raw
// bytes of exactly keyLength(); encode values with index_key.h.
//
// The tree: leaves hold the entries in ascending (key, recno) order and are
// chained by sibling pointers on every level; each interior entry carries the
// greatest (key, recno) of its child. Descending tags are stored ascending and
// only walked backwards (CdxCursor).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/cdx_node.h"
#include "xbase/cdx_tag_header.h"
#include "xbase/index_key.h"

namespace vux::xbase {

class CdxFile;

// Keys for BulkLoad, in any order.
struct CdxKeyBatch {
    explicit CdxKeyBatch(uint32_t keyLength = 0) : keyLength(keyLength) {}
    uint32_t keyLength;
    std::vector<uint8_t> keys;
    std::vector<uint32_t> recnos;

    size_t size() const { return recnos.size(); }
    // `key` is cut or padded with `filler` to keyLength.
    void Add(std::string_view key, uint32_t recno, uint8_t filler = ' ');
};

// Indexes into `batch` in (key, recno) order, as BulkLoad stores them.
std::vector<uint32_t> SortedKeyOrder(const CdxKeyBatch& batch);

class CdxTag {
  public:
    CdxTag(CdxFile& file, std::string name, uint32_t headerOffset, CdxHeader header);

    const std::string& name() const { return name_; }
    uint32_t headerOffset() const { return headerOffset_; }
    uint32_t keyLength() const { return header_.keyLength; }
    const std::string& keyExpression() const { return header_.keyExpression; }
    const std::string& forExpression() const { return header_.forExpression; }
    uint8_t options() const { return header_.options; }
    uint32_t rootPage() const { return header_.root; }
    bool unique() const { return header_.unique(); }
    bool descending() const { return header_.descending; }
    bool nullable() const { return header_.nullable(); }
    bool candidate() const { return header_.options & cdx::kOptCandidate; }
    IndexKeyType keyType() const { return keyType_; }
    uint8_t filler() const { return KeyFiller(keyType_); }
    // The key type decides the trailing pad of compressed leaves; a reader
    // that knows it from the key expression sets it before walking.
    Status SetKeyType(IndexKeyType type);
    CdxFile& file() { return file_; }
    // "<file>: tag <NAME>", the start of every message about this tag.
    std::string Where() const;

    // Adds an entry. A unique tag keeps only the lowest record number of each
    // key. Adding an entry that is already there changes nothing.
    Status Insert(std::string_view key, uint32_t recno);
    // Removes an entry; NotFound when it is not there.
    Status Remove(std::string_view key, uint32_t recno);
    // Replaces the whole content by `batch` (sorted here), building full
    // leaves bottom-up; the old pages go to the free list.
    Status BulkLoad(CdxKeyBatch batch);

    struct Stats {
        uint64_t keys = 0;
        uint64_t leaves = 0;
        uint64_t interiors = 0;
        uint32_t depth = 0;
    };
    // Checks the whole tree: page pointers, order, separators, sibling chains,
    // equal leaf depth, no page reached twice. `entry`, when given, sees
    // every leaf entry once, in stored (ascending) order; its error ends the
    // check and is returned as it is.
    using EntryCheck = std::function<Status(const uint8_t* key, uint32_t recno)>;
    Result<Stats> Verify(const EntryCheck& entry = nullptr);

    // Changes with every insert and remove; cursors re-find their place when
    // it moved.
    uint64_t version() const { return version_; }

  private:
    friend class CdxFile;
    friend class CdxCursor;

    // Insert and Remove need a writable file and a key of the tag's length.
    Status CheckChange(std::string_view key) const;

    struct Step {
        CdxNodeRef node;
        size_t index;  // interior: entry followed; leaf: lower bound position
    };
    // Path from the root to the leaf where (key, recno) is or would be.
    Status Descend(const uint8_t* key, uint32_t recno, std::vector<Step>* path);
    // Leftmost or rightmost leaf.
    Status EdgeLeaf(bool rightmost, CdxNodeRef* leaf);
    // The first entry not below (key, recno): its leaf and position, or a
    // null leaf when every entry is below.
    Status Locate(const uint8_t* key, uint32_t recno, CdxNodeRef* leaf, size_t* pos);
    // The next (or previous) leaf along the sibling chain that has entries,
    // or null at the end; checks that the keys keep their order so a damaged
    // chain cannot loop.
    Status Neighbour(const CdxNode& from, bool right, CdxNodeRef* out);
    Result<CdxNodeRef> Load(uint32_t offset);
    // CdxFile::PeekNode, with messages naming the tag.
    Result<CdxNodeRef> Peek(uint32_t offset, const CdxNodeRef& scratch);
    // A page met `depth` levels below the root on the way down: too deep
    // means a cycle, an interior page must have entries.
    Result<CdxNodeRef> LoadLevel(uint32_t offset, uint32_t depth);
    Status Corrupt(const std::string& what) const;
    Status Annotate(const Status& s) const;

    Status AfterGrow(std::vector<Step>& path, bool appendHint);
    Status AfterShrink(std::vector<Step>& path);
    Status SyncParents(std::vector<Step>& path, size_t level);
    Status SplitNode(CdxNode& node, bool appendHint, CdxNodeRef* right);
    Status TryMerge(std::vector<Step>& path, size_t level, bool* merged);
    Status Unlink(CdxNode& node);
    size_t LowerBound(const CdxNode& node, const uint8_t* key, uint32_t recno) const;
    Status CollectPages(std::vector<uint32_t>* pages);
    struct VerifyState {
        std::vector<uint8_t> seen;  // per page
        std::vector<std::vector<uint32_t>> levels;
        std::vector<uint8_t> lastKey;  // last entry of the leaves so far
        uint32_t lastRecno = 0;
        Stats stats;
        const EntryCheck* entry = nullptr;
        std::vector<CdxNodeRef> scratch;  // a node to decode into per level
    };
    Status VerifyNode(uint32_t offset, uint32_t depth, VerifyState& state, CdxNodeRef* out);

    CdxFile& file_;
    std::string name_;
    uint32_t headerOffset_;
    CdxHeader header_;
    bool headerDirty_ = false;
    bool isDirectory_ = false;
    IndexKeyType keyType_ = IndexKeyType::Character;
    uint64_t version_ = 0;
};

// Compares (key, recno) pairs the way the tree orders them.
int CompareCdxEntry(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb, uint32_t n);

}  // namespace vux::xbase
