#include <iostream>

#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

int RunCheck(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    TableIndex* index = IndexOf(*t);
    if (!index) {
        std::cout << "no index\n";
        return kOk;
    }
    vux::Status s = CheckTable(*t);
    if (!s.ok()) return Fail(s);
    std::cout << "ok: " << index->tagCount() << " tags agree with " << t->RecordCount()
              << " records\n";
    return kOk;
}

int RunReindex(const Options& o) {
    auto t = OpenTable(o.args[0], false);
    if (!t) return kDataError;
    vux::Status s = ReindexTable(*t);
    if (s.ok()) s = t->Close();
    if (!s.ok()) return Fail(s);
    std::cout << "reindexed\n";
    return kOk;
}

}  // namespace vuxdb
