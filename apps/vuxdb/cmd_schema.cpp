// vuxdb schema: a table's layout as the schema file create reads
// (cmd_create.cpp), so that `vuxdb schema T > s; vuxdb create U s` makes an
// empty table of the same layout. What a schema file cannot say (a unique
// or descending tag, a binary or NULL-capable field) is written as a comment.
#include <iostream>

#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

bool FixedWidth(FieldType type) {
    switch (type) {
        case FieldType::Date:
        case FieldType::Logical:
        case FieldType::Memo:
        case FieldType::General:
        case FieldType::Picture:
        case FieldType::Integer:
        case FieldType::DateTime:
        case FieldType::Currency:
        case FieldType::Double:
            return true;
        default:
            return false;
    }
}

std::string FieldLine(const FieldInfo& f) {
    std::string line = f.name + " " + static_cast<char>(f.type);
    if (!FixedWidth(f.type)) line += " " + std::to_string(f.width);
    if (f.type == FieldType::Numeric || f.type == FieldType::Float)
        line += " " + std::to_string(f.decimals);
    if (f.flags & (kFieldBinary | kFieldNullable))
        line += std::string("  # ") + (f.flags & kFieldBinary ? "binary " : "") +
                (f.flags & kFieldNullable ? "may be NULL " : "") + "(not made by create)";
    return line;
}

}  // namespace

int RunSchema(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    std::cout << "# " << t->alias() << "\n";
    for (int i = 1; i <= t->FieldCount(); ++i) std::cout << FieldLine(t->FieldAt(i)) << "\n";
    TableIndex* index = IndexOf(*t);
    if (!index) return kOk;
    if (!index->damage().ok()) {
        std::cout << "# the index cannot be read: " << index->damage().ToString() << "\n";
        return kDataError;
    }
    for (size_t i = 0; i < index->tagCount(); ++i) {
        const CdxTag& tag = *index->tag(i).cdx;
        // A tag line has no room for a comment (its expressions may hold #).
        if (tag.unique() || tag.descending())
            std::cout << "# " << tag.name() << " is " << (tag.unique() ? "unique " : "")
                      << (tag.descending() ? "descending " : "") << "(not made by create)\n";
        std::cout << "TAG " << tag.name() << " " << tag.keyExpression();
        if (!tag.forExpression().empty()) std::cout << " FOR " << tag.forExpression();
        std::cout << "\n";
    }
    return kOk;
}

}  // namespace vuxdb
