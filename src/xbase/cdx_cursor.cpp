/*
 * Moves a cursor over the leaves of one CdxTag. All stepping is done in stored (ascending) order
 * by the Store methods; the public First, Last, Next and Prev swap them for a descending tag, and
 * SetOff maps the stored ends onto the public eof and bof. A position keeps the key and record
 * number it stands on together with the tag version, so after the tree changes Refresh finds the
 * entry again through StoreLocate before any step.
 */
#include "xbase/cdx_cursor.h"

#include <cstring>

namespace vux::xbase {

// "Off" positions are stored-order ends: in a descending tag, stored
// AfterEnd is the tag's bof and stored BeforeStart its eof; the public
// eof()/bof() are mapped in SetOff.
void CdxCursor::SetOff(bool afterEnd) {
    // Dropping the leaf reference lets the file's cache evict that page, since Evict skips nodes
    // held elsewhere.
    leaf_.reset();
    bool tagEof = tag_.descending() ? !afterEnd : afterEnd;
    state_ = tagEof ? State::AfterEnd : State::BeforeStart;
}

Status CdxCursor::PlaceAt(const CdxNodeRef& leaf, size_t index) {
    leaf_ = leaf;
    index_ = index;
    version_ = tag_.version();
    // The key and record number are copied out so the position can be located again after the leaf
    // itself has changed or been freed.
    key_.assign(reinterpret_cast<const char*>(leaf->key(index)), tag_.keyLength());
    recno_ = leaf->recnos[index];
    state_ = State::On;
    return Status::Ok();
}

Status CdxCursor::StoreFirst() {
    CdxNodeRef leaf;
    Status s = tag_.EdgeLeaf(false, &leaf);
    if (!s.ok()) return s;
    // An empty edge leaf (as in a tag with no entries) is stepped over once; a null neighbour then
    // puts the cursor off the end.
    if (leaf->count() == 0) {
        CdxNodeRef next;
        s = tag_.Neighbour(*leaf, true, &next);
        if (!s.ok()) return s;
        leaf = next;
    }
    if (!leaf) {
        SetOff(true);
        return Status::Ok();
    }
    return PlaceAt(leaf, 0);
}

Status CdxCursor::StoreLast() {
    CdxNodeRef leaf;
    Status s = tag_.EdgeLeaf(true, &leaf);
    if (!s.ok()) return s;
    if (leaf->count() == 0) {
        CdxNodeRef prev;
        s = tag_.Neighbour(*leaf, false, &prev);
        if (!s.ok()) return s;
        leaf = prev;
    }
    if (!leaf) {
        SetOff(false);
        return Status::Ok();
    }
    // The leaf is non-empty here, so count() - 1 is its last entry.
    return PlaceAt(leaf, leaf->count() - 1);
}

Status CdxCursor::StoreLocate(const std::string& key, uint32_t recno) {
    CdxNodeRef leaf;
    size_t pos = 0;
    Status s = tag_.Locate(reinterpret_cast<const uint8_t*>(key.data()), recno, &leaf, &pos);
    if (!s.ok()) return s;
    // No leaf means no entry is at or after (key, recno): the cursor goes past the stored end.
    if (!leaf) {
        SetOff(true);
        return Status::Ok();
    }
    return PlaceAt(leaf, pos);
}

Status CdxCursor::Refresh(bool* exact) {
    *exact = true;
    // Nothing to re-find when the cursor is off the entries or the tag has not changed since it
    // last moved.
    if (state_ != State::On || version_ == tag_.version()) return Status::Ok();
    std::string key = key_;
    uint32_t recno = recno_;
    Status s = StoreLocate(key, recno);
    if (!s.ok()) return s;
    *exact = state_ == State::On && recno_ == recno && key_ == key;
    return Status::Ok();
}

Status CdxCursor::StoreNext() {
    bool exact = true;
    Status s = Refresh(&exact);
    if (!s.ok()) return s;
    if (state_ != State::On) {
        // Only the stored-order start continues into the entries.
        bool atStoredStart =
            tag_.descending() ? state_ == State::AfterEnd : state_ == State::BeforeStart;
        if (atStoredStart) return StoreFirst();
        return Status::Ok();
    }
    if (!exact) return Status::Ok();  // already on the entry after the lost one
    if (index_ + 1 < leaf_->count()) return PlaceAt(leaf_, index_ + 1);
    CdxNodeRef next;
    s = tag_.Neighbour(*leaf_, true, &next);
    if (!s.ok()) return s;
    if (!next) {
        SetOff(true);
        return Status::Ok();
    }
    return PlaceAt(next, 0);
}

Status CdxCursor::StorePrev() {
    bool exact = true;
    Status s = Refresh(&exact);
    if (!s.ok()) return s;
    if (state_ != State::On) {
        bool atStoredEnd =
            tag_.descending() ? state_ == State::BeforeStart : state_ == State::AfterEnd;
        if (atStoredEnd) return StoreLast();
        return Status::Ok();
    }
    // No exact check is needed here: after a lost entry the cursor is on the one after it, and one
    // step back reaches the entry before the lost one.
    if (index_ > 0) return PlaceAt(leaf_, index_ - 1);
    CdxNodeRef prev;
    s = tag_.Neighbour(*leaf_, false, &prev);
    if (!s.ok()) return s;
    if (!prev) {
        SetOff(false);
        return Status::Ok();
    }
    return PlaceAt(prev, prev->count() - 1);
}

Status CdxCursor::First() {
    return tag_.descending() ? StoreLast() : StoreFirst();
}
Status CdxCursor::Last() {
    return tag_.descending() ? StoreFirst() : StoreLast();
}
Status CdxCursor::Next() {
    return tag_.descending() ? StorePrev() : StoreNext();
}
Status CdxCursor::Prev() {
    return tag_.descending() ? StoreNext() : StorePrev();
}

Status CdxCursor::Seek(std::string_view value, bool* found) {
    *found = false;
    const uint32_t kl = tag_.keyLength();
    // A value longer than the key is cut to the key length.
    std::string_view v = value.substr(0, kl);
    auto matches = [&] {
        return state_ == State::On && std::memcmp(key_.data(), v.data(), v.size()) == 0;
    };
    if (!tag_.descending()) {
        // Zero padding sorts below every key that begins with the value.
        std::string probe(v);
        probe.resize(kl, '\0');
        // Example: value "AB" with key length 4 gives the probe "AB" plus two zero bytes and
        // record number 0, so the first entry at or after it is the first whose key begins with
        // "AB", if any does.
        Status s = StoreLocate(probe, 0);
        if (!s.ok()) return s;
        *found = matches();
        return Status::Ok();
    }
    // Descending: the last stored entry whose key begins with the value, or
    // else the greatest key below it.
    std::string probe(v);
    // The probe padded with 0xFF bytes and the highest record number lands just after every entry
    // beginning with the value; the step back below then reaches the last such entry, which is the
    // first in descending order.
    probe.resize(kl, '\xFF');
    Status s = StoreLocate(probe, 0xFFFFFFFFu);
    if (!s.ok()) return s;
    if (state_ == State::On && std::memcmp(key_.data(), v.data(), v.size()) == 0) {
        *found = true;  // a key of all 0xFF after the value
        return Status::Ok();
    }
    if (state_ == State::On) {
        s = StorePrev();
    } else {
        // Locate ran past the stored end, so the candidate is the last stored entry.
        s = StoreLast();
    }
    if (!s.ok()) return s;
    *found = matches();
    return Status::Ok();
}

Status CdxCursor::SeekWhole(std::string_view value, bool* found) {
    std::string whole(value.substr(0, tag_.keyLength()));
    // Padding to the full key length makes Seek compare every byte, so found means the keys are
    // equal.
    whole.resize(tag_.keyLength(), static_cast<char>(tag_.filler()));
    Status s = Seek(whole, found);
    return s;
}

Status CdxCursor::SeekEntry(std::string_view key, uint32_t recno, bool* found) {
    std::string k(key.substr(0, tag_.keyLength()));
    k.resize(tag_.keyLength(), static_cast<char>(tag_.filler()));
    // Works in stored order: "the entry after" is the next entry in ascending order, whatever the
    // tag's direction.
    Status s = StoreLocate(k, recno);
    if (!s.ok()) return s;
    *found = state_ == State::On && recno_ == recno && key_ == k;
    return Status::Ok();
}

}  // namespace vux::xbase
