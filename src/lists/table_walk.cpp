#include "lists/table_walk.h"

#include "xbase/cdx_cursor.h"
#include "xbase/cdx_file.h"

namespace vux::lists {

namespace {

class RecordOrderWalk : public TableWalk {
  public:
    explicit RecordOrderWalk(xbase::Table& table) : table_(table) {}

    bool Top() override { return table_.Top(); }
    bool Step(int direction) override { return table_.Skip(direction); }
    bool AtEnd() const override { return table_.Eof(); }
    Mark Save() const override { return {table_.Eof(), table_.Eof() ? 0 : table_.RecNo(), {}}; }
    void Restore(const Mark& mark) override {
        if (!mark.atEnd && table_.Go(mark.recno)) return;
        // After the last record: where a step forward from the last one ends.
        if (table_.Bottom()) table_.Skip(1);
    }
    xbase::Table& table() override { return table_; }

  private:
    xbase::Table& table_;
};

// Walks the tag's entries with a cursor of its own and puts the table on
// each entry's record. It reads the index only: keys that change while the
// walk is open are seen after the next attach.
class TagWalk : public TableWalk {
  public:
    TagWalk(xbase::Table& table, std::unique_ptr<xbase::CdxFile> file, xbase::CdxTag& tag)
        : table_(table), file_(std::move(file)), cursor_(tag) {}

    bool Top() override {
        atEnd_ = !cursor_.First().ok() || !cursor_.valid();
        return Settle();
    }
    bool Step(int direction) override {
        if (direction > 0) {
            if (atEnd_) return false;
            atEnd_ = !cursor_.Next().ok() || !cursor_.valid();
            return Settle();
        }
        if (atEnd_) {
            atEnd_ = !cursor_.Last().ok() || !cursor_.valid();
            return Settle();
        }
        if (cursor_.Prev().ok() && cursor_.valid()) return Settle();
        // Before the first entry: back onto it, and say so.
        atEnd_ = !cursor_.First().ok() || !cursor_.valid();
        Settle();
        return false;
    }
    bool AtEnd() const override { return atEnd_; }
    Mark Save() const override {
        if (atEnd_) return {};
        return {false, cursor_.recno(), std::string(cursor_.key())};
    }
    void Restore(const Mark& mark) override {
        if (mark.atEnd) {
            atEnd_ = true;
            return;
        }
        bool found = false;
        atEnd_ = !cursor_.SeekEntry(mark.key, mark.recno, &found).ok() || !cursor_.valid();
        Settle();
    }
    xbase::Table& table() override { return table_; }

  private:
    bool Settle() {
        if (atEnd_) return false;
        if (!table_.Go(cursor_.recno())) {
            // An entry for a record the table does not have: a stale index.
            atEnd_ = true;
            return false;
        }
        return true;
    }

    xbase::Table& table_;
    std::unique_ptr<xbase::CdxFile> file_;
    xbase::CdxCursor cursor_;
    bool atEnd_ = true;
};

}  // namespace

std::unique_ptr<TableWalk> MakeRecordOrderWalk(xbase::Table& table) {
    return std::make_unique<RecordOrderWalk>(table);
}

Result<std::unique_ptr<TableWalk>> MakeTagWalk(xbase::Table& table, std::string_view tag) {
    auto path = table.CompanionPath(".cdx");
    if (!path) return Status::NotFound(table.alias() + ": no index file");
    auto file = xbase::CdxFile::Open(*path, /*writable=*/false);
    if (!file.ok()) return file.status();
    xbase::CdxTag* found = file.value()->FindTag(tag);
    if (!found) return Status::NotFound(table.alias() + ": no tag " + std::string(tag));
    xbase::CdxTag& t = *found;
    return std::unique_ptr<TableWalk>(std::make_unique<TagWalk>(table, std::move(file.value()), t));
}

}  // namespace vux::lists
