/*
 * Searches and edits the B-tree of one tag in a CDX file. Entries are ordered by key bytes and
 * then record number, and each interior entry holds the last entry of its child's subtree. Pages
 * come from the CdxFile (load, new, free); the tag edits those node objects in place, marks them
 * dirty, and records a new root in header_ with headerDirty_. Insert and Remove first descend
 * while recording a path of (node, index) steps, then change the leaf. After that they walk the
 * path upward: AfterGrow splits overfull nodes, and AfterShrink drops empty nodes, merges small
 * ones and collapses the root.
 */
#include "xbase/cdx_tag.h"

#include <algorithm>
#include <cstring>

#include "xbase/cdx_file.h"

namespace vux::xbase {
using namespace cdx;

namespace {

// A descent past this many levels is taken as pages that lead back to each other.
constexpr uint32_t kMaxDepth = 32;

}  // namespace

// Key bytes compare as unsigned bytes, and equal keys order by record number, so (AB,3) comes
// before (AB,7).
int CompareCdxEntry(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb, uint32_t n) {
    int c = std::memcmp(a, b, n);
    if (c != 0) return c;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

void CdxKeyBatch::Add(std::string_view key, uint32_t recno, uint8_t filler) {
    // Longer keys are cut to keyLength and shorter ones padded with the filler: keyLength 5, "AB"
    // with ' ' becomes "AB   ".
    size_t n = std::min<size_t>(key.size(), keyLength);
    keys.insert(keys.end(), key.begin(), key.begin() + static_cast<ptrdiff_t>(n));
    keys.insert(keys.end(), keyLength - n, filler);
    recnos.push_back(recno);
}

CdxTag::CdxTag(CdxFile& file, std::string name, uint32_t headerOffset, CdxHeader header)
    : file_(file),
      name_(std::move(name)),
      headerOffset_(headerOffset),
      header_(std::move(header)) {}

std::string CdxTag::Where() const {
    if (isDirectory_) return file_.name() + ": tag directory";
    return file_.name() + ": tag " + name_;
}

Status CdxTag::Corrupt(const std::string& what) const {
    return Status::Corruption(Where() + ": " + what);
}

Status CdxTag::Annotate(const Status& s) const {
    if (s.ok()) return s;
    const std::string& m = s.message();
    // A message that already begins with the file name is returned as is, so a status passing
    // through several tag calls gets one prefix.
    if (m.rfind(file_.name(), 0) == 0) return s;  // already names the file
    switch (s.code()) {
        case Status::Code::Corruption:
            return Status::Corruption(Where() + ": " + m);
        case Status::Code::IoError:
            return Status::IoError(Where() + ": " + m);
        default:
            return Status(s);
    }
}

Status CdxTag::SetKeyType(IndexKeyType type) {
    if (type == keyType_) return Status::Ok();
    // Cached pages are dropped first; if that fails, the key type and version stay as they were.
    Status s = file_.DropCached(this);  // pages decode differently with another filler
    if (!s.ok()) return s;
    keyType_ = type;
    ++version_;
    return Status::Ok();
}

Result<CdxNodeRef> CdxTag::Load(uint32_t offset) {
    auto r = file_.LoadNode(*this, offset);
    if (!r.ok()) return Annotate(r.status());
    return r;
}

Result<CdxNodeRef> CdxTag::Peek(uint32_t offset, const CdxNodeRef& scratch) {
    auto r = file_.PeekNode(*this, offset, scratch);
    if (!r.ok()) return Annotate(r.status());
    return r;
}

// Returns the index of the first entry not less than (key, recno), or count() if all are less: for
// (A,1),(B,2),(B,5) and target (B,3) the result is 2.
size_t CdxTag::LowerBound(const CdxNode& node, const uint8_t* key, uint32_t recno) const {
    size_t lo = 0, hi = node.count();
    const uint32_t kl = keyLength();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (CompareCdxEntry(node.key(mid), node.recnos[mid], key, recno, kl) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

Result<CdxNodeRef> CdxTag::LoadLevel(uint32_t offset, uint32_t depth) {
    if (depth > kMaxDepth) {
        return Corrupt("tree deeper than " + std::to_string(kMaxDepth) + " levels (page cycle?)");
    }
    auto r = Load(offset);
    if (!r.ok()) return r.status();
    // An empty interior page is rejected here because Descend would otherwise take index count()-1
    // of it.
    if (!(*r)->leaf && (*r)->count() == 0) return Corrupt("empty interior page " + Hex(offset));
    return r;
}

Status CdxTag::Descend(const uint8_t* key, uint32_t recno, std::vector<Step>* path) {
    path->clear();
    path->reserve(8);  // one allocation for any usual depth
    uint32_t offset = header_.root;
    for (uint32_t depth = 0;; ++depth) {
        auto r = LoadLevel(offset, depth);
        if (!r.ok()) return r.status();
        CdxNodeRef node = *r;
        size_t i = LowerBound(*node, key, recno);
        if (node->leaf) {
            path->push_back({node, i});
            return Status::Ok();
        }
        // The target is above every separator, so the last child is followed; the leaf position
        // then equals its count(), past the largest entry.
        if (i == node->count()) i = node->count() - 1;
        path->push_back({node, i});
        offset = node->children[i];
    }
}

Status CdxTag::EdgeLeaf(bool rightmost, CdxNodeRef* leaf) {
    uint32_t offset = header_.root;
    for (uint32_t depth = 0;; ++depth) {
        auto r = LoadLevel(offset, depth);
        if (!r.ok()) return r.status();
        CdxNodeRef node = *r;
        if (node->leaf) {
            *leaf = node;
            return Status::Ok();
        }
        offset = rightmost ? node->children.back() : node->children.front();
    }
}

// Gives the nearest non-empty leaf in the chosen direction and skips empty pages; out stays empty
// when the chain ends. It also checks that the found leaf's near edge lies strictly beyond from's
// edge.
Status CdxTag::Neighbour(const CdxNode& from, bool right, CdxNodeRef* out) {
    out->reset();
    // A boundary entry to compare with: the node's own edge, or (for an empty
    // node) nothing.
    const uint8_t* edgeKey = nullptr;
    uint32_t edgeRecno = 0;
    if (from.count() > 0) {
        size_t e = right ? from.count() - 1 : 0;
        edgeKey = from.key(e);
        edgeRecno = from.recnos[e];
    }
    uint32_t next = right ? from.right : from.left;
    CdxNodeRef keep;  // holds the edge key alive while stepping over empty pages
    for (uint32_t hops = 0; next != kNoPage; ++hops) {
        // The chain cannot be longer than the file's page count, so a loop in the links ends as
        // Corruption.
        if (hops > file_.pageCount()) return Corrupt("sibling chain does not end (page cycle)");
        auto r = Load(next);
        if (!r.ok()) return r.status();
        CdxNodeRef node = *r;
        if (!node->leaf) return Corrupt("sibling " + Hex(next) + " of a leaf is not a leaf");
        if (node->count() == 0) {
            next = right ? node->right : node->left;
            continue;
        }
        if (edgeKey) {
            size_t e = right ? 0 : node->count() - 1;
            int c = CompareCdxEntry(node->key(e), node->recnos[e], edgeKey, edgeRecno, keyLength());
            if (right ? c <= 0 : c >= 0) {
                return Corrupt("keys out of order between pages (page " + Hex(next) + ")");
            }
        }
        *out = node;
        return Status::Ok();
    }
    return Status::Ok();
}

// Finds the first entry not less than (key, recno). When the descent lands past the end of a leaf,
// that entry is the first one of the next non-empty leaf; leaf is null when no such entry exists.
Status CdxTag::Locate(const uint8_t* key, uint32_t recno, CdxNodeRef* leaf, size_t* pos) {
    std::vector<Step> path;
    Status s = Descend(key, recno, &path);
    if (!s.ok()) return s;
    *leaf = path.back().node;
    *pos = path.back().index;
    if (*pos < (*leaf)->count()) return Status::Ok();
    CdxNodeRef next;
    s = Neighbour(**leaf, true, &next);
    if (!s.ok()) return s;
    *leaf = next;
    *pos = 0;
    return Status::Ok();
}

Status CdxTag::CheckChange(std::string_view key) const {
    if (!file_.writable()) return Status::NotSupported(Where() + ": index is open read-only");
    if (key.size() != keyLength()) {
        return Status::InvalidArgument(Where() + ": key of " + std::to_string(key.size()) +
                                       " bytes, the tag's keys have " +
                                       std::to_string(keyLength()));
    }
    return Status::Ok();
}

Status CdxTag::Insert(std::string_view key, uint32_t recno) {
    if (Status s = CheckChange(key); !s.ok()) return s;
    const auto* k = reinterpret_cast<const uint8_t*>(key.data());
    // A unique tag keeps one entry per key, with the lowest record number. Record number 0 sorts
    // first, so Locate finds the first entry whose key is at least k. If holder 7 exists,
    // inserting 9 does nothing and inserting 3 replaces it.
    if (unique()) {
        CdxNodeRef leaf;
        size_t pos = 0;
        Status s = Locate(k, 0, &leaf, &pos);
        if (!s.ok()) return s;
        // The leaf is null when every key is smaller, and then no holder exists.
        if (leaf && std::memcmp(leaf->key(pos), k, keyLength()) == 0) {
            uint32_t holder = leaf->recnos[pos];
            if (holder <= recno) return Status::Ok();
            s = Remove(key, holder);
            if (!s.ok()) return s;
        }
    }
    std::vector<Step> path;
    // The path is built again after any Remove, since Remove may have merged or freed the pages on
    // the old path.
    Status s = Descend(k, recno, &path);
    if (!s.ok()) return s;
    CdxNode& leaf = *path.back().node;
    size_t pos = path.back().index;
    // The exact entry already present makes Insert a no-op.
    if (pos < leaf.count() &&
        CompareCdxEntry(leaf.key(pos), leaf.recnos[pos], k, recno, keyLength()) == 0) {
        return Status::Ok();
    }
    leaf.Insert(pos, k, recno);
    ++version_;
    // True when the entry went to the end of the rightmost leaf, as in ascending appends; the
    // split then leaves the old page full.
    bool appendHint = pos + 1 == leaf.count() && leaf.right == kNoPage;
    return AfterGrow(path, appendHint);
}

// Moves entries [k, n) into a new node linked to the right of this one. Leaf sizes depend on
// compression, so k is chosen by encoded size: first n-1 under the append hint, then cuts from the
// middle outward until both halves fit. For n 10, the order is 5, 4, 6, 3, 7, and so on.
Status CdxTag::SplitNode(CdxNode& node, bool appendHint, CdxNodeRef* rightOut) {
    const size_t n = node.count();
    size_t k = 0;
    if (node.leaf) {
        const uint8_t f = filler();
        if (appendHint && LeafEncodedBytes(node, f, 0, n - 1) <= kLeafArea) {
            k = n - 1;
        } else {
            size_t mid = n / 2;
            for (size_t d = 0; d <= n && k == 0; ++d) {
                // mid - min(d, mid) keeps the unsigned value from wrapping; past the middle it
                // stays 0, which the next check rejects.
                for (size_t cand : {mid - std::min(d, mid), mid + d}) {
                    if (cand < 1 || cand >= n) continue;
                    if (LeafEncodedBytes(node, f, 0, cand) <= kLeafArea &&
                        LeafEncodedBytes(node, f, cand, n) <= kLeafArea) {
                        k = cand;
                        break;
                    }
                }
            }
            if (k == 0) return Corrupt("cannot split page " + Hex(node.offset));
        }
    } else {
        k = appendHint ? n - 1 : n / 2;
    }
    auto r = file_.NewNode(*this, node.leaf);
    if (!r.ok()) return Annotate(r.status());
    CdxNodeRef right = *r;
    node.MoveTail(k, *right);
    right->left = node.offset;
    right->right = node.right;
    // The old right neighbour's back link must now point at the new page.
    if (node.right != kNoPage) {
        auto after = Load(node.right);
        if (!after.ok()) return after.status();
        (*after)->left = right->offset;
        (*after)->dirty = true;
    }
    node.right = right->offset;
    node.dirty = true;
    *rightOut = right;
    return Status::Ok();
}

// Copies each child's last entry into its parent's separator, going up from level. It stops at an
// empty child or at the first separator that already matches, since the ones above cannot change
// then.
Status CdxTag::SyncParents(std::vector<Step>& path, size_t level) {
    for (size_t l = level; l > 0; --l) {
        CdxNode& child = *path[l].node;
        CdxNode& parent = *path[l - 1].node;
        size_t i = path[l - 1].index;
        if (child.count() == 0) break;
        if (CompareCdxEntry(parent.key(i), parent.recnos[i], child.lastKey(), child.recnos.back(),
                            keyLength()) == 0) {
            break;
        }
        parent.SetEntry(i, child.lastKey(), child.recnos.back());
    }
    return Status::Ok();
}

// Works from the leaf up. A node that fits ends the walk after its separators are synced; an
// overfull one is split and both halves are entered in its parent, which may overflow in turn. A
// root split adds a new two-entry root and ends the walk.
Status CdxTag::AfterGrow(std::vector<Step>& path, bool appendHint) {
    for (size_t level = path.size(); level-- > 0;) {
        CdxNode& node = *path[level].node;
        bool fits =
            node.leaf ? LeafFits(node, filler()) : node.count() <= InteriorCapacity(keyLength());
        if (fits) return SyncParents(path, level);
        CdxNodeRef right;
        Status s = SplitNode(node, appendHint, &right);
        if (!s.ok()) return s;
        if (level == 0) {
            auto r = file_.NewNode(*this, false);
            if (!r.ok()) return Annotate(r.status());
            CdxNode& root = **r;
            root.root = true;
            node.root = false;
            root.Insert(0, node.lastKey(), node.recnos.back(), node.offset);
            root.Insert(1, right->lastKey(), right->recnos.back(), right->offset);
            header_.root = root.offset;
            headerDirty_ = true;
            return Status::Ok();
        }
        CdxNode& parent = *path[level - 1].node;
        size_t i = path[level - 1].index;
        // The left half's maximum dropped, so its separator is reset; the right half holds the old
        // tail, so its new entry at i+1 takes the old maximum.
        parent.SetEntry(i, node.lastKey(), node.recnos.back());
        parent.Insert(i + 1, right->lastKey(), right->recnos.back(), right->offset);
        // The hint carries upward only when the new entry is last in the rightmost parent.
        appendHint = i + 2 == parent.count() && parent.right == kNoPage;
    }
    return Status::Ok();
}

Status CdxTag::Remove(std::string_view key, uint32_t recno) {
    if (Status s = CheckChange(key); !s.ok()) return s;
    const auto* k = reinterpret_cast<const uint8_t*>(key.data());
    std::vector<Step> path;
    Status s = Descend(k, recno, &path);
    if (!s.ok()) return s;
    CdxNode& leaf = *path.back().node;
    size_t pos = path.back().index;
    if (pos >= leaf.count() ||
        CompareCdxEntry(leaf.key(pos), leaf.recnos[pos], k, recno, keyLength()) != 0) {
        // Remove needs the exact (key, recno) pair; a key with another record number does not
        // match.
        return Status::NotFound(Where() + ": no entry for record " + std::to_string(recno));
    }
    leaf.Erase(pos);
    ++version_;
    return AfterShrink(path);
}

// Bridges the neighbours' links around node; node's own links are left as they were.
Status CdxTag::Unlink(CdxNode& node) {
    if (node.left != kNoPage) {
        auto r = Load(node.left);
        if (!r.ok()) return r.status();
        (*r)->right = node.right;
        (*r)->dirty = true;
    }
    if (node.right != kNoPage) {
        auto r = Load(node.right);
        if (!r.ok()) return r.status();
        (*r)->left = node.left;
        (*r)->dirty = true;
    }
    return Status::Ok();
}

Status CdxTag::TryMerge(std::vector<Step>& path, size_t level, bool* merged) {
    *merged = false;
    CdxNodeRef node = path[level].node;
    CdxNode& parent = *path[level - 1].node;
    size_t i = path[level - 1].index;
    const uint8_t f = filler();
    const size_t capacity = InteriorCapacity(keyLength());
    bool small =
        node->leaf ? LeafEncodedBytes(*node, f) < kLeafArea / 2 : node->count() < capacity / 2 + 1;
    if (!small) return Status::Ok();
    auto fitsTogether = [&](const CdxNode& a, const CdxNode& b) {
        if (!a.leaf) return a.count() + b.count() <= capacity;
        // Leaves are measured by copying both and encoding their union, because compression makes
        // the combined size differ from the sum of the two sizes.
        CdxNode both = a;
        CdxNode tail = b;
        tail.MoveTail(0, both);
        return LeafFits(both, f);
    };
    // Merges `from` (the right one of two neighbours) into `into`.
    auto absorb = [&](CdxNode& into, CdxNodeRef from, size_t fromIndex) -> Status {
        // The right page must be the direct sibling of the left one in the chain, or the merge
        // would drop the pages between them.
        if (into.right != kNoPage && into.right != from->offset)
            return Corrupt("sibling chain disagrees with page " + Hex(into.offset));
        from->MoveTail(0, into);
        into.right = from->right;
        if (from->right != kNoPage) {
            auto r = Load(from->right);
            if (!r.ok()) return r.status();
            (*r)->left = into.offset;
            (*r)->dirty = true;
        }
        into.dirty = true;
        parent.Erase(fromIndex);
        file_.FreeNode(from);
        return Status::Ok();
    };
    // Only siblings under the same parent are tried, the right one first. The right page is always
    // absorbed into the left, so the left page survives.
    if (i + 1 < parent.count()) {
        auto r = Load(parent.children[i + 1]);
        if (!r.ok()) return r.status();
        CdxNodeRef right = *r;
        if (right->leaf != node->leaf)
            return Corrupt("page " + Hex(right->offset) + " is on the wrong level");
        if (fitsTogether(*node, *right)) {
            Status s = absorb(*node, right, i + 1);
            if (!s.ok()) return s;
            parent.SetEntry(i, node->lastKey(), node->recnos.back());
            *merged = true;
            return Status::Ok();
        }
    }
    if (i > 0) {
        auto r = Load(parent.children[i - 1]);
        if (!r.ok()) return r.status();
        CdxNodeRef left = *r;
        if (left->leaf != node->leaf)
            return Corrupt("page " + Hex(left->offset) + " is on the wrong level");
        if (fitsTogether(*left, *node)) {
            Status s = absorb(*left, node, i);
            if (!s.ok()) return s;
            parent.SetEntry(i - 1, left->lastKey(), left->recnos.back());
            // The node merged into its left sibling, so the path now names the survivor for the
            // caller's separator update.
            path[level].node = left;
            path[level - 1].index = i - 1;
            *merged = true;
        }
    }
    return Status::Ok();
}

// Walks from the leaf to the root. At each level, an empty node is unlinked and erased from its
// parent; any other node may merge with a sibling, and then its parent separator is refreshed to
// its new last entry.
Status CdxTag::AfterShrink(std::vector<Step>& path) {
    for (size_t level = path.size() - 1;; --level) {
        if (level == 0) {
            CdxNodeRef root = path[0].node;
            // Each interior root with a single child hands the root role to that child, whose
            // sibling links are cleared because it is alone on its level.
            while (!root->leaf && root->count() == 1) {
                auto r = Load(root->children[0]);
                if (!r.ok()) return r.status();
                CdxNodeRef child = *r;
                child->root = true;
                child->left = child->right = kNoPage;
                child->dirty = true;
                header_.root = child->offset;
                headerDirty_ = true;
                file_.FreeNode(root);
                root = child;
            }
            // An interior root left without entries becomes an empty leaf, since LoadLevel rejects
            // empty interior pages.
            if (!root->leaf && root->count() == 0) {
                root->leaf = true;
                root->children.clear();
                root->dirty = true;
            }
            return Status::Ok();
        }
        CdxNodeRef node = path[level].node;
        CdxNode& parent = *path[level - 1].node;
        size_t i = path[level - 1].index;
        if (node->count() == 0) {
            Status s = Unlink(*node);
            if (!s.ok()) return s;
            parent.Erase(i);
            file_.FreeNode(node);
            continue;
        }
        bool merged = false;
        Status s = TryMerge(path, level, &merged);
        if (!s.ok()) return s;
        // TryMerge may have swapped in the left sibling and its index, so both are read again.
        node = path[level].node;
        i = path[level - 1].index;
        if (CompareCdxEntry(parent.key(i), parent.recnos[i], node->lastKey(), node->recnos.back(),
                            keyLength()) != 0) {
            parent.SetEntry(i, node->lastKey(), node->recnos.back());
        }
    }
}

}  // namespace vux::xbase
