/*
 * Gives a table handle an order by an arbitrary key and FOR expression, kept in memory, with no
 * index file. SelectKeyOrder compiles the expressions and installs a KeyOrder, which reads the
 * records only on its first use. It then sorts the included records by key, and sorts them again
 * whenever the file's generation changes. While the entries are current, First, Last, Next, Prev
 * and Seek work on the sorted entries. A record number is turned into its place in those entries
 * through a lookup table.
 */
#include "xbase/key_order.h"

#include <algorithm>
#include <vector>

#include "xbase/field_codec.h"
#include "xbase/index_record.h"
#include "xbase/record_order.h"
#include "xbase/value.h"

namespace vux::xbase {

namespace {

class KeyOrder : public RecordOrder {
  public:
    KeyOrder(DbfFile& file, std::unique_ptr<RecordFieldBinder> binder, IndexKeyBuilder keys)
        : file_(file), binder_(std::move(binder)), keys_(std::move(keys)) {}

    uint32_t First() override {
        // When the records cannot be read, every move answers kNoRecord, and status() tells why.
        if (!Current()) return kNoRecord;
        return entries_.empty() ? kNoRecord : entries_.front().recno;
    }
    uint32_t Last() override {
        if (!Current()) return kNoRecord;
        return entries_.empty() ? kNoRecord : entries_.back().recno;
    }
    uint32_t Next(uint32_t recno) override {
        if (!Current()) return kNoRecord;
        size_t at = PlaceOf(recno);
        // A record left out by the FOR expression has no place, so stepping from it ends the walk.
        if (at == kNowhere) return kNoRecord;
        return at + 1 < entries_.size() ? entries_[at + 1].recno : kNoRecord;
    }
    uint32_t Prev(uint32_t recno) override {
        if (!Current()) return kNoRecord;
        size_t at = PlaceOf(recno);
        if (at == kNowhere || at == 0) return kNoRecord;
        return entries_[at - 1].recno;
    }
    // As a tag's soft seek: the first key not below the value; found when
    // that key begins with it.
    Result<SeekResult> Seek(std::string_view value) override {
        if (!Current()) return status_;
        auto key = SeekKeyOf(value);
        if (!key.ok()) return key.status();
        auto it = std::lower_bound(entries_.begin(), entries_.end(), *key,
                                   [](const Entry& e, const std::string& k) { return e.key < k; });
        SeekResult r;
        // A value above every key yields a default SeekResult, with found false.
        if (it == entries_.end()) return r;
        r.recno = it->recno;
        // With keys "AA" and "ABX", a seek for "AB" lands on "ABX" and is found, because "ABX"
        // begins with "AB". A seek for "AC" also lands on "ABX", since it is the first key not
        // below "AC", but is not found.
        r.found = it->key.compare(0, key->size(), *key) == 0;
        return r;
    }
    Status status() const override { return status_; }

  private:
    static constexpr size_t kNowhere = static_cast<size_t>(-1);
    struct Entry {
        std::string key;
        uint32_t recno;
    };

    // The entries for the table as it is now; false (status_ set) when the
    // records cannot be read.
    bool Current() {
        // A failed build is not retried until the generation changes; until then the same status
        // is returned.
        if (built_ && generation_ == file_.generation()) return status_.ok();
        built_ = true;
        generation_ = file_.generation();
        status_ = Build();
        if (!status_.ok()) {
            entries_.clear();
            places_.clear();
        }
        return status_.ok();
    }

    Status Build() {
        entries_.clear();
        const uint32_t count = file_.recordCount();
        const uint32_t length = file_.layout().recordLength;
        constexpr uint32_t kChunk = 512;
        std::vector<char> chunk(size_t(kChunk) * length);
        std::string key;
        // Records are read 512 at a time. For example, 1300 records take three reads: records 1 to
        // 512, 513 to 1024, and 1025 to 1300, the last being 276 records.
        for (uint32_t first = 1; first <= count; first += kChunk) {
            const uint32_t n = std::min(kChunk, count - first + 1);
            Status s = file_.ReadRecords(first, n, chunk.data());
            if (!s.ok()) return s;
            for (uint32_t k = 0; k < n; ++k) {
                bool included = false;
                s = keys_.Build(std::string_view(chunk.data() + size_t(k) * length, length),
                                first + k, &key, &included);
                if (!s.ok()) return s.WithContext(file_.name() + " record " +
                                                  std::to_string(first + k));
                if (included) entries_.push_back({key, first + k});
            }
        }
        // Records are pushed in ascending number, so the stable sort leaves equal keys in record
        // number order.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
        // The table has one slot per record number. Slot 0 is never used, and records outside the
        // FOR expression stay at kNowhere.
        places_.assign(size_t(count) + 1, kNowhere);
        for (size_t i = 0; i < entries_.size(); ++i) places_[entries_[i].recno] = i;
        return Status::Ok();
    }

    size_t PlaceOf(uint32_t recno) const {
        return recno < places_.size() ? places_[recno] : kNowhere;
    }

    // The value as the tag's keys are encoded (a seek text as an index
    // order takes it: texts as they are, numbers in decimal, dates YYYYMMDD).
    Result<std::string> SeekKeyOf(std::string_view value) const {
        return keys_.SeekKeyOfText(value);
    }

    DbfFile& file_;
    // Owned here together with keys_, which was made from it.
    std::unique_ptr<RecordFieldBinder> binder_;
    IndexKeyBuilder keys_;
    bool built_ = false;
    uint64_t generation_ = 0;
    Status status_;
    std::vector<Entry> entries_;  // sorted by key, then record number
    std::vector<size_t> places_;  // record number -> place in entries_, or kNowhere
};

}  // namespace

Status SelectKeyOrder(Table& table, const std::string& keyExpression,
                      const std::string& forExpression) {
    // Errors in the expressions fail here. Errors in reading the records surface only later,
    // through the order's status and seeks.
    if (!table.IsOpen()) return Status::InvalidArgument(table.path().string() + ": table is closed");
    auto binder = std::make_unique<RecordFieldBinder>(table.layout(), table.alias());
    auto keys = IndexKeyBuilder::Make(table.layout(), *binder, keyExpression, forExpression, 0,
                                      false);
    if (!keys.ok()) return keys.status().WithContext(table.path().string());
    table.SetOrder(std::make_unique<KeyOrder>(table.file(), std::move(binder), std::move(*keys)));
    return Status::Ok();
}

}  // namespace vux::xbase
