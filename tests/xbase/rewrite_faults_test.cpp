// Pack, zap and reindex with one of their file operations failing, torn, or
// with the process ending there (also followed by a power cut), at every
// operation in turn. Afterwards the table is as before or as after the
// operation, never a mix, and its index is either right or known not to be
// (and then rebuilt by an open for writing).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace vux;
using namespace vux::io;
using namespace vux::xbase;

namespace {

// Long records, so that a pack works through the table in several chunks.
const Schema kSchema = {{"CODE", FieldType::Character, 8},
                        {"NAME", FieldType::Character, 20},
                        {"KIND", FieldType::Character, 1},
                        {"FILL", FieldType::Character, 250}};
const fs::path kTable = "/data/art.dbf";
const fs::path kIndex = "/data/art.cdx";
constexpr int kRecords = 400;

bool IsDeleted(int i) {
    return i == 1 || i % 3 == 0 || i == kRecords;
}

// Code of each record in record order, with "*" before a deleted one.
using Rows = std::vector<std::string>;

Rows RowsBefore() {
    Rows rows;
    for (int i = 1; i <= kRecords; ++i)
        rows.push_back((IsDeleted(i) ? "*A" : "A") + std::to_string(i));
    return rows;
}

Rows RowsAfterPack() {
    Rows rows;
    for (int i = 1; i <= kRecords; ++i)
        if (!IsDeleted(i)) rows.push_back("A" + std::to_string(i));
    return rows;
}

struct FaultKind {
    const char* name;
    FaultAction action;
    bool sticky;  // every operation from the Nth on fails: the process has ended
    bool powerCut;
};

const FaultKind kKinds[] = {
    {"failed write", FaultAction::Fail, false, false},
    {"torn write", FaultAction::WriteHalf, false, false},
    {"process end", FaultAction::Fail, true, false},
    {"process end, then power cut", FaultAction::Fail, true, true},
};

struct Rewrite {
    const char* name;
    std::function<Status(Table&)> run;  // on the table opened for writing
    Rows after;
    bool untrusted = false;  // the index starts stale and marked "not stored"
};

class RewriteFaults : public ::testing::Test {
  protected:
    MemoryFileSystem mem;
    FaultyFileSystem faulty{mem};
    ScopedFileSystem scoped{faulty};
    std::string tableBytes, indexBytes, staleIndexBytes;
    uint64_t steps = 0;  // operations counted by the last Run

    void SetUp() override {
        auto t = Table::Create(kTable, kSchema);
        ASSERT_TRUE(t.ok()) << t.status().ToString();
        ASSERT_TRUE(CreateIndex(**t, {{"CODE", "CODE", "", false, false},
                                      {"NAME", "UPPER(NAME)", "", false, true},
                                      {"KIND_T", "CODE", "KIND = 'T'", false, false}})
                        .ok());
        for (int i = 1; i <= kRecords; ++i) {
            // An index stored before the last records came: stale, as a crash leaves one.
            if (i == kRecords - 5) {
                ASSERT_TRUE((*t)->Flush().ok());
                staleIndexBytes = *mem.Bytes(kIndex);
            }
            ASSERT_TRUE((*t)->BeginAppend().ok());
            ASSERT_TRUE((*t)->SetStr("CODE", "A" + std::to_string(i)).ok());
            ASSERT_TRUE((*t)->SetStr("NAME", "article " + std::to_string(i)).ok());
            ASSERT_TRUE((*t)->SetStr("KIND", i % 2 ? "T" : "S").ok());
            ASSERT_TRUE((*t)->SetStr("FILL", std::string(250, 'x')).ok());
            ASSERT_TRUE((*t)->FinishAppend().ok());
        }
        for (int i = 1; i <= kRecords; ++i) {
            if (!IsDeleted(i)) continue;
            ASSERT_TRUE((*t)->Go(static_cast<uint32_t>(i)));
            ASSERT_TRUE((*t)->Delete().ok());
        }
        ASSERT_TRUE((*t)->Close().ok());
        tableBytes = *mem.Bytes(kTable);
        indexBytes = *mem.Bytes(kIndex);
    }

    // The stored table and index as SetUp made them, synced; or with the
    // stale index, marked "not stored".
    void Restore(bool untrusted) {
        mem.Put(kTable, tableBytes);
        mem.Put(kIndex, untrusted ? staleIndexBytes : indexBytes);
        if (untrusted) {
            EXPECT_TRUE(SetIndexNotStored(kIndex, true).ok());
        }
    }

    // Opens a fresh copy, runs `rewrite` and closes the table (as a program
    // goes on after a failure) under `plan`; true when all reported success.
    bool Run(const Rewrite& rewrite, FaultPlan plan) {
        Restore(rewrite.untrusted);
        faulty.SetPlan(plan);
        bool done = false;
        auto t = Table::Open(kTable);
        if (t.ok()) {
            Status ran = rewrite.run(**t);
            Status closed = (*t)->Close();
            done = ran.ok() && closed.ok();
        }
        steps = faulty.counted();
        faulty.SetPlan({});
        return done;
    }

    static Rows ReadRows(Table& t) {
        Rows rows;
        for (bool on = t.Top(); on && !t.Eof(); on = t.Skip()) {
            std::string code = t.Str("CODE");
            code.erase(code.find_last_not_of(' ') + 1);
            std::string name = t.Str("NAME");
            name.erase(name.find_last_not_of(' ') + 1);
            // A whole record: its name and filler belong to its code.
            EXPECT_EQ(name, "article " + code.substr(1)) << "record " << t.RecNo();
            EXPECT_EQ(t.Str("FILL"), std::string(250, 'x')) << "record " << t.RecNo();
            rows.push_back((t.Deleted() ? "*" : "") + code);
        }
        return rows;
    }

    // The table holds `before` or `after`; an index trusted by a reader
    // agrees with it; a writer's open rebuilds an untrusted one and clears
    // away what a rewrite cut off left.
    void Expect(const Rows& before, const Rows& after, bool reportedDone) {
        {
            auto t = Table::Open(kTable, OpenOptions{true});
            ASSERT_TRUE(t.ok()) << t.status().ToString();
            Rows rows = ReadRows(**t);
            EXPECT_TRUE(rows == before || rows == after)
                << "neither before nor after: " << rows.size() << " records";
            if (reportedDone) {
                EXPECT_TRUE(rows == after) << "reported done but not done";
            }
            TableIndex* index = IndexOf(**t);
            ASSERT_NE(index, nullptr);
            if (!index->untrusted()) {
                EXPECT_TRUE(index->damage().ok()) << index->damage().ToString();
                Status check = CheckTable(**t);
                EXPECT_TRUE(check.ok()) << "a trusted index is wrong: " << check.ToString();
            }
        }
        auto t = Table::Open(kTable);
        ASSERT_TRUE(t.ok()) << t.status().ToString();
        EXPECT_FALSE(mem.IsFile("/data/art.dbf.new"));
        EXPECT_FALSE(mem.IsFile("/data/art.cdx.new"));
        ASSERT_NE(IndexOf(**t), nullptr);
        EXPECT_FALSE(IndexOf(**t)->untrusted());
        Status check = CheckTable(**t);
        EXPECT_TRUE(check.ok()) << "not rebuilt: " << check.ToString();
    }

    // Every operation of the rewrite (and of the close after it) in turn.
    void EveryStep(const Rewrite& rewrite) {
        ASSERT_TRUE(Run(rewrite, {kOpDurable, 0}));
        Expect(RowsBefore(), rewrite.after, true);
        const uint64_t total = steps;
        ASSERT_GT(total, 0u);
        for (const FaultKind& kind : kKinds) {
            for (uint64_t n = 1; n <= total; ++n) {
                SCOPED_TRACE(std::string(rewrite.name) + ", " + kind.name + " at step " +
                             std::to_string(n) + " of " + std::to_string(total));
                bool done = Run(rewrite, {kOpDurable, n, kind.action, kind.sticky});
                if (kind.powerCut) mem.PowerCut();
                Expect(RowsBefore(), rewrite.after, done && !kind.powerCut);
                if (HasFailure()) return;  // the first broken step says enough
            }
        }
    }
};

}  // namespace

TEST_F(RewriteFaults, PackIsWholeOrNotAtAllAndItsIndexNeverTrustedWrong) {
    EveryStep({"pack", [](Table& t) { return t.Pack(); }, RowsAfterPack()});
}

TEST_F(RewriteFaults, ZapIsWholeOrNotAtAllAndItsIndexNeverTrustedWrong) {
    EveryStep({"zap", [](Table& t) { return t.Zap(); }, Rows{}});
}

TEST_F(RewriteFaults, ReindexLeavesTheIndexRightOrUntrusted) {
    EveryStep({"reindex", [](Table& t) { return ReindexTable(t); }, RowsBefore()});
    // The rebuild of an index found not stored, made by the open itself.
    EveryStep({"rebuild on open", [](Table&) { return Status::Ok(); }, RowsBefore(), true});
}
