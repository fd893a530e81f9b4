/*
 * Owns the tables opened or created through the context as unique_ptr entries in one vector and
 * hands callers plain pointers to them. Close finds a table by its pointer, closes it and drops
 * it, CloseAll does the same from the newest table to the oldest, and the destructor calls
 * CloseAll. Find looks a table up by alias among the ones still open.
 */
#include "xbase/database.h"

#include <algorithm>

namespace vux::xbase {

// A destructor has no caller to return a failure to, so the result of CloseAll is dropped.
Database::~Database() {
    (void)CloseAll();
}

Result<Table*> Database::Open(const std::filesystem::path& path, OpenOptions options) {
    auto table = Table::Open(path, options);
    if (!table.ok()) return table.status();
    tables_.push_back(std::move(*table));
    // The Table sits behind its unique_ptr, so this pointer stays valid when the vector grows.
    return tables_.back().get();
}

Result<Table*> Database::Create(const std::filesystem::path& path, const Schema& schema) {
    auto table = Table::Create(path, schema);
    if (!table.ok()) return table.status();
    tables_.push_back(std::move(*table));
    return tables_.back().get();
}

Status Database::Close(Table* table) {
    auto it = std::find_if(tables_.begin(), tables_.end(),
                           [&](const std::unique_ptr<Table>& t) { return t.get() == table; });
    // A pointer that did not come from this context closes nothing.
    if (it == tables_.end()) return Status::NotFound("the table is not open in this context");
    Status s = (*it)->Close();
    // The entry is removed even when Close failed, so the table is destroyed and its failure is
    // what the caller gets.
    tables_.erase(it);
    return s;
}

Status Database::CloseAll() {
    Status first;
    // Newest first, so handles opened later let go before earlier ones.
    while (!tables_.empty()) {
        Status s = tables_.back()->Close();
        // Only the first failure is kept; the tables after it are still closed.
        if (first.ok() && !s.ok()) first = s;
        tables_.pop_back();
    }
    return first;
}

Table* Database::Find(std::string_view alias) const {
    for (const auto& t : tables_)
        if (NamesEqual(t->alias(), alias)) return t.get();
    return nullptr;
}

}  // namespace vux::xbase
