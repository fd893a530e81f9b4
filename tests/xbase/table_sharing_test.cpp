// Several handles of one table, durability of closed tables, recovery of a
// header count that disagrees with the file, pack/zap and change observers.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "table_test_util.h"
#include "xbase/database.h"
#include "xbase/field_codec.h"
#include "xbase/index_key.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Creates codes.dbf with a four-character CODE and a memo NOTE, adds one record per code with the
// memo "note <code>", and returns the handle still open for writing.
std::unique_ptr<Table> Codes(const TempDir& dir, std::vector<std::string> codes) {
    auto t = Table::Create(dir / "codes",
                           {{"CODE", FieldType::Character, 4, 0}, {"NOTE", FieldType::Memo, 0, 0}});
    EXPECT_TRUE(t.ok()) << t.status().message();
    for (const auto& c : codes) {
        EXPECT_TRUE((*t)->AppendBlank().ok());
        EXPECT_TRUE((*t)->SetStr("CODE", c).ok());
        EXPECT_TRUE((*t)->SetMemo("NOTE", "note " + c).ok());
    }
    return std::move(*t);
}

// With two writable handles on one table, writes, memos, deletions and appends made through a show
// up through b at once.
TEST(TableSharingTest, HandlesSeeEachOthersStoredWrites) {
    TempDir dir;
    auto a = Codes(dir, {"A", "B", "C"});
    auto b = Table::Open(dir / "codes");
    ASSERT_TRUE(b.ok());
    Table& tb = **b;
    ASSERT_TRUE(tb.Go(2));
    EXPECT_EQ(tb.Str("CODE"), "B   ");  // read into b's buffer before a writes

    a->Go(2);
    ASSERT_TRUE(a->SetStr("CODE", "X").ok());
    // b was not moved again after its read, yet it returns a's new value.
    EXPECT_EQ(tb.Str("CODE"), "X   ");
    ASSERT_TRUE(a->SetMemo("NOTE", "changed").ok());
    EXPECT_EQ(tb.Memo("NOTE").value(), "changed");
    ASSERT_TRUE(a->Delete().ok());
    EXPECT_TRUE(tb.Deleted());

    ASSERT_TRUE(a->AppendBlank().ok());
    ASSERT_TRUE(a->SetStr("CODE", "D").ok());
    // b sees a's append both in its count and through Bottom.
    EXPECT_EQ(tb.RecordCount(), 4u);
    EXPECT_TRUE(tb.Bottom());
    EXPECT_EQ(tb.Str("CODE"), "D   ");

    // each handle keeps its own cursor
    a->Top();
    EXPECT_EQ(a->RecNo(), 1u);
    EXPECT_EQ(tb.RecNo(), 4u);

    // a pack through one handle leaves the other on a valid position or eof
    ASSERT_TRUE(a->Pack().ok());
    // Record 2 was deleted, so A, X, C, D pack to A, C, D: three records, with D now at 3.
    EXPECT_EQ(tb.RecordCount(), 3u);
    EXPECT_TRUE(tb.Eof() || tb.RecNo() <= 3u);
    tb.Go(3);
    EXPECT_EQ(tb.Str("CODE"), "D   ");
    // The packed file took the table's name: a handle opened by it now
    // shares the table (not "in use"), memos and all.
    auto c = Table::Open(dir / "codes");
    ASSERT_TRUE(c.ok()) << c.status().ToString();
    EXPECT_EQ((*c)->RecordCount(), 3u);
    ASSERT_TRUE((*c)->Go(2));
    // The pack renumbered the records, so record 2 of the new handle is C, together with its memo.
    EXPECT_EQ((*c)->Memo("NOTE").value(), "note C");
    ASSERT_TRUE(a->Go(1));
    // A write through the old handle a is read by c, so both handles reach the same packed table.
    ASSERT_TRUE(a->SetStr("CODE", "E").ok());
    ASSERT_TRUE((*c)->Go(1));
    EXPECT_EQ((*c)->Str("CODE"), "E   ");
}

// A read-only handle refuses writes. A writable open next to it succeeds, and the read-only handle
// reads that handle's change.
TEST(TableSharingTest, ReadOnlyHandleSharesAndWritableOneUpgrades) {
    TempDir dir;
    // The table is closed first, so both handles below come from Open.
    ASSERT_TRUE(Codes(dir, {"A"})->Close().ok());
    auto ro = Table::Open(dir / "codes", OpenOptions{true});
    ASSERT_TRUE(ro.ok());
    (*ro)->Top();
    EXPECT_FALSE((*ro)->SetStr("CODE", "Z").ok());
    auto rw = Table::Open(dir / "codes");
    ASSERT_TRUE(rw.ok());
    (*rw)->Top();
    EXPECT_TRUE((*rw)->SetStr("CODE", "Z").ok());
    EXPECT_TRUE((*rw)->SetMemo("NOTE", "z").ok());
    EXPECT_EQ((*ro)->Str("CODE"), "Z   ");
}

TEST(TableSharingTest, CloseStoresCountAndDate) {
    TempDir dir;
    FakeClock clock;
    clock.now = LocalTime{2024, 7, 9, 10, 0, 0};
    // The fake clock is set before creation, so the header date stored on close comes from it.
    SetCurrentClock(&clock);
    auto t = Codes(dir, {"A", "B"});
    ASSERT_TRUE(t->Close().ok());
    SetCurrentClock(nullptr);
    EXPECT_TRUE(t->Close().ok());  // a second close does nothing
    std::string bytes = ReadFile(dir / "codes.dbf");
    // The record count sits at bytes 4 to 7, little-endian.
    EXPECT_EQ(LoadLe32(bytes.data() + 4), 2u);
    // Bytes 1 to 3 hold the clock's year minus 1900, its month and its day: 2024 - 1900 = 124.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 124);  // years since 1900
    EXPECT_EQ(bytes[2], 7);
    EXPECT_EQ(bytes[3], 9);
}

TEST(TableSharingTest, GatheredAppendsAreSeenEverywhereAndStoredByFlush) {
    // Enough records that the gathered appends are written out a few times
    // on the way; handles read them wherever they are, a change reaches a
    // record still held in memory, and the files as a crash would leave
    // them after Flush() hold every record.
    TempDir dir, copy;
    // 3000 records of 1+8+90 = 99 bytes each make about 297,000 bytes.
    const uint32_t n = 3000;  // about 300 KB
    auto t = Table::Create(
        dir / "wide", {{"CODE", FieldType::Character, 8, 0}, {"PAD", FieldType::Character, 90, 0}});
    ASSERT_TRUE(t.ok()) << t.status().message();
    auto reader = Table::Open(dir / "wide");
    ASSERT_TRUE(reader.ok());
    const std::string blank((*t)->layout().recordLength, ' ');
    auto code = [](uint32_t r) { return "R" + std::to_string(r); };
    for (uint32_t r = 1; r <= n; ++r) {
        std::string rec = blank;
        // The code goes just after the deletion byte, at offset 1, leaving the record otherwise
        // blank.
        rec.replace(1, code(r).size(), code(r));
        // Appends raw records through the file layer, not through the field setters.
        ASSERT_TRUE((*t)->file().Append(rec).ok());
        // Every 250 appends the reader checks record r/3+1 and the newest record, for example
        // records 1001 and 3000 at r = 3000.
        if (r % 250 == 0) {
            // A far record (long written) and the newest one.
            for (uint32_t at : {r / 3 + 1, r}) {
                ASSERT_TRUE((*reader)->Go(at));
                EXPECT_EQ((*reader)->Str("CODE"), EncodeCharacterKey(code(at), 8)) << at;
            }
        }
    }
    {
        // Copies of a range over the written and the held records.
        const size_t rl = blank.size();
        std::string range(rl * 40, '\0');
        // Reads records n-39 to n (2961 to 3000) in one call. Each copy's CODE starts one byte
        // into its 99-byte slot.
        ASSERT_TRUE((*t)->file().ReadRecords(n - 39, 40, range.data()).ok());
        for (uint32_t i = 0; i < 40; ++i)
            EXPECT_EQ(range.substr(i * rl + 1, 8), EncodeCharacterKey(code(n - 39 + i), 8));
    }
    ASSERT_TRUE((*t)->Go(n - 1));
    // The change lands on record 2999 through the writing handle.
    ASSERT_TRUE((*t)->SetStr("CODE", "CHANGED").ok());
    // A walk reads in blocks across the written and the held records.
    uint32_t seen = 0;
    for (bool on = (*reader)->Top(); on && !(*reader)->Eof(); on = (*reader)->Skip(1)) {
        ++seen;
        // The walk counts from 1, so seen equals the record number, and only record 2999 carries
        // the change.
        std::string want = seen == n - 1 ? "CHANGED" : code(seen);
        ASSERT_EQ((*reader)->Str("CODE"), EncodeCharacterKey(want, 8)) << seen;
    }
    EXPECT_EQ(seen, n);
    // One more blank record, 3001, is appended before Flush.
    ASSERT_TRUE((*t)->file().Append(blank).ok());
    {
        // Before Flush(): whole records only, counted from the file's size.
        TempDir early;
        // Copies the file as it stands before Flush, as a crash at this point would leave it.
        WriteFile(early / "wide.dbf", ReadFile(dir / "wide.dbf"));
        auto opened = Table::Open(early / "wide");
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        uint32_t count = (*opened)->RecordCount();
        ASSERT_GE(count, 1u);
        // Only whole records may be counted: at least one and at most 3001.
        ASSERT_LE(count, n + 1);
        // Checks record 2998, or the count if that is lower. This stays clear of the changed
        // record 2999 and the blank record 3001, whose state in this copy is not fixed.
        ASSERT_TRUE((*opened)->Go(std::min(count, n - 2)));
        EXPECT_EQ((*opened)->Str("CODE"), EncodeCharacterKey(code(std::min(count, n - 2)), 8));
    }
    ASSERT_TRUE((*t)->Flush().ok());
    WriteFile(copy / "wide.dbf", ReadFile(dir / "wide.dbf"));
    auto crashed = Table::Open(copy / "wide");
    ASSERT_TRUE(crashed.ok()) << crashed.status().message();
    // After Flush the copy holds all 3001 records, including the change to 2999.
    EXPECT_EQ((*crashed)->RecordCount(), n + 1);
    ASSERT_TRUE((*crashed)->Go(n));
    EXPECT_EQ((*crashed)->Str("CODE"), EncodeCharacterKey(code(n), 8));
    ASSERT_TRUE((*crashed)->Go(n - 1));
    EXPECT_EQ((*crashed)->Str("CODE"), EncodeCharacterKey("CHANGED", 8));
}

// Codes records are 1+4+10 = 15 bytes. Each case rewrites the header count and cuts bytes off the
// end before reopening, and the count must then follow the whole records in the file.
TEST(TableSharingTest, CountMismatchKeepsTheWholeRecords) {
    struct Case {
        const char* what;
        uint32_t headerCount;
        int cutBytes;  // removed from the end of the file
        uint32_t expected;
        bool recovered;
    } cases[] = {
        {"count behind the records", 1, 0, 3, true},
        {"count ahead of the records", 7, 0, 3, true},
        {"torn last record", 3, 3, 2, true},
        {"end byte missing only", 3, 1, 3, false},
        {"consistent", 3, 0, 3, false},
    };
    // Cutting 3 bytes removes the end byte and the last two bytes of record 3, which leaves two
    // whole records. Cutting only the end byte still leaves three, and no recovery is reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(Codes(dir, {"A", "B", "C"})->Close().ok());
        std::string bytes = ReadFile(dir / "codes.dbf");
        StoreLe32(bytes.data() + 4, c.headerCount);
        bytes.resize(bytes.size() - static_cast<size_t>(c.cutBytes));
        WriteFile(dir / "codes.dbf", bytes);
        {
            auto t = Table::Open(dir / "codes");
            ASSERT_TRUE(t.ok()) << t.status().message();
            EXPECT_EQ((*t)->RecordCount(), c.expected);
            // recovered() is empty unless the count had to be corrected, and then it names the
            // file.
            EXPECT_EQ(!(*t)->recovered().empty(), c.recovered) << (*t)->recovered();
            if (c.recovered) {
                EXPECT_NE((*t)->recovered().find("codes.dbf"), std::string::npos);
            }
            (*t)->Bottom();
            // The last whole record's memo is still readable: 'A' + 3 - 1 gives 'C' for three
            // records, and 'B' for two.
            EXPECT_EQ((*t)->Memo("NOTE").value(),
                      std::string("note ") + static_cast<char>('A' + c.expected - 1));
        }
        // the repaired count is stored
        std::string after = ReadFile(dir / "codes.dbf");
        // The handle has gone out of scope by now, and the header must hold the corrected count.
        EXPECT_EQ(LoadLe32(after.data() + 4), c.expected);
    }
}

// Records 1, 3 and 4 are deleted and 4 is recalled, so the pack keeps B, D and E, each with its
// own memo.
TEST(TableSharingTest, PackKeepsMemosAndZapEmptiesEverything) {
    TempDir dir;
    auto t = Codes(dir, {"A", "B", "C", "D", "E"});
    for (uint32_t r : {1u, 3u, 4u}) {
        t->Go(r);
        ASSERT_TRUE(t->Delete().ok());
    }
    t->Go(4);
    ASSERT_TRUE(t->Recall().ok());
    ASSERT_TRUE(t->Pack().ok());
    ASSERT_EQ(t->RecordCount(), 3u);
    std::vector<std::string> left;
    for (bool on = t->Top(); on; on = t->Skip()) {
        EXPECT_FALSE(t->Deleted());
        left.push_back(t->Str("CODE").substr(0, 1) + "=" + t->Memo("NOTE").value());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"B=note B", "D=note D", "E=note E"}));
    // The header is 32 bytes plus two field descriptors plus the terminator, 97 in all. Records
    // are 1+4+10 = 15 bytes, so three records and the end byte give 97+45+1 = 143.
    size_t headerLength = 32 + 2 * 32 + 1;
    EXPECT_EQ(std::filesystem::file_size(dir / "codes.dbf"), headerLength + 3 * 15 + 1);

    ASSERT_TRUE(t->Zap().ok());
    EXPECT_EQ(t->RecordCount(), 0u);
    EXPECT_TRUE(t->Eof());
    // Zap leaves only the header and the end byte (98 bytes) and cuts the memo file to 512 bytes,
    // yet new memos can still be written afterwards.
    EXPECT_EQ(std::filesystem::file_size(dir / "codes.dbf"), headerLength + 1);
    EXPECT_EQ(std::filesystem::file_size(dir / "codes.fpt"), 512u);
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetMemo("NOTE", "after zap").ok());
    EXPECT_EQ(t->Memo("NOTE").value(), "after zap");
}

// Records every notification, and can refuse changes.
class Recorder : public TableObserver {
  public:
    // Holds one line per call, in call order. A "before" line shows the record bytes before and
    // after the change, deletion byte first.
    std::vector<std::string> log;
    bool refuse = false;
    Status BeforeRecordChange(const RecordChange& c) override {
        log.push_back("before " + std::to_string(c.recno) + " [" + std::string(c.before) +
                      "] -> [" + std::string(c.after) + "]");
        // A non-OK status here makes the change fail and leaves the record unchanged, as the test
        // below checks.
        return refuse ? Status::InvalidArgument("refused") : Status::Ok();
    }
    Status AfterRecordChange(const RecordChange& c) override {
        log.push_back("after " + std::to_string(c.recno));
        return Status::Ok();
    }
    Status AfterPack() override {
        log.push_back("pack");
        return Status::Ok();
    }
    Status AfterZap() override {
        log.push_back("zap");
        return Status::Ok();
    }
};

// The observer is added to a but also sees changes made through b. An append logs an empty
// "before" and a blank three-byte record; the delete sets '*', the recall clears it, and pack and
// zap log one line each.
TEST(TableSharingTest, ObserversSeeEveryChangeFromAnyHandle) {
    TempDir dir;
    auto a = Table::Create(dir / "obs", {{"C", FieldType::Character, 2, 0}});
    ASSERT_TRUE(a.ok());
    auto b = Table::Open(dir / "obs");
    ASSERT_TRUE(b.ok());
    Recorder rec;
    (*a)->AddObserver(&rec);
    ASSERT_TRUE((*b)->AppendBlank().ok());
    ASSERT_TRUE((*b)->SetStr("C", "x").ok());
    ASSERT_TRUE((*a)->Go(1));
    ASSERT_TRUE((*a)->Delete().ok());
    ASSERT_TRUE((*a)->Recall().ok());
    ASSERT_TRUE((*a)->Pack().ok());
    ASSERT_TRUE((*b)->Zap().ok());
    EXPECT_EQ(rec.log, (std::vector<std::string>{
                           "before 1 [] -> [   ]", "after 1", "before 1 [   ] -> [ x ]", "after 1",
                           "before 1 [ x ] -> [*x ]", "after 1", "before 1 [*x ] -> [ x ]",
                           "after 1", "pack", "zap"}));

    rec.refuse = true;
    rec.log.clear();
    // Refusing the blank append leaves the count at 0.
    EXPECT_FALSE((*b)->AppendBlank().ok());
    EXPECT_EQ((*b)->RecordCount(), 0u);
    rec.refuse = false;
    // The append is allowed once, so that there is a record for the refused SetStr.
    ASSERT_TRUE((*b)->AppendBlank().ok());
    rec.refuse = true;
    EXPECT_FALSE((*b)->SetStr("C", "y").ok());
    EXPECT_EQ((*b)->Str("C"), "  ");  // a refused change is not stored
    (*a)->RemoveObserver(&rec);
    // With the observer removed, its refuse flag no longer stops the write.
    EXPECT_TRUE((*b)->SetStr("C", "y").ok());
}

// A Database keeps the tables it opened. Create on the path of an open table fails, Open under
// another case adds a second handle, and closing a handle twice fails the second time.
TEST(TableSharingTest, DatabaseOwnsItsTables) {
    TempDir dir;
    Database db;
    auto created = db.Create(dir / "lines", testing::LinesSchema());
    ASSERT_TRUE(created.ok()) << created.status().message();
    EXPECT_FALSE(db.Create(dir / "lines", testing::LinesSchema()).ok());  // open: not replaced
    auto again = db.Open(dir / "LINES");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(db.OpenCount(), 2u);
    // Find by name returns the handle from Create, not the later one from Open.
    EXPECT_EQ(db.Find("lines"), *created);
    ASSERT_TRUE((*again)->AppendBlank().ok());
    EXPECT_TRUE(db.Close(*again).ok());
    // A handle already closed through the Database is refused when closed again.
    EXPECT_FALSE(db.Close(*again).ok());
    EXPECT_TRUE(db.CloseAll().ok());
    EXPECT_EQ(db.OpenCount(), 0u);
    auto missing = db.Open(dir / "nosuch");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.status().IsNotFound());
    EXPECT_NE(missing.status().message().find("nosuch"), std::string::npos);
    // closed: can be replaced now, and the new table is empty
    auto replaced = db.Create(dir / "lines", {{"A", FieldType::Character, 1, 0}});
    ASSERT_TRUE(replaced.ok());
    // The replaced table starts with no records, even though the old one had an appended record.
    EXPECT_EQ((*replaced)->RecordCount(), 0u);
}

}  // namespace
}  // namespace vux::xbase
