// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// A position in one tag, moved in the tag's order: ascending, or from the
// greatest key down for a descending tag. A cursor survives changes to the
// tag: it finds its entry again (or the one after it) when the tree changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "xbase/cdx_tag.h"

namespace vux::xbase {

class CdxCursor {
  public:
    explicit CdxCursor(CdxTag& tag) : tag_(tag) {}

    CdxTag& tag() { return tag_; }

    Status First();
    Status Last();
    // From eof, Prev() goes to the last entry; from bof, Next() to the first.
    Status Next();
    Status Prev();

    // Positions on the first entry, in tag order, whose key is not before
    // `value`. `*found` says whether that entry's key begins with `value` (a
    // value shorter than the key matches keys that begin with it). Without
    // such an entry the cursor is at eof.
    Status Seek(std::string_view value, bool* found);
    // Whole-value seek: `value` is padded with the tag's filler to the key
    // length and found only when a key equals it.
    Status SeekWhole(std::string_view value, bool* found);
    // Positions on exactly (key, recno), else on the entry after it.
    Status SeekEntry(std::string_view key, uint32_t recno, bool* found);

    bool valid() const { return state_ == State::On; }
    bool eof() const { return state_ == State::AfterEnd; }
    bool bof() const { return state_ == State::BeforeStart; }
    std::string_view key() const { return key_; }
    // False when the tag changed since the cursor last moved.
    bool fresh() const { return version_ == tag_.version(); }
    uint32_t recno() const { return recno_; }

  private:
    enum class State { On, BeforeStart, AfterEnd };

    // Steps in stored (ascending) order.
    Status StoreFirst();
    Status StoreLast();
    Status StoreNext();
    Status StorePrev();
    // Re-finds the entry after a change to the tree; `*exact` tells whether
    // it is still there (else the cursor is on the entry after it).
    Status Refresh(bool* exact);
    Status PlaceAt(const CdxNodeRef& leaf, size_t index);
    // Seek in stored order to the first entry not below (key, recno).
    Status StoreLocate(const std::string& key, uint32_t recno);
    void SetOff(bool afterEnd);

    CdxTag& tag_;
    CdxNodeRef leaf_;
    size_t index_ = 0;
    uint64_t version_ = 0;
    State state_ = State::BeforeStart;
    std::string key_;
    uint32_t recno_ = 0;
};

}  // namespace vux::xbase
