#include <iostream>
#include <vector>

#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// Every record's deletion flag and every memo read back.
vux::Status CheckRecords(Table& t) {
    std::vector<int> memos;
    for (int i = 1; i <= t.FieldCount(); ++i)
        if (t.FieldAt(i).IsMemo()) memos.push_back(i);
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
        if (!t.Go(r)) return t.lastError();
        for (int field : memos) {
            auto m = t.Memo(field);
            if (!m.ok()) return m.status().WithContext("record " + std::to_string(r));
        }
    }
    return vux::Status::Ok();
}

}  // namespace

int RunCheck(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    if (vux::Status s = CheckRecords(*t); !s.ok()) return Fail(s);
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
