/*
 * Looks up the catalogue layout by the table's alias and returns the layout's tags only when the
 * table's fields match the layout one for one, by name and in order. A missing layout, a field
 * mismatch or a layout without tags each give NotFound with the reason.
 */
#include "catalogue_tags.h"

#include "store/catalogue.h"

namespace vuxdb {

using namespace vux::xbase;

vux::Result<std::vector<IndexTagSpec>> CatalogueTags(Table& table) {
    const vux::store::TableLayout* layout = vux::store::FindLayout(table.alias());
    if (!layout)
        return vux::Status::NotFound(table.alias() + " is not one of the program's tables");
    // Another table under a known name would get tags that do not fit it.
    bool same = static_cast<int>(layout->fields.size()) == table.FieldCount();
    // Table field numbers start at 1 while the layout's vector starts at 0, hence i - 1. The count
    // is compared first, so the index stays in range, and the loop stops at the first mismatch.
    for (int i = 1; same && i <= table.FieldCount(); ++i)
        same = NamesEqual(table.FieldAt(i).name, layout->fields[static_cast<size_t>(i - 1)].name);
    if (!same)
        return vux::Status::NotFound(table.alias() +
                                     " does not have the fields of the program's table of that name");
    std::vector<IndexTagSpec> tags;
    for (const auto& tag : layout->tags) tags.push_back({tag.name, tag.expression, tag.filter});
    if (tags.empty())
        return vux::Status::NotFound("the program's table " + table.alias() + " has no tags");
    return tags;
}

}  // namespace vuxdb
