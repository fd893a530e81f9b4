/*
 * Walks a table in the order of one named tag of a TableIndex, through a CdxCursor on that tag.
 * Every movement calls Current first. When the index's generation has moved, Current re-finds the
 * tag and makes a new cursor, and it keeps index damage or a missing tag in status_. Next and Prev
 * first set the cursor on the given record's entry, rebuilding its key from the record when
 * needed. Failures return kNoRecord with status_ set.
 */
#include "xbase/index_order.h"

#include "xbase/field_codec.h"

namespace vux::xbase {

TagOrder::TagOrder(std::shared_ptr<TableIndex> index, DbfFile& file, std::string tagName)
    : index_(std::move(index)), file_(file), tagName_(std::move(tagName)) {}

TableIndex::Tag* TagOrder::Current() {
    // The old cursor points into the tag as it was, so it is dropped before the tag is looked up
    // again.
    if (generation_ != index_->generation()) {
        generation_ = index_->generation();
        cursor_.reset();
        tag_ = nullptr;
        if (!index_->damage().ok()) {
            status_ = index_->damage();
            return nullptr;
        }
        tag_ = index_->FindTag(tagName_);
        if (!tag_) {
            status_ = Status::NotFound(index_->path().string() + ": no tag " + tagName_);
            return nullptr;
        }
        cursor_ = std::make_unique<CdxCursor>(*tag_->cdx);
    }
    // With no tag, damage reported since the last refresh replaces the stored status.
    if (!tag_) status_ = index_->damage().ok() ? status_ : index_->damage();
    return tag_;
}

uint32_t TagOrder::Fail(const Status& s) {
    status_ = s;
    return kNoRecord;
}

uint32_t TagOrder::First() {
    if (!Current()) return kNoRecord;
    Status s = cursor_->First();
    if (!s.ok()) return Fail(s);
    status_ = Status::Ok();
    return Here();
}

uint32_t TagOrder::Last() {
    if (!Current()) return kNoRecord;
    Status s = cursor_->Last();
    if (!s.ok()) return Fail(s);
    status_ = Status::Ok();
    return Here();
}

// Needs a successful Current(), since cursor_ and tag_ are used unchecked. On return, exact tells
// whether recno's own entry was found.
Status TagOrder::Position(uint32_t recno, bool* exact) {
    *exact = false;
    const bool onIt = cursor_->valid() && cursor_->recno() == recno;
    // Walking on from where the cursor is: nothing to compute.
    if (onIt && cursor_->fresh()) {
        *exact = true;
        return Status::Ok();
    }
    if (!tag_->keys) {
        // Keys cannot be computed here; the cursor re-finds its own entry.
        if (onIt) {
            *exact = true;
            return Status::Ok();
        }
        return tag_->unusable;
    }
    if (recno == kNoRecord || recno > file_.recordCount()) {
        return Status::InvalidArgument("record " + std::to_string(recno) + " is not in the table");
    }
    // The key is rebuilt from the record as stored now. It is then sought together with recno, so
    // that among equal keys the seek lands on this record's entry.
    record_.resize(file_.layout().recordLength);
    Status s = file_.ReadRecords(recno, 1, record_.data());
    if (!s.ok()) return s;
    std::string key;
    bool included = false;
    s = tag_->keys->Build(record_, recno, &key, &included);
    if (!s.ok()) return s;
    return cursor_->SeekEntry(key, recno, exact);
}

uint32_t TagOrder::Next(uint32_t recno) {
    if (!Current()) return kNoRecord;
    bool exact = false;
    Status s = Position(recno, &exact);
    if (!s.ok()) return Fail(s);
    // Not in the tag: the cursor is on the stored successor, which comes
    // next in ascending order; a descending walk steps back from it.
    if (exact || tag_->cdx->descending()) s = cursor_->Next();
    if (!s.ok()) return Fail(s);
    status_ = Status::Ok();
    return Here();
}

uint32_t TagOrder::Prev(uint32_t recno) {
    if (!Current()) return kNoRecord;
    bool exact = false;
    Status s = Position(recno, &exact);
    if (!s.ok()) return Fail(s);
    // This mirrors Next. A record missing from an ascending tag leaves the cursor on its
    // successor, so Prev steps back. In a descending tag that entry is already the previous one.
    if (exact || !tag_->cdx->descending()) s = cursor_->Prev();
    if (!s.ok()) return Fail(s);
    status_ = Status::Ok();
    return Here();
}

Result<std::string> TagOrder::KeyOf(const TableIndex::Tag& tag, std::string_view value,
                                    bool whole) {
    if (!tag.keys) return tag.unusable;
    auto key = tag.keys->SeekKeyOfText(value);
    if (!key.ok()) return key.status();
    // Padding a character key with blanks to the tag's key length lets SeekWhole demand an equal
    // key. With a length of 10, "ABC" seeks "ABC" plus seven blanks, which an "ABCD" entry does
    // not match.
    if (whole && tag.keys->keyType() == IndexKeyType::Character) {
        key->resize(tag.cdx->keyLength(), ' ');
    }
    return key;
}

Result<SeekResult> TagOrder::Seek(std::string_view value) {
    if (!Current()) return status_;
    auto key = KeyOf(*tag_, value, false);
    if (!key.ok()) return key.status();
    SeekResult r;
    Status s = cursor_->Seek(*key, &r.found);
    if (!s.ok()) return s;
    // The cursor's record is returned even when found is false.
    r.recno = Here();
    return r;
}

Result<SeekResult> TagOrder::SeekWhole(std::string_view value) {
    if (!Current()) return status_;
    auto key = KeyOf(*tag_, value, true);
    if (!key.ok()) return key.status();
    SeekResult r;
    Status s = cursor_->Seek(*key, &r.found);
    if (!s.ok()) return s;
    r.found = r.found && cursor_->key() == *key;
    r.recno = Here();
    return r;
}

}  // namespace vux::xbase
