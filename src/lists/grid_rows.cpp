/*
 * Builds an attached grid's rows on top of a TableWalk. MakeLinkedLookup chooses how each main
 * record finds its linked record: a tag seek (TagLookup) or a record-order scan (ScanLookup).
 * GridRows moves through the walk and calls Accept on each record it lands on. Accept positions
 * the linked table, then tests the filter through a JoinedRecord that reads the shared
 * linkedOnRecord_ flag, so the filter and Text both see blanks when there is no linked record.
 * visited_ counts the records the moves touch.
 */
#include "lists/grid_rows.h"

#include <cstdio>

#include "lists/joined_record.h"
#include "xbase/index_table.h"
#include "xbase/value.h"

namespace vux::lists {

namespace {

// Evaluates the link expression on the current main record.
class LinkValue {
  public:
    // Compiled with a null linked table, so the link expression may name only fields of the main
    // table.
    static Result<LinkValue> Make(xbase::Table& main, const std::string& expression) {
        auto compiled = xbase::Expression::Compile(expression, JoinedBinder(main, nullptr));
        if (!compiled.ok()) return compiled.status();
        return LinkValue(main, std::move(compiled.value()));
    }
    Result<xbase::Value> Evaluate() const { return expression_.Evaluate(*record_); }

  private:
    LinkValue(xbase::Table& main, xbase::Expression expression)
        : expression_(std::move(expression)),
          record_(std::make_shared<JoinedRecord>(main, nullptr, &noLinked_)) {}

    // With no linked table, JoinedRecord never reads this flag when it reads a main field.
    static inline const bool noLinked_ = false;
    xbase::Expression expression_;
    std::shared_ptr<JoinedRecord> record_;
};

class TagLookup : public LinkedLookup {
  public:
    TagLookup(xbase::Table& linked, LinkValue value) : linked_(linked), value_(std::move(value)) {}

    // The key is the value as text: character as it stands, numeric through %.10g (42.0 gives
    // "42", 3.5 gives "3.5"), a date as FormatDtos of its Julian day. A logical or other value, or
    // an evaluation error, means no linked record.
    bool Position() override {
        auto value = value_.Evaluate();
        if (!value.ok()) return false;
        std::string key;
        if (value->IsCharacter()) {
            key = value->text();
        } else if (value->IsNumeric()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.10g", value->number());
            key = text;
        } else if (value->IsDate()) {
            key = xbase::FormatDtos(value->julianDay());
        } else {
            return false;
        }
        // A whole-value seek: a code never finds a longer code by its beginning.
        auto seek = xbase::SeekWhole(linked_, key);
        if (!seek.ok() || !seek->found || seek->recno == xbase::kNoRecord) return false;
        // Go is skipped when the table already stands on the found record.
        return linked_.RecNo() == seek->recno || linked_.Go(seek->recno);
    }

  private:
    xbase::Table& linked_;
    LinkValue value_;
};

// Without an index: the first linked record, in record order, whose value
// of the same expression equals the main record's.
class ScanLookup : public LinkedLookup {
  public:
    ScanLookup(xbase::Table& linked, LinkValue value, xbase::Expression onLinked)
        : linked_(linked),
          value_(std::move(value)),
          onLinked_(std::move(onLinked)),
          record_(linked, nullptr, &noLinked_) {}

    // Every call starts again from Top. A miss leaves the linked table after its last record.
    bool Position() override {
        auto wanted = value_.Evaluate();
        if (!wanted.ok()) return false;
        for (bool on = linked_.Top(); on; on = linked_.Skip(1)) {
            auto have = onLinked_.Evaluate(record_);
            if (have.ok() && Same(*wanted, *have)) return true;
        }
        return false;
    }

  private:
    // Values of different types never match. Character values compare without trailing blanks, so
    // "AB" equals "AB   ".
    static bool Same(const xbase::Value& a, const xbase::Value& b) {
        if (a.type() != b.type()) return false;
        if (a.IsCharacter()) return xbase::TrimRight(a.text()) == xbase::TrimRight(b.text());
        return a == b;
    }

    static inline const bool noLinked_ = false;
    xbase::Table& linked_;
    LinkValue value_;
    xbase::Expression onLinked_;
    JoinedRecord record_;
};

}  // namespace

// The link expression is compiled twice: against the main table for the wanted value, and against
// the linked table for the scan, whose names must therefore exist in both tables. A tag is used
// only when one is given and SelectTag succeeds.
Result<std::unique_ptr<LinkedLookup>> MakeLinkedLookup(xbase::Table& main, xbase::Table& linked,
                                                       const std::string& linkExpression,
                                                       const std::string& tag) {
    auto value = LinkValue::Make(main, linkExpression);
    if (!value.ok()) return value.status();
    if (!tag.empty() && xbase::SelectTag(linked, tag).ok())
        return std::unique_ptr<LinkedLookup>(
            std::make_unique<TagLookup>(linked, std::move(value.value())));
    auto onLinked = xbase::Expression::Compile(linkExpression, JoinedBinder(linked, nullptr));
    if (!onLinked.ok()) return onLinked.status();
    return std::unique_ptr<LinkedLookup>(std::make_unique<ScanLookup>(
        linked, std::move(value.value()), std::move(onLinked.value())));
}

Result<std::unique_ptr<GridRows>> GridRows::Make(std::unique_ptr<TableWalk> walk,
                                                 const std::string& filter, xbase::Table* linked,
                                                 std::unique_ptr<LinkedLookup> lookup) {
    // Built on the heap before context_ takes the address of linkedOnRecord_, so that address
    // stays valid as the returned pointer moves.
    std::unique_ptr<GridRows> rows(new GridRows());
    xbase::Table& main = walk->table();
    rows->walk_ = std::move(walk);
    rows->linked_ = linked;
    rows->lookup_ = std::move(lookup);
    if (!filter.empty()) {
        // The filter may name linked fields through the linked alias. A filter that is not a
        // logical condition fails with InvalidArgument.
        auto compiled = xbase::Expression::Compile(filter, JoinedBinder(main, linked));
        if (!compiled.ok()) return compiled.status();
        if (!compiled->IsLogical())
            return Status::InvalidArgument("the filter is not a condition: " + filter);
        rows->filter_ = std::move(compiled.value());
    }
    rows->context_ = std::make_unique<JoinedRecord>(main, linked, &rows->linkedOnRecord_);
    return rows;
}

bool GridRows::Accept() {
    // The linked table is positioned and the flag set before the filter runs, because the filter
    // reads linked fields through context_, which follows this flag.
    linkedOnRecord_ = linked_ && lookup_ && lookup_->Position();
    if (!filter_) return true;
    auto pass = filter_->Test(*context_);
    return pass.ok() && pass.value();
}

bool GridRows::Settle(int direction) {
    while (!walk_->AtEnd()) {
        if (Accept()) return true;
        // A rejected record is counted before the step past it.
        ++visited_;
        if (!walk_->Step(direction)) return false;
    }
    return false;
}

bool GridRows::Top() {
    ++visited_;
    if (!walk_->Top()) return false;
    return Settle(+1);
}

// Accept runs again so that the linked table and flag match the restored record.
void GridRows::Restore(const TableWalk::Mark& mark) {
    walk_->Restore(mark);
    if (!walk_->AtEnd()) Accept();
}

bool GridRows::Skip(int64_t n) {
    for (; n > 0; --n) {
        if (walk_->AtEnd()) return false;
        ++visited_;
        if (!walk_->Step(+1) || !Settle(+1)) return false;
    }
    for (; n < 0; ++n) {
        // Nothing accepted before this row: stay on it and report the beginning.
        TableWalk::Mark start = walk_->Save();
        bool moved = false;
        while (walk_->Step(-1)) {
            ++visited_;
            if (Accept()) {
                moved = true;
                break;
            }
        }
        // Example: rows are accepted at records 2 and 5. Skip(-1) from 5 visits 4 and 3 and stops
        // on 2. From 2, record 1 is rejected and the walk cannot go further back, so it returns to
        // 2 and reports false.
        if (!moved) {
            Restore(start);
            return false;
        }
    }
    return true;
}

std::string GridRows::Text(GridTable table, int field) {
    if (table == GridTable::Main) {
        xbase::Table& t = main();
        if (field < 1 || field > t.FieldCount()) return {};
        return t.Str(field);
    }
    if (!linked_ || field < 1 || field > linked_->FieldCount()) return {};
    if (!linkedOnRecord_) return std::string(linked_->FieldAt(field).width, ' ');
    return linked_->Str(field);
}

}  // namespace vux::lists
