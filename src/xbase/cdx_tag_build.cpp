// Bulk building of a tag from a batch of keys, and the full-tree check.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "xbase/cdx_file.h"
#include "xbase/cdx_tag.h"

namespace vux::xbase {
using namespace cdx;

namespace {

constexpr uint32_t kMaxDepth = 32;
constexpr size_t kWriteChunkPages = 256;

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

uint32_t TrailCount(const uint8_t* key, uint32_t n, uint8_t filler) {
    uint32_t t = 0;
    while (t < n && key[n - 1 - t] == filler) ++t;
    return t;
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

Status CdxTag::CollectPages(std::vector<uint32_t>* pages) {
    std::vector<uint32_t> level{header_.root};
    for (uint32_t depth = 0; !level.empty(); ++depth) {
        if (depth > kMaxDepth)
            return Corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels");
        std::vector<uint32_t> next;
        for (uint32_t offset : level) {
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

Status CdxTag::BulkLoad(CdxKeyBatch batch) {
    if (!file_.writable()) return Status::NotSupported(Where() + ": index is open read-only");
    const uint32_t kl = keyLength();
    if (batch.keyLength != kl)
        return Status::InvalidArgument(Where() + ": batch key length differs");
    const uint8_t f = filler();
    const uint8_t* keys = batch.keys.data();

    // Sorted on the first 8 key bytes held beside each entry (few cache
    // misses), the rest of the key and the record number breaking ties.
    struct Item {
        uint64_t prefix;
        uint32_t index;
    };
    std::vector<Item> items(batch.size());
    const uint32_t head = std::min<uint32_t>(8, kl);
    for (uint32_t i = 0; i < items.size(); ++i) {
        const uint8_t* k = keys + size_t(i) * kl;
        uint64_t prefix = 0;
        for (uint32_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < head ? k[b] : 0);
        items[i] = {prefix, i};
    }
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (kl > head) {
            int c = std::memcmp(keys + size_t(a.index) * kl + head,
                                keys + size_t(b.index) * kl + head, kl - head);
            if (c != 0) return c < 0;
        }
        return batch.recnos[a.index] < batch.recnos[b.index];
    });
    std::vector<uint32_t> order(items.size());
    for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
    std::vector<Item>().swap(items);
    // Exact duplicates collapse; a unique tag keeps the lowest record number.
    size_t kept = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (kept > 0) {
            const uint8_t* prev = keys + size_t(order[kept - 1]) * kl;
            const uint8_t* cur = keys + size_t(order[i]) * kl;
            bool sameKey = std::memcmp(prev, cur, kl) == 0;
            if (sameKey && (unique() || batch.recnos[order[kept - 1]] == batch.recnos[order[i]]))
                continue;
        }
        order[kept++] = order[i];
    }
    order.resize(kept);

    // The old tree's pages become free; a damaged old tree leaks its pages.
    std::vector<uint32_t> old;
    if (!CollectPages(&old).ok()) old.clear();
    Status s = file_.DropCached(this, /*discard=*/true);
    if (!s.ok()) return s;

    // Leaves: as many entries as fit, in order.
    std::vector<std::pair<size_t, size_t>> leaves;  // [from, to) into order
    {
        size_t from = 0, count = 0, stored = 0;
        uint32_t maxRecno = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const uint8_t* key = keys + size_t(order[i]) * kl;
            uint32_t trail = TrailCount(key, kl, f);
            uint32_t dup = 0;
            if (count > 0) {
                const uint8_t* prev = keys + size_t(order[i - 1]) * kl;
                while (dup < kl - trail && prev[dup] == key[dup]) ++dup;
            }
            uint32_t recno = batch.recnos[order[i]];
            uint32_t newMax = std::max(maxRecno, recno);
            size_t entry = ChooseLeafGeometry(kl, newMax).entrySize;
            if (count > 0 && (count + 1) * entry + stored + (kl - dup - trail) > kLeafArea) {
                leaves.emplace_back(from, i);
                from = i;
                count = 0;
                stored = 0;
                newMax = recno;
                dup = 0;
            }
            ++count;
            stored += kl - dup - trail;
            maxRecno = newMax;
        }
        if (count > 0 || leaves.empty()) leaves.emplace_back(from, order.size());
    }

    // Every new page goes after the current end, leaves first, then each
    // interior level; the top node is the root.
    const uint64_t base = file_.end_;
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
    file_.end_ = base + totalPages * kPageSize;

    PageWriter writer(file_.store(), base);
    struct Separator {
        std::vector<uint8_t> key;
        uint32_t recno;
        uint32_t offset;
    };
    std::vector<Separator> above;
    const bool single = leaves.size() == 1;
    uint32_t offset = static_cast<uint32_t>(base);
    for (size_t j = 0; j < leaves.size(); ++j, offset += kPageSize) {
        CdxNode node;
        node.offset = offset;
        node.leaf = true;
        node.root = single;
        node.keyLength = kl;
        node.left = j == 0 ? kNoPage : offset - kPageSize;
        node.right = j + 1 == leaves.size() ? kNoPage : offset + kPageSize;
        auto [from, to] = leaves[j];
        node.keys.resize((to - from) * kl);
        node.recnos.resize(to - from);
        for (size_t i = from; i < to; ++i) {
            std::memcpy(node.key(i - from), keys + size_t(order[i]) * kl, kl);
            node.recnos[i - from] = batch.recnos[order[i]];
        }
        EncodeCdxNode(node, f, !isDirectory_, writer.NextPage());
        if (node.count() > 0) {
            above.push_back({std::vector<uint8_t>(node.lastKey(), node.lastKey() + kl),
                             node.recnos.back(), offset});
        }
        s = writer.MaybeFlush();
        if (!s.ok()) return Annotate(s);
    }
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
            size_t from = j * capacity, to = std::min(above.size(), from + capacity);
            for (size_t e = from; e < to; ++e)
                node.Insert(node.count(), above[e].key.data(), above[e].recno, above[e].offset);
            EncodeCdxNode(node, f, false, writer.NextPage());
            next.push_back({std::vector<uint8_t>(node.lastKey(), node.lastKey() + kl),
                            node.recnos.back(), offset});
            root = offset;
            s = writer.MaybeFlush();
            if (!s.ok()) return Annotate(s);
        }
        above.swap(next);
    }
    s = writer.Flush();
    if (!s.ok()) return Annotate(s);

    for (uint32_t page : old) file_.ReleasePage(page);
    header_.root = root;
    headerDirty_ = true;
    ++version_;
    return Status::Ok();
}

Result<CdxTag::Stats> CdxTag::Verify() {
    VerifyState state;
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
            auto r = Load(pages[j]);
            if (!r.ok()) return r.status();
            uint32_t wantLeft = j == 0 ? kNoPage : pages[j - 1];
            uint32_t wantRight = j + 1 == pages.size() ? kNoPage : pages[j + 1];
            if ((*r)->left != wantLeft || (*r)->right != wantRight) {
                return Corrupt("sibling pointers of page " + Hex(pages[j]) + " are wrong");
            }
        }
    }
    stats.depth = static_cast<uint32_t>(levels.size());
    return stats;
}

Status CdxTag::VerifyNode(uint32_t offset, uint32_t depth, VerifyState& state, CdxNodeRef* out) {
    auto& seen = state.seen;
    auto& levels = state.levels;
    auto& stats = state.stats;
    if (depth > kMaxDepth)
        return Corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels");
    size_t page = offset / kPageSize;
    if (page < seen.size() && seen[page]) return Corrupt("page " + Hex(offset) + " reached twice");
    if (page < seen.size()) seen[page] = 1;
    auto r = Load(offset);
    if (!r.ok()) return r.status();
    CdxNodeRef node = *r;
    *out = node;
    if (levels.size() <= depth) levels.resize(depth + 1);
    levels[depth].push_back(offset);
    if (node->root != (depth == 0))
        return Corrupt("root mark of page " + Hex(offset) + " is wrong");
    if (node->leaf) {
        if (levels.size() != depth + 1)
            return Corrupt("leaves at different depths (page " + Hex(offset) + ")");
        if (node->count() == 0 && depth > 0) return Corrupt("empty leaf page " + Hex(offset));
        if (node->count() > 0) {
            if (!state.lastKey.empty() &&
                CompareCdxEntry(state.lastKey.data(), state.lastRecno, node->key(0),
                                node->recnos[0], keyLength()) >= 0) {
                return Corrupt("keys out of order between pages (page " + Hex(offset) + ")");
            }
            state.lastKey.assign(node->lastKey(), node->lastKey() + keyLength());
            state.lastRecno = node->recnos.back();
        }
        ++stats.leaves;
        stats.keys += node->count();
        return Status::Ok();
    }
    ++stats.interiors;
    if (node->count() == 0) return Corrupt("empty interior page " + Hex(offset));
    for (size_t i = 0; i < node->count(); ++i) {
        CdxNodeRef child;
        Status s = VerifyNode(node->children[i], depth + 1, state, &child);
        if (!s.ok()) return s;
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
