// Bulk building of a tag from a batch of keys, and the full-tree check.
#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#include "xbase/cdx_file.h"
#include "xbase/cdx_tag.h"

namespace vux::xbase {
using namespace cdx;

namespace {

// VerifyNode and CollectPages report corruption past this many levels, so a cycle of child
// pointers ends in an error rather than an endless walk.
constexpr uint32_t kMaxDepth = 32;
// PageWriter keeps up to this many pages in memory and hands them to the store in one write.
constexpr size_t kWriteChunkPages = 256;

// Key bytes [depth, depth + 8) as a big-endian number, zeros past the key's
// end: numbers compare as the bytes do.
uint64_t KeyWord(const uint8_t* key, uint32_t keyLength, uint32_t depth) {
    // Callers keep depth below keyLength. Example: keyLength 10, depth 8 gives n = 2, so the word
    // holds key bytes 8 and 9 followed by six zero bytes.
    uint32_t n = std::min<uint32_t>(8, keyLength - depth);
    uint8_t bytes[8] = {};
    std::memcpy(bytes, key + depth, n);
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    // After the swap on little-endian hosts the key's first byte is the word's most significant
    // byte, so comparing the words as integers orders them as memcmp orders the bytes.
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// Indexes of `n` keys in (key, recno) order. Each pass sorts 16 key bytes
// held beside the indexes as two words (no key bytes touched while
// comparing); runs still equal go on with the next 16 bytes, and runs equal
// to the end of the key by record number.
std::vector<uint32_t> SortedOrder(const uint8_t* keys, uint32_t kl, const uint32_t* recnos,
                                  size_t n) {
    // Holds 16 key bytes from the current depth beside the entry's index, so a comparison reads
    // only the item and never the key array.
    struct Item {
        uint64_t high, low;
        uint32_t index;
    };
    auto load = [&](Item& item, uint32_t depth) {
        const uint8_t* key = keys + size_t(item.index) * kl;
        item.high = KeyWord(key, kl, depth);
        // Every key has the same length, so the zeros that fill past a key's end are the same for
        // all keys and never change their order.
        item.low = depth + 8 < kl ? KeyWord(key, kl, depth + 8) : 0;
    };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) {
        items[i].index = static_cast<uint32_t>(i);
        load(items[i], 0);
    }
    struct Run {
        size_t from, to;
        uint32_t depth;
    };
    // Each run is a range of items whose keys are equal in every byte before its depth; the runs
    // never overlap, so taking them back in any order gives the same result.
    std::vector<Run> runs;
    // Zero or one key is already in order.
    if (n > 1) runs.push_back({0, n, 0});
    auto same = [](const Item& a, const Item& b) { return a.high == b.high && a.low == b.low; };
    while (!runs.empty()) {
        Run run = runs.back();
        runs.pop_back();
        auto first = items.begin() + static_cast<ptrdiff_t>(run.from);
        auto last = items.begin() + static_cast<ptrdiff_t>(run.to);
        // The whole key is equal across the run, so only the record number orders it. Example:
        // keyLength 10 compares all bytes at depth 0; an equal group goes on at depth 16, which is
        // at least 10, and is sorted here by recno.
        if (run.depth >= kl) {
            std::sort(first, last, [&](const Item& a, const Item& b) {
                return recnos[a.index] < recnos[b.index];
            });
            continue;
        }
        // Items were loaded at depth 0 when they were created; a deeper run reloads both words
        // from its own depth.
        if (run.depth > 0) {
            for (auto it = first; it != last; ++it) load(*it, run.depth);
        }
        std::sort(first, last, [](const Item& a, const Item& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
        // Finds each group of neighbours equal in both words; a single item is already placed, and
        // only groups of two or more need a further pass.
        for (size_t i = run.from; i < run.to;) {
            size_t j = i + 1;
            while (j < run.to && same(items[j], items[i])) ++j;
            if (j - i > 1) runs.push_back({i, j, run.depth + 16});
            i = j;
        }
    }
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = items[i].index;
    return order;
}

// Pages written in order at consecutive offsets, in chunks.
class PageWriter {
  public:
    PageWriter(CdxPageStore& store, uint64_t base) : store_(store), next_(base) {}
    uint8_t* NextPage() {
        buffer_.resize(buffer_.size() + kPageSize);
        return buffer_.data() + buffer_.size() - kPageSize;
    }
    Status MaybeFlush() {
        if (buffer_.size() < kWriteChunkPages * kPageSize) return Status::Ok();
        return Flush();
    }
    Status Flush() {
        if (buffer_.empty()) return Status::Ok();
        Status s = store_.Write(next_, buffer_.data(), buffer_.size());
        next_ += buffer_.size();
        buffer_.clear();
        return s;
    }

  private:
    CdxPageStore& store_;
    uint64_t next_;
    std::vector<uint8_t> buffer_;
};

}  // namespace

// Applies the same order BulkLoad uses to the batch's keys and record numbers.
std::vector<uint32_t> SortedKeyOrder(const CdxKeyBatch& batch) {
    return SortedOrder(batch.keys.data(), batch.keyLength, batch.recnos.data(), batch.size());
}

// Lists the tree's pages breadth-first, root first: each level's interior pages give the children
// that make up the next level.
Status CdxTag::CollectPages(std::vector<uint32_t>* pages) {
    std::vector<uint32_t> level{header_.root};
    for (uint32_t depth = 0; !level.empty(); ++depth) {
        if (depth > kMaxDepth)
            return Corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels");
        std::vector<uint32_t> next;
        for (uint32_t offset : level) {
            // A healthy tree cannot list more pages than the file holds, so a larger list means
            // some page was reached twice and the walk stops.
            if (pages->size() > file_.pageCount()) return Corrupt("page reached twice");
            pages->push_back(offset);
            auto r = Load(offset);
            if (!r.ok()) return r.status();
            if (!(*r)->leaf) next.insert(next.end(), (*r)->children.begin(), (*r)->children.end());
        }
        level.swap(next);
    }
    return Status::Ok();
}

// Steps: check the file and key length, sort and collapse the batch, list the old pages, cut the
// entries into leaves, write the leaves and then each interior level after the file's end, and
// only then release the old pages and point the header at the new root.
Status CdxTag::BulkLoad(CdxKeyBatch batch) {
    if (!file_.writable()) return Status::NotSupported(Where() + ": index is open read-only");
    const uint32_t kl = keyLength();
    if (batch.keyLength != kl)
        return Status::InvalidArgument(Where() + ": batch key length differs");
    const uint8_t f = filler();
    const uint8_t* keys = batch.keys.data();

    // Sorted once, then gathered into one array in tree order: everything
    // after this reads keys sequentially.
    std::vector<uint32_t> order = SortedOrder(keys, kl, batch.recnos.data(), batch.size());
    // Sized for the whole batch and shrunk once duplicates are dropped.
    std::vector<uint8_t> sorted(order.size() * size_t(kl));
    std::vector<uint32_t> recnos(order.size());
    // Exact duplicates collapse; a unique tag keeps the lowest record number.
    size_t kept = 0;
    // Each entry is compared with the last one kept. Since equal keys arrive in ascending recno
    // order, (A,3),(A,3),(A,5) keeps (A,3),(A,5) in a plain tag and only (A,3) in a unique one.
    for (uint32_t index : order) {
        const uint8_t* cur = keys + size_t(index) * kl;
        uint32_t recno = batch.recnos[index];
        if (kept > 0 && std::memcmp(sorted.data() + (kept - 1) * kl, cur, kl) == 0 &&
            (unique() || recnos[kept - 1] == recno)) {
            continue;
        }
        std::memcpy(sorted.data() + kept * kl, cur, kl);
        recnos[kept++] = recno;
    }
    sorted.resize(kept * size_t(kl));
    recnos.resize(kept);
    // The batch was passed by value, so its buffers and the order can be freed now that sorted and
    // recnos hold every kept entry.
    std::vector<uint32_t>().swap(order);
    std::vector<uint8_t>().swap(batch.keys);
    std::vector<uint32_t>().swap(batch.recnos);
    keys = sorted.data();

    // The old tree's pages become free; a damaged old tree leaks its pages.
    std::vector<uint32_t> old;
    if (!CollectPages(&old).ok()) old.clear();
    Status s = file_.DropCached(this, /*discard=*/true);
    if (!s.ok()) return s;

    // Leaves: as many entries as fit, in order.
    std::vector<std::pair<size_t, size_t>> leaves;  // [from, to) into the sorted entries
    {
        // stored adds up the bytes each entry keeps once its prefix shared with the previous key
        // and its trailing filler are left out; entry is the fixed per-entry size that
        // ChooseLeafGeometry gives for the largest record number in the leaf.
        size_t from = 0, count = 0, stored = 0;
        uint32_t maxRecno = 0;
        uint32_t geometryFor = 0;  // the largest record number `entry` was chosen for
        size_t entry = ChooseLeafGeometry(kl, 0).entrySize;
        for (size_t i = 0; i < kept; ++i) {
            const uint8_t* key = keys + i * kl;
            // dup may not reach into the trailing filler, so dup + trail stays within kl and
            // stored cannot underflow.
            uint32_t trail = TrailCount(key, kl, f);
            uint32_t dup = 0;
            if (count > 0) {
                const uint8_t* prev = key - kl;
                while (dup < kl - trail && prev[dup] == key[dup]) ++dup;
            }
            uint32_t recno = recnos[i];
            uint32_t newMax = std::max(maxRecno, recno);
            // The geometry is looked up again only when the leaf's largest record number changes,
            // and the new size then prices every entry in the leaf, including the one being added.
            if (newMax != geometryFor) {
                geometryFor = newMax;
                entry = ChooseLeafGeometry(kl, newMax).entrySize;
            }
            // count > 0 makes every leaf take at least one entry. When the next entry does not
            // fit, it starts a new leaf with no shared prefix, and its own record number decides
            // that leaf's geometry.
            if (count > 0 && (count + 1) * entry + stored + (kl - dup - trail) > kLeafArea) {
                leaves.emplace_back(from, i);
                from = i;
                count = 0;
                stored = 0;
                newMax = recno;
                dup = 0;
                geometryFor = newMax;
                entry = ChooseLeafGeometry(kl, newMax).entrySize;
            }
            ++count;
            stored += kl - dup - trail;
            maxRecno = newMax;
        }
        // An empty batch still gives one empty leaf, so the tag keeps a root page.
        if (count > 0 || leaves.empty()) leaves.emplace_back(from, kept);
    }

    // Every new page goes after the current end, leaves first, then each
    // interior level; the top node is the root.
    const uint64_t base = file_.end_;
    // Example: 1000 leaves with capacity 100 give level sizes {1000, 10, 1}; a single leaf adds no
    // interior level and is itself the root.
    std::vector<size_t> levelSizes{leaves.size()};
    {
        size_t n = leaves.size();
        const size_t capacity = InteriorCapacity(kl);
        while (n > 1) {
            n = (n + capacity - 1) / capacity;
            levelSizes.push_back(n);
        }
    }
    size_t totalPages = std::accumulate(levelSizes.begin(), levelSizes.end(), size_t(0));
    if (base + totalPages * kPageSize > 0xFFFFFE00u)
        return Status::NotSupported(Where() + ": index file would exceed 4 GiB");
    // The file's end moves past every page of the new tree before any of them is written.
    file_.end_ = base + totalPages * kPageSize;

    PageWriter writer(file_.store(), base);
    struct Separator {
        std::vector<uint8_t> key;
        uint32_t recno;
        uint32_t offset;
    };
    std::vector<Separator> above;
    // With one leaf, that leaf carries the root mark that VerifyNode expects only at depth 0.
    const bool single = leaves.size() == 1;
    uint32_t offset = static_cast<uint32_t>(base);
    // Leaves take consecutive pages from base, so each sibling is the neighbouring page; the first
    // and last leaf have kNoPage on their outer side.
    for (size_t j = 0; j < leaves.size(); ++j, offset += kPageSize) {
        CdxNode node;
        node.offset = offset;
        node.leaf = true;
        node.root = single;
        node.keyLength = kl;
        node.left = j == 0 ? kNoPage : offset - kPageSize;
        node.right = j + 1 == leaves.size() ? kNoPage : offset + kPageSize;
        auto [from, to] = leaves[j];
        node.keys.assign(keys + from * kl, keys + to * kl);
        node.recnos.assign(recnos.begin() + static_cast<ptrdiff_t>(from),
                           recnos.begin() + static_cast<ptrdiff_t>(to));
        EncodeCdxNode(node, f, !isDirectory_, writer.NextPage());
        // Only the empty leaf of an empty batch has no entries; it adds no separator, and no
        // interior level follows it.
        if (node.count() > 0) {
            // The leaf's greatest (key, recno) goes into its parent, as every interior entry must
            // hold its child's last entry.
            above.push_back({std::vector<uint8_t>(node.lastKey(), node.lastKey() + kl),
                             node.recnos.back(), offset});
        }
        s = writer.MaybeFlush();
        if (!s.ok()) return Annotate(s);
    }
    // Stays the first leaf when no interior level is built.
    uint32_t root = static_cast<uint32_t>(base);
    const size_t capacity = InteriorCapacity(kl);
    for (size_t level = 1; level < levelSizes.size(); ++level) {
        std::vector<Separator> next;
        const size_t nodes = levelSizes[level];
        for (size_t j = 0; j < nodes; ++j, offset += kPageSize) {
            CdxNode node;
            node.offset = offset;
            node.leaf = false;
            node.root = nodes == 1;
            node.keyLength = kl;
            node.left = j == 0 ? kNoPage : offset - kPageSize;
            node.right = j + 1 == nodes ? kNoPage : offset + kPageSize;
            // Example: capacity 100 and 250 separators make 3 nodes, and the third takes
            // separators [200, 250).
            size_t from = j * capacity, to = std::min(above.size(), from + capacity);
            for (size_t e = from; e < to; ++e)
                node.Insert(node.count(), above[e].key.data(), above[e].recno, above[e].offset);
            EncodeCdxNode(node, f, false, writer.NextPage());
            next.push_back({std::vector<uint8_t>(node.lastKey(), node.lastKey() + kl),
                            node.recnos.back(), offset});
            // Ends as the last page written, which is the single node of the top level.
            root = offset;
            s = writer.MaybeFlush();
            if (!s.ok()) return Annotate(s);
        }
        above.swap(next);
    }
    // Writes the last chunk, which is smaller than kWriteChunkPages.
    s = writer.Flush();
    if (!s.ok()) return Annotate(s);

    // The old pages are released, and the header moved to the new root, only once every new page
    // is written; an earlier return leaves header_.root on the old tree.
    for (uint32_t page : old) file_.ReleasePage(page);
    header_.root = root;
    headerDirty_ = true;
    // Cursors see the new version and find their place again.
    ++version_;
    return Status::Ok();
}

Result<CdxTag::Stats> CdxTag::Verify(const EntryCheck& entry) {
    VerifyState state;
    if (entry) state.entry = &entry;
    // Indexed by offset / kPageSize; a page past this range cannot be marked, so it is not checked
    // for a second visit.
    state.seen.assign(file_.pageCount() + 1, 0);
    CdxNodeRef root;
    Status s = VerifyNode(header_.root, 0, state, &root);
    if (!s.ok()) return s;
    const auto& levels = state.levels;
    Stats stats = state.stats;
    // Sibling chains: on every level the pages are linked left to right.
    for (size_t d = 0; d < levels.size(); ++d) {
        const auto& pages = levels[d];
        for (size_t j = 0; j < pages.size(); ++j) {
            // Reuses the scratch node of depth 0: the tree walk is over, so nothing else reads it
            // now.
            auto r = Peek(pages[j], state.scratch[0]);
            if (!r.ok()) return r.status();
            uint32_t wantLeft = j == 0 ? kNoPage : pages[j - 1];
            uint32_t wantRight = j + 1 == pages.size() ? kNoPage : pages[j + 1];
            if ((*r)->left != wantLeft || (*r)->right != wantRight) {
                return Corrupt("sibling pointers of page " + Hex(pages[j]) + " are wrong");
            }
        }
    }
    // The walk adds one level for each depth it reached.
    stats.depth = static_cast<uint32_t>(levels.size());
    return stats;
}

// Depth-first with the children in order, so leaves arrive left to right; that lets lastKey check
// the order across leaf boundaries, and it fills each level's page list in sibling order.
Status CdxTag::VerifyNode(uint32_t offset, uint32_t depth, VerifyState& state, CdxNodeRef* out) {
    auto& seen = state.seen;
    auto& levels = state.levels;
    auto& stats = state.stats;
    if (depth > kMaxDepth)
        return Corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels");
    size_t page = offset / kPageSize;
    if (page < seen.size() && seen[page]) return Corrupt("page " + Hex(offset) + " reached twice");
    if (page < seen.size()) seen[page] = 1;
    // The page of each level is decoded into that level's node: the walk
    // holds one page per level, never the whole tree.
    while (state.scratch.size() <= depth) state.scratch.push_back(std::make_shared<CdxNode>());
    // Decodes into this depth's scratch node; deeper calls use deeper scratch nodes, so this node
    // stays intact while its children are checked.
    auto r = Peek(offset, state.scratch[depth]);
    if (!r.ok()) return r.status();
    CdxNodeRef node = *r;
    *out = node;
    if (levels.size() <= depth) levels.resize(depth + 1);
    levels[depth].push_back(offset);
    // The root mark must be set on the page at depth 0 and on no other page.
    if (node->root != (depth == 0))
        return Corrupt("root mark of page " + Hex(offset) + " is wrong");
    if (node->leaf) {
        if (levels.size() != depth + 1)
            return Corrupt("leaves at different depths (page " + Hex(offset) + ")");
        // Only a root leaf, which is the tree of an empty tag, may hold no entries.
        if (node->count() == 0 && depth > 0) return Corrupt("empty leaf page " + Hex(offset));
        if (node->count() > 0) {
            // The first entry of a leaf must be strictly greater than the last entry of the leaf
            // before it, so a (key, recno) repeated across pages is also refused.
            if (!state.lastKey.empty() &&
                CompareCdxEntry(state.lastKey.data(), state.lastRecno, node->key(0),
                                node->recnos[0], keyLength()) >= 0) {
                return Corrupt("keys out of order between pages (page " + Hex(offset) + ")");
            }
            state.lastKey.assign(node->lastKey(), node->lastKey() + keyLength());
            state.lastRecno = node->recnos.back();
            if (state.entry) {
                for (size_t i = 0; i < node->count(); ++i) {
                    Status s = (*state.entry)(node->key(i), node->recnos[i]);
                    if (!s.ok()) return s;
                }
            }
        }
        ++stats.leaves;
        stats.keys += node->count();
        return Status::Ok();
    }
    ++stats.interiors;
    // An interior page with no entries has no child to lead to.
    if (node->count() == 0) return Corrupt("empty interior page " + Hex(offset));
    for (size_t i = 0; i < node->count(); ++i) {
        CdxNodeRef child;
        // On return, child still holds the child's page, because the child's own descendants were
        // decoded into deeper scratch nodes.
        Status s = VerifyNode(node->children[i], depth + 1, state, &child);
        if (!s.ok()) return s;
        // Each separator must equal its child's last (key, recno) exactly, not merely lie above
        // it.
        if (child->count() == 0 ||
            CompareCdxEntry(child->lastKey(), child->recnos.back(), node->key(i), node->recnos[i],
                            keyLength()) != 0) {
            return Corrupt("separator " + std::to_string(i) + " of page " + Hex(offset) +
                           " is not the last key of its child");
        }
    }
    return Status::Ok();
}

}  // namespace vux::xbase
