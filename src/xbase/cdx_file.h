// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// A compound index file: its header, the tag directory and the tags, with a
// bounded cache of decoded pages shared by all tags. Changes stay in the cache
// until Flush() or Close() writes them (closing always flushes).
//
// Sanity checks happen as pages are read: a bad pointer, a cycle, keys out of
// order or a truncated file give a Corruption status naming the file and the
// tag, never a crash or an endless loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/status.h"
#include "xbase/cdx_node.h"
#include "xbase/cdx_page_store.h"
#include "xbase/cdx_tag.h"
#include "xbase/index_key.h"

namespace vux::xbase {

// What a new tag is: expressions as text, key length and type, options.
struct CdxTagDefinition {
    std::string name;  // at most 10 characters; stored upper case
    std::string keyExpression;
    std::string forExpression;  // empty = every record
    uint32_t keyLength = 0;
    IndexKeyType keyType = IndexKeyType::Character;
    bool unique = false;
    bool descending = false;
    bool nullable = false;  // keys carry the NULL-indicator byte
    bool candidate = false;
};

class CdxFile {
  public:
    static Result<std::unique_ptr<CdxFile>> Open(const std::filesystem::path& path, bool writable);
    static Result<std::unique_ptr<CdxFile>> OpenStore(std::unique_ptr<CdxPageStore> store,
                                                      bool writable);
    // Makes a new file (replacing one at `path`) with empty tags, written
    // but not yet synced: it is meant to be filled and closed before anything
    // relies on it, and Close() makes it durable.
    static Result<std::unique_ptr<CdxFile>> Create(const std::filesystem::path& path,
                                                   const std::vector<CdxTagDefinition>& tags);
    static Result<std::unique_ptr<CdxFile>> CreateInStore(
        std::unique_ptr<CdxPageStore> store, const std::vector<CdxTagDefinition>& tags);

    ~CdxFile();  // flushes; use Close() to learn whether that worked
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    const std::string& name() const { return store_->name(); }
    bool writable() const { return writable_; }

    // Tags in the order they were made (tag header order in the file).
    size_t tagCount() const { return tags_.size(); }
    CdxTag* tag(size_t i) { return tags_[i].get(); }
    // By name, ASCII case ignored, blanks at the end ignored; nullptr if none.
    CdxTag* FindTag(std::string_view name);

    // Writes every changed page and header and syncs the file; then clears
    // the "not stored" mark when it is set.
    Status Flush();

    // The "not stored" mark (docs/formats/cdx.md): set and synced before the
    // first change after the file was stored, cleared by Flush(). A file
    // opened with the mark set may not match its table.
    Status MarkChanging();
    bool markedAtOpen() const { return markedAtOpen_; }
    // Writes nothing more (a change went in half): the mark stays on disk.
    void Abandon() { writable_ = false; }
    Status Close();

    // Definition of each tag as stored, for rebuilding the file.
    std::vector<CdxTagDefinition> Definitions() const;

    // Bytes of the whole file after a flush (tests, tools).
    CdxPageStore& store() { return *store_; }

    // Decoded pages kept in memory: at most this many pages and about this
    // many bytes of them (a page of long, well compressed keys decodes to
    // many times its 512 bytes), whichever is reached first. Enough for the
    // pages that appends in no key order touch in a table of some 100,000
    // records. Tests make the page limit small to exercise write-back.
    static constexpr size_t kDefaultCacheCapacity = 16384;
    static constexpr size_t kDefaultCacheBytes = size_t(16) << 20;
    void SetCacheCapacity(size_t pages) { cacheCapacity_ = pages < 8 ? 8 : pages; }

  private:
    friend class CdxTag;
    friend class CdxCursor;
    CdxFile(std::unique_ptr<CdxPageStore> store, bool writable);

    Status LoadDirectory();
    Status LoadFreeList();
    Status AddTag(const CdxTagDefinition& def);

    // Page cache used by the tags.
    Result<CdxNodeRef> LoadNode(CdxTag& owner, uint32_t offset);
    // For one look at a page: the cached node when there is one (it may
    // hold changes not yet written), else the page decoded into `scratch`,
    // which the cache never holds, so a walk of a whole tree neither
    // allocates per page nor pushes the pages in use out of the cache.
    Result<CdxNodeRef> PeekNode(CdxTag& owner, uint32_t offset, const CdxNodeRef& scratch);
    Result<CdxNodeRef> NewNode(CdxTag& owner, bool leaf);
    void FreeNode(const CdxNodeRef& node);
    void ReleasePage(uint32_t offset);
    // Drops the cached pages of `owner`; changed ones are written back first
    // unless `discard` (their pages are being given up).
    Status DropCached(const CdxTag* owner, bool discard = false);
    Status WriteBack(const CdxNode& node, const CdxTag& owner);
    Status Evict();
    Result<uint32_t> AllocatePages(uint32_t pages);
    uint32_t pageCount() const { return static_cast<uint32_t>(end_ / cdx::kPageSize); }
    Status WriteHeaders();
    // Flush() without the sync and the mark.
    Status WriteOut();
    Status WriteFreeList();

    std::unique_ptr<CdxPageStore> store_;
    bool writable_;
    bool marked_ = false;
    bool markedAtOpen_ = false;
    Status WriteMark(bool set);
    CdxHeader header_;
    bool headerDirty_ = false;
    std::unique_ptr<CdxTag> directory_;
    std::vector<std::unique_ptr<CdxTag>> tags_;
    std::vector<uint32_t> freePages_;  // the file's free list, kept in memory
    bool freeListDirty_ = false;
    uint64_t end_ = 0;  // end of the allocated pages (may run ahead of the file)

    struct CacheEntry {
        CdxNodeRef node;
        CdxTag* owner;
        std::list<uint32_t>::iterator lru;
        size_t bytes;  // the node's memory when last counted
    };
    using CacheIterator = std::unordered_map<uint32_t, CacheEntry>::iterator;
    void Recount(CacheEntry& entry);
    void AddToCache(const CdxNodeRef& node, CdxTag& owner);
    CacheIterator EraseFromCache(CacheIterator it);

    std::unordered_map<uint32_t, CacheEntry> cache_;
    std::list<uint32_t> lru_;  // most recently used first
    size_t cacheCapacity_ = kDefaultCacheCapacity;
    size_t cacheBytes_ = 0;
};

}  // namespace vux::xbase
