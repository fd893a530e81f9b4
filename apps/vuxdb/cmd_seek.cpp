#include <iostream>

#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

// Exit 0 when found, 2 when not (the position is shown either way).
int RunSeek(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    vux::CodePage cp(o.codepage);
    vux::Status s = SelectTag(*t, o.args[1]);
    if (!s.ok()) return Fail(s);
    auto r = SeekValue(*t, cp.FromUtf8(o.args[2]));
    if (!r.ok()) return Fail(r.status());
    if (r->recno == kNoRecord) {
        std::cout << "not found: eof\n";
        return kDataError;
    }
    std::string line;
    vux::Status unreadable;
    for (int i = 1; i <= t->FieldCount(); ++i) line += "|" + FieldText(*t, i, cp, &unreadable);
    if (!unreadable.ok()) return Fail(unreadable);
    std::cout << (r->found ? "found: record " : "not found, next: record ") << r->recno << line
              << "\n";
    return r->found ? kOk : kDataError;
}

}  // namespace vuxdb
