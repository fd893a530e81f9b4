// Faults injected under the engine through the file seam: failed and torn
// writes, failed syncs, power cuts. Whatever the engine reported as stored
// must be there afterwards, and a failure is reported, never hidden.
#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace vux;
using namespace vux::io;
using namespace vux::xbase;

namespace {

const Schema kSchema = {{"CODE", FieldType::Character, 8}, {"NAME", FieldType::Character, 20}};
const fs::path kTable = "/data/art.dbf";

class EngineFaults : public ::testing::Test {
  protected:
    MemoryFileSystem mem;
    FaultyFileSystem faulty{mem};
    ScopedFileSystem scoped{faulty};

    // A table with `n` records, stored and synced.
    void MakeTable(int n) {
        auto t = Table::Create(kTable, kSchema);
        ASSERT_TRUE(t.ok()) << t.status().ToString();
        for (int i = 1; i <= n; ++i) ASSERT_TRUE(Add(**t, i).ok());
        ASSERT_TRUE((*t)->Close().ok());
    }
    static Status Add(Table& t, int i) {
        Status s = t.AppendBlank();
        if (s.ok()) s = t.SetStr("CODE", "A" + std::to_string(i));
        if (s.ok()) s = t.SetStr("NAME", "article " + std::to_string(i));
        return s;
    }
    // The codes of the table as it is now, checking each record is whole.
    std::vector<std::string> Codes() {
        ScopedFileSystem plain(mem);
        auto t = Table::Open(kTable);
        EXPECT_TRUE(t.ok()) << t.status().ToString();
        std::vector<std::string> codes;
        if (!t.ok()) return codes;
        for (bool ok = (*t)->Top(); ok && !(*t)->Eof(); ok = (*t)->Skip()) {
            std::string code = (*t)->Str("CODE");
            std::string name = (*t)->Str("NAME");
            code.erase(code.find_last_not_of(' ') + 1);
            EXPECT_EQ(name.substr(0, 8), "article ") << "half a record: " << code;
            codes.push_back(code);
        }
        return codes;
    }
};

}  // namespace

TEST_F(EngineFaults, FailedWriteDuringAppendIsReportedAndStoresNothingFalse) {
    MakeTable(3);
    {
        auto t = Table::Open(kTable);
        ASSERT_TRUE(t.ok());
        faulty.SetPlan({kOpWrite, 1, FaultAction::Fail, /*sticky=*/true});
        Status added = Add(**t, 4);
        Status closed = (*t)->Close();
        EXPECT_FALSE(added.ok() && closed.ok()) << "a write failed but all was reported stored";
        Status failed = !added.ok() ? added : closed;
        EXPECT_NE(failed.message().find("art.dbf"), std::string::npos) << failed.ToString();
        EXPECT_GE(faulty.injected(), 1u);
    }
    faulty.SetPlan({});
    mem.PowerCut();
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A1", "A2", "A3"}));
}

TEST_F(EngineFaults, TornWriteLeavesOnlyWholeRecords) {
    MakeTable(2);
    {
        auto t = Table::Open(kTable);
        ASSERT_TRUE(t.ok());
        for (int i = 3; i <= 6; ++i) ASSERT_TRUE(Add(**t, i).ok());
        faulty.SetPlan({kOpWrite, 1, FaultAction::WriteHalf, /*sticky=*/true});
        EXPECT_FALSE((*t)->Close().ok());
    }
    faulty.SetPlan({});
    std::vector<std::string> codes = Codes();  // every record whole, checked inside
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "A1");
    EXPECT_EQ(codes[1], "A2");
}

TEST_F(EngineFaults, SyncFailingDuringCloseIsAnErrorAndAPowerCutLosesOnlyThatWork) {
    MakeTable(3);
    {
        auto t = Table::Open(kTable);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(Add(**t, 4).ok());
        faulty.SetPlan({kOpSync, 1, FaultAction::Fail});
        Status closed = (*t)->Close();
        EXPECT_FALSE(closed.ok()) << "close reported a table stored whose sync failed";
        EXPECT_NE(closed.message().find("art.dbf"), std::string::npos) << closed.ToString();
    }
    faulty.SetPlan({});
    mem.PowerCut();
    // What close stored after reporting the failure may or may not be there;
    // what was stored before is, and every record is whole.
    std::vector<std::string> codes = Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 3),
              (std::vector<std::string>{"A1", "A2", "A3"}));
}

