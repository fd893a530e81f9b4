/*
 * Opens, creates and writes a compound index made of a file header and fixed-size pages. Opening
 * reads the file header, then walks the tag directory (itself a tag whose keys are tag names and
 * whose record numbers are header offsets) to build one CdxTag per entry. Tags read and write
 * their pages through LoadNode, NewNode and FreeNode, which share one cache bounded by count and
 * bytes and evicted from the least recently used end. Freed pages go to an in-memory free list
 * written back as a chain through the pages. WriteOut stores dirty pages, then the free list, then
 * the headers; Flush adds a sync and clears the "not stored" mark that MarkChanging sets before a
 * change.
 */
#include "xbase/cdx_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace vux::xbase {
using namespace cdx;

namespace {

// Trailing blanks and NULs of a padded name are dropped and letters uppercased, so "abc  " and
// "ABC" name the same tag.
std::string UpperTrimmed(std::string_view name) {
    std::string s(name);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Status CheckDefinition(const CdxTagDefinition& d) {
    std::string name = UpperTrimmed(d.name);
    // The name is checked after trimming and uppercasing, so trailing blanks do not count toward
    // the 10 characters.
    if (name.empty() || name.size() > 10)
        return Status::InvalidArgument("tag name '" + d.name + "' must have 1 to 10 characters");
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return Status::InvalidArgument("tag name '" + d.name +
                                           "' may hold letters, digits and '_' only");
        }
    }
    if (d.keyLength == 0 || d.keyLength > kMaxKeyLength) {
        return Status::InvalidArgument("tag " + name + ": key length " +
                                       std::to_string(d.keyLength) + " is not in 1..240");
    }
    if (d.keyExpression.empty())
        return Status::InvalidArgument("tag " + name + ": no key expression");
    if (!CdxExpressionsFit(d.keyExpression, d.forExpression)) {
        return Status::InvalidArgument("tag " + name +
                                       ": expressions are too long for the tag header");
    }
    return Status::Ok();
}

}  // namespace

CdxFile::CdxFile(std::unique_ptr<CdxPageStore> store, bool writable)
    : store_(std::move(store)), writable_(writable), end_(store_->Size()) {}

CdxFile::~CdxFile() {
    // An error of this last flush is lost; Close returns it.
    if (writable_) (void)Flush();
}

Result<std::unique_ptr<CdxFile>> CdxFile::Open(const std::filesystem::path& path, bool writable) {
    auto store = OpenCdxFileStore(path, writable);
    if (!store.ok()) return store.status();
    return OpenStore(std::move(*store), writable);
}

Result<std::unique_ptr<CdxFile>> CdxFile::OpenStore(std::unique_ptr<CdxPageStore> store,
                                                    bool writable) {
    std::unique_ptr<CdxFile> file(new CdxFile(std::move(store), writable));
    const std::string& name = file->name();
    uint64_t size = file->store_->Size();
    if (size < kHeaderSize + kPageSize) {
        return Status::Corruption(name + ": too short for a compound index (" +
                                  std::to_string(size) + " bytes)");
    }
    // The same bound AllocatePages keeps, so every offset fits in 32 bits.
    if (size > 0xFFFFFE00u) return Status::NotSupported(name + ": larger than 4 GiB");
    uint8_t block[kHeaderSize];
    Status s = file->store_->Read(0, block, kHeaderSize);
    if (!s.ok()) return s;
    auto header = ParseCdxHeader(block);
    if (!header.ok()) return header.status().WithContext(name + ": file header");
    const bool marked = std::memcmp(header->raw.data() + kHdrUnstoredMark, kUnstoredMark, 4) == 0;
    // A file marked "not stored" may end in half a page (a write cut short
    // by a crash or a full disk): it is only read for its tag definitions,
    // to be rebuilt.
    if (size % kPageSize != 0 && !marked) {
        return Status::Corruption(name + ": size " + std::to_string(size) +
                                  " is not a multiple of 512 (cut short?)");
    }
    if (!(header->options & kOptCompound)) {
        return Status::NotSupported(name + ": a single-index file, not a compound index");
    }
    // The file header describes the directory, whose keys are tag names of a fixed length.
    if (header->keyLength != kDirectoryKeyLength) {
        return Status::Corruption(name + ": file header: key length " +
                                  std::to_string(header->keyLength));
    }
    file->header_ = *header;
    file->markedAtOpen_ = file->marked_ = marked;
    // The directory tag is built from the file header itself, at offset 0.
    file->directory_ = std::make_unique<CdxTag>(*file, "", 0, *header);
    file->directory_->isDirectory_ = true;
    s = file->LoadDirectory();
    if (!s.ok()) return s;
    // The free list is only needed to allocate pages, so a read-only file skips it.
    if (writable) {
        s = file->LoadFreeList();
        if (!s.ok()) return s;
    }
    return file;
}

Status CdxFile::LoadDirectory() {
    CdxTag& dir = *directory_;
    CdxNodeRef leaf;
    Status s = dir.EdgeLeaf(false, &leaf);
    if (!s.ok()) return s;
    std::set<uint32_t> offsets;
    // One empty leading leaf is stepped over, the same way the cursor does.
    if (leaf && leaf->count() == 0) {
        CdxNodeRef next;
        s = dir.Neighbour(*leaf, true, &next);
        if (!s.ok()) return s;
        leaf = next;
    }
    while (leaf) {
        for (size_t i = 0; i < leaf->count(); ++i) {
            std::string tagName = UpperTrimmed(
                std::string_view(reinterpret_cast<const char*>(leaf->key(i)), kDirectoryKeyLength));
            uint32_t offset = leaf->recnos[i];
            std::string where = name() + ": tag " + tagName;
            // A tag header must be page-aligned, past the file header and wholly inside the file.
            if (offset % kPageSize != 0 || offset < kHeaderSize ||
                uint64_t(offset) + kHeaderSize > store_->Size()) {
                return Status::Corruption(where + ": header pointer " + Hex(offset) +
                                          " outside the file");
            }
            // Two directory entries pointing at one header would make two tags write the same
            // block.
            if (!offsets.insert(offset).second)
                return Status::Corruption(where + ": header shared with another tag");
            uint8_t block[kHeaderSize];
            s = store_->Read(offset, block, kHeaderSize);
            if (!s.ok()) return s.WithContext(where);
            auto header = ParseCdxHeader(block);
            if (!header.ok()) return header.status().WithContext(where);
            if (uint64_t(header->root) + kPageSize > store_->Size()) {
                return Status::Corruption(where + ": root pointer " + Hex(header->root) +
                                          " outside the file");
            }
            tags_.push_back(std::make_unique<CdxTag>(*this, tagName, offset, *header));
        }
        CdxNodeRef next;
        s = dir.Neighbour(*leaf, true, &next);
        if (!s.ok()) return s;
        leaf = next;
    }
    // Sorting by header offset puts tags_ in file layout order rather than directory (name) order;
    // Definitions follows this order.
    std::sort(tags_.begin(), tags_.end(),
              [](const auto& a, const auto& b) { return a->headerOffset() < b->headerOffset(); });
    return Status::Ok();
}

Status CdxFile::LoadFreeList() {
    // The list is only trusted when it is sane; otherwise its pages are left
    // alone (lost to reuse, never handed out twice).
    std::set<uint32_t> seen;
    uint32_t next = header_.freeList;
    // Both 0 and kNoPage end the chain.
    while (next != 0 && next != kNoPage) {
        if (next % kPageSize != 0 || next < kHeaderSize ||
            uint64_t(next) + kPageSize > store_->Size() || !seen.insert(next).second ||
            seen.size() > pageCount()) {
            freePages_.clear();
            header_.freeList = 0;
            // Marking the header dirty makes the next write record the empty list on disk.
            headerDirty_ = true;
            return Status::Ok();
        }
        freePages_.push_back(next);
        uint8_t link[4];
        Status s = store_->Read(next, link, 4);
        if (!s.ok()) return s.WithContext(name());
        // Each free page holds the offset of the next in its first four bytes, little-endian.
        next = Le32(link);
    }
    std::reverse(freePages_.begin(), freePages_.end());  // pop_back hands out the list head first
    return Status::Ok();
}

CdxTag* CdxFile::FindTag(std::string_view tagName) {
    // Lookup is case-insensitive and ignores trailing blanks, through the same trimming as the
    // stored names.
    std::string want = UpperTrimmed(tagName);
    for (auto& t : tags_) {
        if (t->name() == want) return t.get();
    }
    return nullptr;
}

std::vector<CdxTagDefinition> CdxFile::Definitions() const {
    std::vector<CdxTagDefinition> defs;
    for (const auto& t : tags_) {
        CdxTagDefinition d;
        d.name = t->name();
        d.keyExpression = t->keyExpression();
        d.forExpression = t->forExpression();
        d.keyLength = t->keyLength();
        d.keyType = t->keyType();
        d.unique = t->unique();
        d.descending = t->descending();
        d.nullable = t->nullable();
        d.candidate = t->candidate();
        defs.push_back(d);
    }
    return defs;
}

Result<std::unique_ptr<CdxFile>> CdxFile::Create(const std::filesystem::path& path,
                                                 const std::vector<CdxTagDefinition>& tags) {
    for (const auto& d : tags) {
        // Every definition is checked before the store is opened, so a bad one fails before
        // anything is done to the path.
        Status s = CheckDefinition(d);
        if (!s.ok()) return s.WithContext(path.string());
    }
    auto store = OpenCdxFileStore(path, true, true);
    if (!store.ok()) return store.status();
    return CreateInStore(std::move(*store), tags);
}

Result<std::unique_ptr<CdxFile>> CdxFile::CreateInStore(std::unique_ptr<CdxPageStore> store,
                                                        const std::vector<CdxTagDefinition>& tags) {
    std::set<std::string> names;
    for (const auto& d : tags) {
        Status s = CheckDefinition(d);
        if (!s.ok()) return s.WithContext(store->name());
        // Duplicates are compared after trimming and uppercasing, so "abc" and "ABC " clash.
        if (!names.insert(UpperTrimmed(d.name)).second) {
            return Status::InvalidArgument(store->name() + ": tag " + UpperTrimmed(d.name) +
                                           " defined twice");
        }
    }
    Status s = store->Truncate(0);
    if (!s.ok()) return s;
    std::unique_ptr<CdxFile> file(new CdxFile(std::move(store), true));
    // FoxPro's layout: file header, the directory's root leaf at 0x400, then
    // each tag's header followed by its root leaf.
    file->header_ = MakeCdxHeader(kDirectoryKeyLength, kOptFileHeader | kOptCompound | kOptCompact,
                                  false, "", "");
    // The first page allocated then directly follows the file header.
    file->end_ = kHeaderSize;
    file->headerDirty_ = true;
    file->directory_ = std::make_unique<CdxTag>(*file, "", 0, file->header_);
    CdxTag& dir = *file->directory_;
    dir.isDirectory_ = true;
    auto dirRoot = file->NewNode(dir, true);
    if (!dirRoot.ok()) return dirRoot.status();
    (*dirRoot)->root = true;
    // The root is recorded both in the file header and in the directory's own copy of it.
    file->header_.root = dir.header_.root = (*dirRoot)->offset;
    for (const auto& d : tags) {
        // Two pages reserved at the end for the tag's header block; a multi-page request never
        // takes from the free list, and the root leaf allocated next follows them.
        auto offset = file->AllocatePages(2);
        if (!offset.ok()) return offset.status();
        uint8_t options = kOptCompound | kOptCompact;
        if (d.unique) options |= kOptUnique;
        if (d.nullable) options |= kOptNullable;
        if (d.candidate) options |= kOptCandidate;
        if (!d.forExpression.empty()) options |= kOptHasFor;
        std::string tagName = UpperTrimmed(d.name);
        auto tag = std::make_unique<CdxTag>(
            *file, tagName, *offset,
            MakeCdxHeader(d.keyLength, options, d.descending, d.keyExpression, d.forExpression));
        tag->keyType_ = d.keyType;
        tag->headerDirty_ = true;
        auto root = file->NewNode(*tag, true);
        if (!root.ok()) return root.status();
        (*root)->root = true;
        tag->header_.root = (*root)->offset;
        // The directory entry pairs the name key with the header offset as its record number,
        // which LoadDirectory reads back.
        s = dir.Insert(EncodeCharacterKey(tagName, kDirectoryKeyLength), *offset);
        if (!s.ok()) return s;
        file->tags_.push_back(std::move(tag));
    }
    // Picks up the directory root as it stands after the inserts.
    file->header_.root = dir.header_.root;
    // Everything built so far lives in the cache and in dirty flags; this writes it all before the
    // file is returned.
    s = file->WriteOut();
    if (!s.ok()) return s;
    return file;
}

namespace {

// Memory of a decoded page: its arrays, the node and the cache's bookkeeping.
size_t NodeBytes(const CdxNode& n) {
    // An estimate: the vectors' reserved capacity plus the node and a fixed 128 bytes of cache
    // overhead.
    return n.keys.capacity() + (n.recnos.capacity() + n.children.capacity()) * sizeof(uint32_t) +
           sizeof(CdxNode) + 128;
}

}  // namespace

void CdxFile::Recount(CacheEntry& entry) {
    size_t now = NodeBytes(*entry.node);
    // Keeps cacheBytes_ equal to the sum of every entry's bytes.
    cacheBytes_ = cacheBytes_ - entry.bytes + now;
    entry.bytes = now;
}

void CdxFile::AddToCache(const CdxNodeRef& node, CdxTag& owner) {
    // The front of lru_ is the most recently used; the entry keeps its list iterator so it can be
    // moved or erased without a search.
    lru_.push_front(node->offset);
    size_t bytes = NodeBytes(*node);
    cache_[node->offset] = CacheEntry{node, &owner, lru_.begin(), bytes};
    cacheBytes_ += bytes;
}

CdxFile::CacheIterator CdxFile::EraseFromCache(CacheIterator it) {
    cacheBytes_ -= it->second.bytes;
    lru_.erase(it->second.lru);
    return cache_.erase(it);
}

// Reads a page without entering it in the cache or touching the LRU order: on a miss it decodes
// into the caller's scratch node and returns that, so the result is overwritten by the next peek
// with the same scratch.
Result<CdxNodeRef> CdxFile::PeekNode(CdxTag& owner, uint32_t offset, const CdxNodeRef& scratch) {
    auto it = cache_.find(offset);
    if (it != cache_.end()) {
        // A page cached for another tag means two trees point at it.
        if (it->second.owner != &owner)
            return Status::Corruption("page " + Hex(offset) + " belongs to two trees");
        return it->second.node;
    }
    // Bounds are checked against end_, the allocated end, rather than the store's size.
    if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kPageSize > end_) {
        return Status::Corruption("page pointer " + Hex(offset) + " outside the file");
    }
    uint8_t page[kPageSize];
    Status s = store_->Read(offset, page, kPageSize);
    if (!s.ok()) return s;
    s = DecodeCdxNode(page, offset, owner.keyLength(), owner.filler(), scratch.get());
    if (!s.ok()) return s;
    return scratch;
}

Result<CdxNodeRef> CdxFile::LoadNode(CdxTag& owner, uint32_t offset) {
    auto it = cache_.find(offset);
    if (it != cache_.end()) {
        if (it->second.owner != &owner)
            return Status::Corruption("page " + Hex(offset) + " belongs to two trees");
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        // A node can grow while it is in use, so its size is counted again on every hit.
        Recount(it->second);  // it may have grown since it was last counted
        return it->second.node;
    }
    if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kPageSize > end_) {
        return Status::Corruption("page pointer " + Hex(offset) + " outside the file");
    }
    uint8_t page[kPageSize];
    Status s = store_->Read(offset, page, kPageSize);
    if (!s.ok()) return s;
    auto node = std::make_shared<CdxNode>();
    s = DecodeCdxNode(page, offset, owner.keyLength(), owner.filler(), node.get());
    if (!s.ok()) return s;
    AddToCache(node, owner);
    // The new node is held here and by the cache (use count 2), so this Evict cannot drop it.
    s = Evict();
    if (!s.ok()) return s;
    return node;
}

Result<uint32_t> CdxFile::AllocatePages(uint32_t pages) {
    // Only single pages are reused: free pages are not known to be adjacent, so larger runs are
    // always appended.
    if (pages == 1 && !freePages_.empty()) {
        uint32_t offset = freePages_.back();
        freePages_.pop_back();
        freeListDirty_ = true;
        return offset;
    }
    if (end_ + uint64_t(pages) * kPageSize > 0xFFFFFE00u)
        return Status::NotSupported(name() + ": index file would exceed 4 GiB");
    // Example: with end_ at 0x600 a request for 2 pages returns 0x600 and moves end_ forward by
    // two pages.
    uint32_t offset = static_cast<uint32_t>(end_);
    end_ += uint64_t(pages) * kPageSize;
    return offset;
}

Result<CdxNodeRef> CdxFile::NewNode(CdxTag& owner, bool leaf) {
    auto offset = AllocatePages(1);
    if (!offset.ok()) return offset.status();
    auto node = std::make_shared<CdxNode>();
    node->offset = *offset;
    node->leaf = leaf;
    node->keyLength = owner.keyLength();
    // Dirty from the start, so the page is written by Evict or WriteOut even if nothing is put in
    // it.
    node->dirty = true;
    AddToCache(node, owner);
    Status s = Evict();
    if (!s.ok()) return s;
    return node;
}

void CdxFile::FreeNode(const CdxNodeRef& node) {
    auto it = cache_.find(node->offset);
    if (it != cache_.end()) EraseFromCache(it);
    // The node is out of the cache, so its contents are dropped rather than written over the page
    // once it is reused.
    node->dirty = false;
    ReleasePage(node->offset);
}

void CdxFile::ReleasePage(uint32_t offset) {
    // The page is reused by the next single-page allocation, last freed first.
    freePages_.push_back(offset);
    freeListDirty_ = true;
}

Status CdxFile::WriteBack(const CdxNode& node, const CdxTag& owner) {
    uint8_t page[kPageSize];
    EncodeCdxNode(node, owner.filler(), !owner.isDirectory_, page);
    return store_->Write(node.offset, page, kPageSize);
}

Status CdxFile::Evict() {
    auto over = [&] {
        // Over budget when there are more entries than the capacity, or more bytes than the
        // default budget with more than 8 entries.
        return cache_.size() > cacheCapacity_ ||
               (cacheBytes_ > kDefaultCacheBytes && cache_.size() > 8);
    };
    if (!over()) return Status::Ok();
    auto it = lru_.end();
    // Walks from the least recently used end; when every remaining page is held elsewhere it
    // reaches the front and leaves the cache over budget.
    while (over() && it != lru_.begin()) {
        --it;
        auto entry = cache_.find(*it);
        // Pages held by a running operation or a cursor stay.
        if (entry->second.node.use_count() > 1) continue;
        if (entry->second.node->dirty) {
            Status s = WriteBack(*entry->second.node, *entry->second.owner);
            if (!s.ok()) return s;
        }
        // it moves to the following element before its current node is erased, so the next --it
        // lands on the element before the erased one.
        ++it;  // erasing the entry erases its list node
        EraseFromCache(entry);
    }
    return Status::Ok();
}

Status CdxFile::DropCached(const CdxTag* owner, bool discard) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.owner != owner) {
            ++it;
            continue;
        }
        // With discard, dirty pages of the owner are dropped without being written.
        if (!discard && it->second.node->dirty) {
            Status s = WriteBack(*it->second.node, *owner);
            if (!s.ok()) return s;
        }
        it->second.node->dirty = false;
        it = EraseFromCache(it);
    }
    return Status::Ok();
}

Status CdxFile::WriteFreeList() {
    // Each free page holds the offset of the next one in its first four
    // bytes (0 ends the list); the file header points at the first.
    uint8_t page[kPageSize];
    // Example: free pages {A, B, C} are written C -> B, B -> A, A -> 0 and the header points at C;
    // LoadFreeList reads C, B, A and reverses them, so C is back at the end and is handed out
    // first.
    for (size_t i = freePages_.size(); i-- > 0;) {
        std::memset(page, 0, kPageSize);
        PutLe32(page, i == 0 ? 0 : freePages_[i - 1]);
        Status s = store_->Write(freePages_[i], page, kPageSize);
        if (!s.ok()) return s;
    }
    header_.freeList = freePages_.empty() ? 0 : freePages_.back();
    headerDirty_ = true;
    freeListDirty_ = false;
    return Status::Ok();
}

Status CdxFile::WriteHeaders() {
    for (auto& t : tags_) {
        if (!t->headerDirty_) continue;
        auto block = SerializeCdxHeader(t->header_);
        Status s = store_->Write(t->headerOffset(), block.data(), block.size());
        if (!s.ok()) return s;
        t->headerDirty_ = false;
    }
    // Moves the directory's root into the file header so one header write covers both.
    if (directory_ && directory_->headerDirty_) {
        header_.root = directory_->header_.root;
        headerDirty_ = true;
        directory_->headerDirty_ = false;
    }
    if (headerDirty_) {
        auto block = SerializeCdxHeader(header_);
        Status s = store_->Write(0, block.data(), block.size());
        if (!s.ok()) return s;
        headerDirty_ = false;
    }
    return Status::Ok();
}

Status CdxFile::Flush() {
    if (!writable_) return Status::Ok();
    // Pages are written and synced before the mark is cleared, so a crash before that point leaves
    // the file marked as not stored.
    Status s = WriteOut();
    if (!s.ok()) return s;
    s = store_->Sync();
    if (!s.ok() || !marked_) return s;
    return WriteMark(false);
}

Status CdxFile::WriteOut() {
    for (auto& [offset, entry] : cache_) {
        if (!entry.node->dirty) continue;
        // A failed write leaves this and the following pages dirty for a later attempt.
        Status s = WriteBack(*entry.node, *entry.owner);
        if (!s.ok()) return s.WithContext(name());
        entry.node->dirty = false;
    }
    if (freeListDirty_) {
        Status s = WriteFreeList();
        if (!s.ok()) return s.WithContext(name());
    }
    Status s = WriteHeaders();
    if (!s.ok()) return s.WithContext(name());
    if (store_->Size() < end_) {
        // Pages allocated but never written (none normally): keep the file whole.
        s = store_->Truncate(end_);
        if (!s.ok()) return s.WithContext(name());
    }
    return Status::Ok();
}

Status CdxFile::WriteMark(bool set) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (set) std::memcpy(bytes, kUnstoredMark, 4);
    // The in-memory header copy is changed together with the four bytes on disk.
    std::memcpy(header_.raw.data() + kHdrUnstoredMark, bytes, 4);
    Status s = store_->Write(kHdrUnstoredMark, bytes, 4);
    if (s.ok()) s = store_->Sync();
    if (!s.ok()) return s.WithContext(name());
    // marked_ changes only after the write and sync have succeeded.
    marked_ = set;
    if (!set) markedAtOpen_ = false;
    return Status::Ok();
}

Status CdxFile::MarkChanging() {
    if (!writable_) return Status::IoError(name() + ": index is open read-only");
    // Only the first change after open or after a flush writes the mark; later calls return at
    // once.
    return marked_ ? Status::Ok() : WriteMark(true);
}

Status CdxFile::Close() {
    Status s = Flush();
    // Set even when the flush failed, so the destructor does not try again.
    writable_ = false;  // the destructor has nothing more to do
    return s;
}

}  // namespace vux::xbase
