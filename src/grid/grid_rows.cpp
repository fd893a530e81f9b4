#include "grid/grid_rows.h"

#include <cstdlib>

namespace vux::grid {

Result<std::unique_ptr<GridRows>> GridRows::Make(xbase::Table& main, xbase::Table* linked,
                                                 const std::string& linkExpression,
                                                 const std::string& filter) {
    std::unique_ptr<GridRows> rows(new GridRows());
    auto relation = xbase::Relation::Create(main, linked, linkExpression);
    if (!relation.ok()) return relation.status();
    rows->relation_ = std::move(relation.value());
    // Counting the rows and a filter on main fields need no linked record:
    // it is sought when a linked field is read.
    rows->relation_->SetPositionOnDemand(true);
    auto query = xbase::Query::Create(*rows->relation_, filter);
    if (!query.ok()) return query.status();
    rows->query_ = std::move(query.value());
    return rows;
}

bool GridRows::Top() {
    ++moved_;
    return query_->Top();
}

bool GridRows::Skip(int64_t n) {
    moved_ += static_cast<uint64_t>(std::llabs(n));
    return query_->Skip(n);
}

GridRows::Mark GridRows::Save() {
    xbase::Table& t = main();
    return {t.Eof(), t.Eof() ? 0 : t.RecNo()};
}

void GridRows::Restore(const Mark& mark) {
    xbase::Table& t = main();
    if (mark.atEnd || !t.Go(mark.recno)) t.GoEof();
    (void)relation_->Sync();
}

std::string GridRows::Text(GridTable table, int field) {
    xbase::Table* t = table == GridTable::Main ? &main() : relation_->linked();
    if (!t || field < 1 || field > t->FieldCount()) return {};
    // A linked record that cannot be sought reads blank (the table is at eof).
    if (t != &main()) (void)relation_->PositionLinked();
    return t->Str(field);  // off a record (no linked one): blanks
}

}  // namespace vux::grid
