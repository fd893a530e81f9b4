// Tables with their production index: tags kept current through appends,
// changes, deletes, recalls, packs and zaps; tag order and seeks; a damaged
// index; tags whose fields the table does not have.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "table_test_util.h"
#include "xbase/cdx_cursor.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::TempDir;

// A record takes 67 bytes: one deletion flag byte, then 16 + 40 + 10 bytes of fields. The width of
// ARTIKEL, 16, is the key width that Key16 uses.
const Schema kArtikli = {{"ARTIKEL", FieldType::Character, 16, 0},
                         {"NAZIV", FieldType::Character, 40, 0},
                         {"CENA", FieldType::Numeric, 10, 2}};

// Spec fields run name, key expression, FOR condition, then unique and descending flags. The first
// two tags leave out deleted records; CENA_DESC is CENA in reverse.
const std::vector<IndexTagSpec> kTags = {
    {"ART_TAG", "ARTIKEL", ".NOT. DELETED()"},
    {"NAZIV_TAG", "UPPER(NAZIV)", ".NOT. DELETED()"},
    {"CENA_TAG", "CENA", ""},
    {"CENA_DESC", "CENA", "", false, true},
};

// The index is created right after the table, so every later Append already goes through all four
// tags.
std::unique_ptr<Table> MakeTable(const std::filesystem::path& path) {
    auto t = Table::Create(path, kArtikli);
    EXPECT_TRUE(t.ok()) << t.status().ToString();
    EXPECT_TRUE(CreateIndex(**t, kTags).ok());
    return std::move(*t);
}

// ASSERT in a void helper returns only from the helper; the calling test goes on.
void Append(Table& t, const std::string& code, const std::string& name, double price) {
    ASSERT_TRUE(t.AppendBlank().ok());
    ASSERT_TRUE(t.SetStr("ARTIKEL", code).ok());
    ASSERT_TRUE(t.SetStr("NAZIV", name).ok());
    ASSERT_TRUE(t.SetNumber("CENA", price).ok());
}

// Record numbers in the selected tag's order, walked through the table.
std::vector<uint32_t> Walk(Table& t, const std::string& tag) {
    // The tag is selected only for the walk, and order is reset to physical at the end, so callers
    // are left unordered.
    EXPECT_TRUE(SelectTag(t, tag).ok());
    std::vector<uint32_t> order;
    for (bool on = t.Top(); on && !t.Eof(); on = t.Skip(1)) order.push_back(t.RecNo());
    EXPECT_TRUE(SelectTag(t, "").ok());
    return order;
}

TEST(IndexTable, RandomChangesKeepEveryTagEqualToARebuild) {
    TempDir dir;
    auto table = MakeTable(dir / "artikli");
    Table& t = *table;
    std::mt19937 rng(3);
    // Only 700 distinct codes, so equal ARTIKEL keys are common and the tie order gets exercised.
    auto code = [&] { return "A" + std::to_string(rng() % 700); };
    auto name = [&] {
        // Mixed-case names make the UPPER(NAZIV) tag's keys differ from the raw field.
        return std::string(rng() % 2 ? "mleko " : "Kruh ") + std::to_string(rng() % 50);
    };
    // About 45% appends, 30% edits, 13% deletes, 11% recalls and 1% packs. An empty table always
    // appends, because Go needs a record to land on.
    for (int op = 0; op < 2500; ++op) {
        unsigned dice = rng() % 100;
        uint32_t n = t.RecordCount();
        if (dice < 45 || n == 0) {
            // Prices run from -100 to 899.75 in quarter steps, so negative keys are ordered too.
            Append(t, code(), name(), (rng() % 4000) / 4.0 - 100);
        } else if (dice < 75) {
            ASSERT_TRUE(t.Go(1 + rng() % n));
            if (rng() % 2) {
                ASSERT_TRUE(t.SetStr("ARTIKEL", code()).ok());
            } else {
                ASSERT_TRUE(t.SetStr("NAZIV", name()).ok());
            }
            ASSERT_TRUE(t.SetNumber("CENA", (rng() % 4000) / 4.0).ok());
        } else if (dice < 88) {
            ASSERT_TRUE(t.Go(1 + rng() % n));
            ASSERT_TRUE(t.Delete().ok());
        } else if (dice < 99) {
            ASSERT_TRUE(t.Go(1 + rng() % n));
            ASSERT_TRUE(t.Recall().ok());
        } else {
            ASSERT_TRUE(t.Pack().ok());
        }
        // A check every 500 operations places a failure near the operation that caused it.
        if (op % 500 == 499) {
            Status s = CheckTable(t);
            ASSERT_TRUE(s.ok()) << "after op " << op << ": " << s.ToString();
        }
    }
    ASSERT_TRUE(CheckTable(t).ok());

    // Tag order as a fresh sort of the records gives it.
    std::multimap<std::pair<std::string, uint32_t>, uint32_t> byCode;
    std::vector<uint32_t> live;
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
        ASSERT_TRUE(t.Go(r));
        // Keying the map on (code, record number) sorts equal codes by record number, the order
        // the tag is expected to keep for ties.
        if (!t.Deleted()) byCode.insert({{t.Str("ARTIKEL"), r}, r});
    }
    std::vector<uint32_t> want;
    for (auto& e : byCode) want.push_back(e.second);
    EXPECT_EQ(Walk(t, "art_tag"), want);
    auto asc = Walk(t, "CENA_TAG");
    auto desc = Walk(t, "CENA_DESC");
    // Reversing the descending walk must give the ascending walk exactly, ties included.
    std::reverse(desc.begin(), desc.end());
    EXPECT_EQ(asc, desc);
    EXPECT_EQ(asc.size(), t.RecordCount()) << "a tag without FOR keeps deleted records";

    // Another tool reads the same order from the file.
    ASSERT_TRUE(t.Close().ok());
    // system returns 0 only when the shell finds the tool, so the external comparison runs only
    // where it is installed.
    if (!system("command -v index_dump >/dev/null")) {
        std::string cmd = "index_dump --type=char '" + (dir / "artikli.cdx").string() + "' ART_TAG";
        FILE* p = popen(cmd.c_str(), "r");
        std::vector<uint32_t> perl;
        char line[256];
        while (fgets(line, sizeof line, p)) perl.push_back(std::stoul(strrchr(line, ' ') + 1));
        pclose(p);
        EXPECT_EQ(perl, want);
    }
}

TEST(IndexTable, SeeksFindByBeginningOrWholeValueAndUseTheFirstTagByDefault) {
    TempDir dir;
    auto table = MakeTable(dir / "artikli");
    Table& t = *table;
    Append(t, "1001", "Mleko", 1.5);
    Append(t, "100", "Kruh", 2);
    Append(t, "2002", "Sir", 7.25);
    Append(t, "100", "Kruh bel", 2.5);
    ASSERT_TRUE(t.Go(4));
    // Record 4 leaves ART_TAG and NAZIV_TAG but stays in the two CENA tags, which have no FOR.
    ASSERT_TRUE(t.Delete().ok());  // out of the .NOT. DELETED() tags

    struct Case {
        const char* tag;
        const char* value;
        bool whole;
        bool found;
        uint32_t recno;  // 0 = eof
    };
    // A miss leaves the table on the next key in tag order. For example, "150" lands on "2002"
    // (record 3), and 2.1 in CENA_TAG lands on 2.5 (the deleted record 4).
    const Case cases[] = {
        {"", "100", false, true, 2},         // first tag (ART_TAG) without a selection
        {"", "100", true, true, 2},          // whole value: "100" itself
        {"ART_TAG", "1001", true, true, 1},  // a longer code is its own key
        {"ART_TAG", "10", false, true, 2},   // a shorter text matches by its beginning
        {"ART_TAG", "10", true, false, 2},   // ... but not as a whole value (positioned after)
        {"ART_TAG", "150", false, false, 3},
        {"ART_TAG", "9", false, false, 0},  // past every key: eof
        {"NAZIV_TAG", "KRUH", false, true, 2},
        {"CENA_TAG", "7.25", false, true, 3},
        {"CENA_TAG", "2.1", false, false, 4},   // deleted rows stay in a tag without FOR
        {"CENA_DESC", "2.1", false, false, 2},  // descending: the next smaller key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.value);
        ASSERT_TRUE(SelectTag(t, c.tag).ok());
        auto r = c.whole ? SeekWhole(t, c.value) : SeekValue(t, c.value);
        ASSERT_TRUE(r.ok()) << r.status().ToString();
        EXPECT_EQ(r->found, c.found);
        EXPECT_EQ(r->recno, c.recno);
        // The table is at eof exactly when a case expects record 0.
        EXPECT_EQ(t.Eof(), c.recno == 0);
        if (c.recno) {
            EXPECT_EQ(t.RecNo(), c.recno);
        }
        // Seeking never changes the selection, and with none selected the seek uses the first tag
        // without selecting it.
        EXPECT_EQ(SelectedTag(t), c.tag);
    }
    EXPECT_TRUE(SelectTag(t, "NO_SUCH").IsNotFound());
}

TEST(IndexTable, SharedHandlesSeeChangesAndZapEmptiesTags) {
    TempDir dir;
    auto first = MakeTable(dir / "artikli");
    Append(*first, "B", "b", 1);
    // A second handle on the same files; each handle's changes must reach the other's view of the
    // index.
    auto second = Table::Open(dir / "artikli");
    ASSERT_TRUE(second.ok());
    Append(**second, "A", "a", 2);
    // "A", appended through the second handle, already sorts first when the first handle walks.
    EXPECT_EQ(Walk(*first, "ART_TAG"), (std::vector<uint32_t>{2, 1}));
    ASSERT_TRUE((*second)->Zap().ok());
    EXPECT_TRUE(Walk(*first, "ART_TAG").empty());
    EXPECT_TRUE(CheckTable(*first).ok());
}

// A reader that keeps the table open (pricing does) must not stop a writer
// of the same process: the shared index follows the table to writing.
TEST(IndexTable, WriterAfterAReaderKeepsTheSharedIndexCurrent) {
    // The table is built and closed first, so the reader opens an existing index.
    TempDir dir;
    {
        auto made = MakeTable(dir / "artikli");
        Append(*made, "B", "b", 1);
        ASSERT_TRUE(made->Close().ok());
    }
    auto reader = Table::Open(dir / "artikli", OpenOptions{.readOnly = true});
    ASSERT_TRUE(reader.ok());
    ASSERT_TRUE(SelectTag(**reader, "ART_TAG").ok());
    // The reader holds a position in its tag while the writer opens, appends and edits.
    ASSERT_TRUE((*reader)->Top());
    {
        auto writer = Table::Open(dir / "artikli");
        ASSERT_TRUE(writer.ok()) << writer.status().message();
        Append(**writer, "A", "a", 2);
        ASSERT_TRUE((*writer)->Go(1));
        // Record 1 changes from "B" to "C", so the new order is A (record 2) then C (record 1).
        ASSERT_TRUE((*writer)->SetStr("ARTIKEL", "C").ok());
        ASSERT_TRUE((*writer)->Close().ok());
    }
    // The reader's order found its tag again in the file opened for writing.
    EXPECT_EQ(Walk(**reader, "ART_TAG"), (std::vector<uint32_t>{2, 1}));
    auto hit = SeekWhole(**reader, "C");
    ASSERT_TRUE(hit.ok());
    EXPECT_TRUE(hit->found);
    // A whole-value seek for the changed key finds record 1 through the index the writer updated.
    EXPECT_EQ((*reader)->RecNo(), 1u);
    EXPECT_TRUE(CheckTable(**reader).ok());
}

// Unique tags hold one entry per key, the lowest record with it; descending
// ones walk backwards. Check must expect the same.
TEST(IndexTable, CheckAgreesWithUniqueAndDescendingTags) {
    TempDir dir;
    auto made = Table::Create(dir / "artikli", kArtikli);
    ASSERT_TRUE(made.ok());
    Table& t = **made;
    ASSERT_TRUE(CreateIndex(t, {{"U", "ARTIKEL", "", true},
                                {"U_DESC", "ARTIKEL", "", true, true},
                                {"D", "ARTIKEL", "", false, true}})
                    .ok());
    // This leaves record 1 B, 2 A, 3 B, 4 C, 5 A.
    for (const char* code : {"B", "A", "B", "C", "A"}) Append(t, code, "x", 1);
    EXPECT_TRUE(CheckTable(t).ok()) << CheckTable(t).ToString();
    EXPECT_EQ(Walk(t, "U"), (std::vector<uint32_t>{2, 1, 4}));
    // Descending reverses ties too: the two B records come as 3 then 1, and the A records as 5
    // then 2.
    EXPECT_EQ(Walk(t, "D"), (std::vector<uint32_t>{4, 3, 1, 5, 2}));
    // The unique descending tag keeps the lowest record of each key, C 4, B 1, A 2, walked from C
    // down.
    EXPECT_EQ(Walk(t, "U_DESC"), (std::vector<uint32_t>{4, 1, 2}));
}

// Keys are encoded at 16, the width of ARTIKEL, so entries inserted by hand match those the table
// writes.
std::string Key16(const char* code) {
    return EncodeCharacterKey(code, 16);
}

// An index whose tree is sound but disagrees with the records (entries
// lost, left over, doubled, stale): Check names the tag and the record.
TEST(IndexTable, CheckFindsEveryEntryThatDisagreesWithTheRecords) {
    // Three kinds of tag are tampered with: filtered, descending and unique. Check's expectations
    // must match each kind.
    const std::vector<IndexTagSpec> tags = {{"LIVE", "ARTIKEL", ".NOT. DELETED()"},
                                            {"DESC", "ARTIKEL", "", false, true},
                                            {"ONE", "ARTIKEL", "", true}};
    struct Case {
        const char* name;
        const char* tag;
        void (*change)(CdxTag& tag);
        const char* message;
    };
    // Records: 1 "C", 2 "A", 3 "B" (deleted), 4 "A", 5 "D".
    const Case cases[] = {
        {"an entry lost", "LIVE", [](CdxTag& t) { ASSERT_TRUE(t.Remove(Key16("D"), 5).ok()); },
         "lacks record 5"},
        {"a deleted record left in", "LIVE",
         [](CdxTag& t) { ASSERT_TRUE(t.Insert(Key16("B"), 3).ok()); },
         "holds record 3 that does not belong"},
        {"a record past the end", "LIVE",
         [](CdxTag& t) { ASSERT_TRUE(t.Insert(Key16("E"), 9).ok()); },
         "holds record 9 that does not belong"},
        {"a record twice", "LIVE", [](CdxTag& t) { ASSERT_TRUE(t.Insert(Key16("Z"), 2).ok()); },
         "holds record 2 twice"},
        {"a stale key", "LIVE",
         [](CdxTag& t) {
             // Record 1's entry is moved to a key that no longer matches its field, leaving the
             // tree itself valid.
             ASSERT_TRUE(t.Remove(Key16("C"), 1).ok());
             ASSERT_TRUE(t.Insert(Key16("CC"), 1).ok());
         },
         "the key of record 1 is not"},
        {"descending: an entry lost", "DESC",
         [](CdxTag& t) { ASSERT_TRUE(t.Remove(Key16("A"), 2).ok()); }, "lacks record 2"},
        {"descending: a stale key", "DESC",
         [](CdxTag& t) {
             ASSERT_TRUE(t.Remove(Key16("B"), 3).ok());
             ASSERT_TRUE(t.Insert(Key16("BB"), 3).ok());
         },
         "the key of record 3 is not"},
        {"unique: the later of two equal keys", "ONE",
         [](CdxTag& t) {
             // A unique tag must hold the lowest record of a key, so putting record 4 in record
             // 2's place counts as corruption.
             ASSERT_TRUE(t.Remove(Key16("A"), 2).ok());
             ASSERT_TRUE(t.Insert(Key16("A"), 4).ok());
         },
         "is record 4, expected record 2"},
        {"unique: an entry lost", "ONE",
         [](CdxTag& t) { ASSERT_TRUE(t.Remove(Key16("D"), 5).ok()); }, "lacks record 5"},
        {"unique: one key too many", "ONE",
         [](CdxTag& t) { ASSERT_TRUE(t.Insert(Key16("Z"), 5).ok()); },
         "holds record 5 that does not belong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto made = Table::Create(dir / "artikli", kArtikli);
        ASSERT_TRUE(made.ok());
        Table& t = **made;
        ASSERT_TRUE(CreateIndex(t, tags).ok());
        for (const char* code : {"C", "A", "B", "A", "D"}) Append(t, code, "x", 1);
        ASSERT_TRUE(t.Go(3));
        ASSERT_TRUE(t.Delete().ok());
        // The untouched index passes first, so the later failure comes only from the change.
        ASSERT_TRUE(CheckTable(t).ok()) << CheckTable(t).ToString();
        TableIndex::Tag* tag = IndexOf(t)->FindTag(c.tag);
        ASSERT_NE(tag, nullptr);
        // The entry is changed on the CdxTag directly, bypassing the table, so records and index
        // disagree.
        c.change(*tag->cdx);
        Status s = CheckTable(t);
        EXPECT_TRUE(s.IsCorruption()) << s.ToString();
        // The message must name both the file and the tag, not just report some corruption.
        EXPECT_NE(s.message().find(std::string("artikli.cdx: tag ") + c.tag), std::string::npos)
            << s.ToString();
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.ToString();
    }
}

// A record changed behind the index's back (another tool, a torn copy).
TEST(IndexTable, CheckFindsARecordChangedBehindTheIndex) {
    TempDir dir;
    {
        auto t = MakeTable(dir / "artikli");
        for (int i = 0; i < 400; ++i) Append(*t, "K" + std::to_string(i), "N", i);
        ASSERT_TRUE(t->Close().ok());
    }
    std::string bytes = testing::ReadFile(dir / "artikli.dbf");
    // The header size is the file size less 400 records of 67 bytes and one byte after them.
    const size_t header = bytes.size() - 1 - 400 * 67;
    // Record 235 starts at header + 234 * 67; one byte skips the deletion flag, and one more
    // reaches the second character of ARTIKEL.
    bytes[header + 234 * 67 + 1 + 1] = 'Z';  // record 235: "K234" becomes "KZ34"
    testing::WriteFile(dir / "artikli.dbf", bytes);
    // The check needs no write access; it compares recomputed keys with the stored ones.
    auto t = Table::Open(dir / "artikli", OpenOptions{.readOnly = true});
    ASSERT_TRUE(t.ok());
    Status s = CheckTable(**t);
    EXPECT_TRUE(s.IsCorruption()) << s.ToString();
    EXPECT_NE(s.message().find("tag ART_TAG: the key of record 235"), std::string::npos)
        << s.ToString();
}

TEST(IndexTable, DamagedIndexLeavesTheTableReadableAndReindexMendsIt) {
    TempDir dir;
    {
        auto t = MakeTable(dir / "artikli");
        for (int i = 0; i < 400; ++i) Append(*t, "K" + std::to_string(i), "N", i);
        ASSERT_TRUE(t->Close().ok());
    }
    // Spoil a leaf page of the first tag (after the headers and roots).
    std::string bytes = testing::ReadFile(dir / "artikli.cdx");
    ASSERT_GT(bytes.size(), 0x3000u);
    // Every third byte is overwritten in place, so the file keeps its length and still opens.
    for (size_t i = 0x2000; i < 0x3000; i += 3) bytes[i] = '\x5A';
    testing::WriteFile(dir / "artikli.cdx", bytes);

    auto opened = Table::Open(dir / "artikli");
    ASSERT_TRUE(opened.ok()) << opened.status().ToString();
    Table& t = **opened;
    // The records stay readable despite the broken index: record 7 holds "K6".
    EXPECT_EQ(t.RecordCount(), 400u);
    ASSERT_TRUE(t.Go(7));
    EXPECT_EQ(t.Str("ARTIKEL").substr(0, 2), "K6");
    Status check = CheckTable(t);
    ASSERT_FALSE(check.ok());
    EXPECT_NE(check.message().find("artikli.cdx"), std::string::npos) << check.ToString();
    EXPECT_NE(check.message().find("tag "), std::string::npos) << check.ToString();

    // A reindex rebuilds every tag from the records, after which the table accepts appends again.
    ASSERT_TRUE(ReindexTable(t).ok());
    EXPECT_TRUE(CheckTable(t).ok());
    Append(t, "K9999", "new", 1);
    EXPECT_TRUE(CheckTable(t).ok());
    // All 401 records appear in ART_TAG, so the rebuilt tag is whole and not just passing Check.
    EXPECT_EQ(Walk(t, "ART_TAG").size(), 401u);
}

TEST(IndexTable, UnreadableIndexRefusesWritesUntilRebuilt) {
    TempDir dir;
    {
        auto t = MakeTable(dir / "artikli");
        Append(*t, "K1", "N", 1);
        ASSERT_TRUE(t->Close().ok());
    }
    std::string bytes = testing::ReadFile(dir / "artikli.cdx");
    // Dropping the end of the file leaves the tag definitions unreadable, unlike the damage above.
    bytes.resize(bytes.size() - 100);  // cut short
    testing::WriteFile(dir / "artikli.cdx", bytes);
    auto opened = Table::Open(dir / "artikli");
    // Opening still succeeds and the records can be read; only the index is refused.
    ASSERT_TRUE(opened.ok());
    Table& t = **opened;
    ASSERT_TRUE(t.Go(1));
    EXPECT_EQ(t.Str("ARTIKEL").substr(0, 2), "K1");
    Status s = SelectTag(t, "ART_TAG");
    EXPECT_TRUE(s.IsCorruption()) << s.ToString();
    // A write is refused before it reaches the record, because the tags could not be updated to
    // match it.
    Status w = t.SetStr("NAZIV", "X");
    EXPECT_FALSE(w.ok());
    EXPECT_NE(w.message().find("artikli.cdx"), std::string::npos) << w.ToString();
    EXPECT_EQ(t.Str("NAZIV").substr(0, 1), "N") << "a refused change is not written";
    // The definitions are unreadable: the index is made anew from specs.
    ASSERT_TRUE(CreateIndex(t, kTags).ok());
    ASSERT_TRUE(t.SetStr("NAZIV", "X").ok());
    EXPECT_TRUE(CheckTable(t).ok());
}

TEST(IndexTable, TagOnUnknownFieldsCanBeWalkedButNotKeptCurrent) {
    TempDir dir;
    auto t = MakeTable(dir / "artikli");
    Append(*t, "B", "b", 1);
    Append(*t, "A", "a", 2);
    ASSERT_TRUE(t->Close().ok());
    // Replace the index with one whose second tag names a field the table lacks.
    {
        // Definition fields run name, key expression, FOR, key length and key type.
        std::vector<CdxTagDefinition> defs = {
            {"ART_TAG", "ARTIKEL", "", 16, IndexKeyType::Character},
            {"LONG_TAG", "article_long_name", "", 16, IndexKeyType::Character}};
        auto cdx = CdxFile::Create(dir / "artikli.cdx", defs);
        ASSERT_TRUE(cdx.ok());
        // Entries are written directly: ART_TAG gets A for record 2 and B for record 1, and
        // LONG_TAG gets one entry for record 1.
        ASSERT_TRUE((*cdx)->tag(0)->Insert(EncodeCharacterKey("A", 16), 2).ok());
        ASSERT_TRUE((*cdx)->tag(0)->Insert(EncodeCharacterKey("B", 16), 1).ok());
        ASSERT_TRUE((*cdx)->tag(1)->Insert(EncodeCharacterKey("Z", 16), 1).ok());
        ASSERT_TRUE((*cdx)->Close().ok());
    }
    auto opened = Table::Open(dir / "artikli");
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(Walk(**opened, "ART_TAG"), (std::vector<uint32_t>{2, 1}));
    // Walking only reads the stored keys, so a tag whose expression cannot be evaluated can still
    // be walked.
    EXPECT_EQ(Walk(**opened, "LONG_TAG"), (std::vector<uint32_t>{1}));
    // Any change would need LONG_TAG's key for the new record, so the append is refused and the
    // record count stays at 2.
    Status w = (*opened)->AppendBlank();
    EXPECT_FALSE(w.ok());
    EXPECT_NE(w.message().find("LONG_TAG cannot be kept current"), std::string::npos)
        << w.ToString();
    EXPECT_EQ((*opened)->RecordCount(), 2u);
}

}  // namespace
}  // namespace vux::xbase
