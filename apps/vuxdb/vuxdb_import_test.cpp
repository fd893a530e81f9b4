// create, import-csv and seek on small tables: nothing is destroyed or
// changed without being asked, and a bad value stops an import before the
// table is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "csv_import.h"
#include "xbase/table.h"

namespace vuxdb {
namespace {

namespace fs = std::filesystem;
using namespace vux::xbase;

// Reads a whole file as bytes, so a table can be compared byte for byte before and after a
// command.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class VuxdbTables : public ::testing::Test {
protected:
    // Each test gets its own folder named by process id and test name. A folder left with the same
    // name by an earlier run is removed first.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vuxdb_tests_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        table_ = (dir_ / "artikli").string();
        // The five fields are in the order Records reads by number, 1 to 5. ART_TAG and CENA_TAG
        // are the tags the seek tests use.
        WriteFile(dir_ / "schema",
                  "ARTIKEL C 6\nNAZIV C 12\nCENA N 8 2\nDATUM D\nAKTIVEN L\n"
                  "TAG ART_TAG ARTIKEL\nTAG CENA_TAG CENA\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a command; its error output is kept in err_.
    int Run(int (*command)(const Options&), std::vector<std::string> args, Options o = {}) {
        // The args replace any already in o, so callers pass the table name themselves. Only
        // standard error is captured.
        o.args = std::move(args);
        ::testing::internal::CaptureStderr();
        int code = command(o);
        err_ = ::testing::internal::GetCapturedStderr();
        return code;
    }
    int Create(Options o = {}) { return Run(RunCreate, {table_, (dir_ / "schema").string()}, o); }
    int Import(const std::string& csv, Options o = {}) {
        WriteFile(dir_ / "in.csv", csv);
        return Run(RunImportCsv, {table_, (dir_ / "in.csv").string()}, o);
    }
    std::vector<std::string> Records() {
        // Walks the table from Top by Skip(1) until Eof and joins fields 1 to 5 with '|'. A failed
        // open is recorded as a test failure and yields no rows.
        auto t = Table::Open(table_, OpenOptions{true});
        EXPECT_TRUE(t.ok()) << t.status().ToString();
        std::vector<std::string> rows;
        if (!t.ok()) return rows;
        for (bool on = (*t)->Top(); on && !(*t)->Eof(); on = (*t)->Skip(1))
            rows.push_back((*t)->Str(1) + "|" + (*t)->Str(2) + "|" + (*t)->Str(3) + "|" +
                           (*t)->Str(4) + "|" + (*t)->Str(5));
        return rows;
    }
    std::vector<std::string> FolderNames() {
        std::vector<std::string> names;
        // Sorted names let two listings be compared directly, and any file left behind by a
        // command shows up as an extra name.
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string table_;
    std::string err_;
};

TEST_F(VuxdbTables, ImportIsAllOrNothingAndNamesLineAndField) {
    ASSERT_EQ(Create(), kOk) << err_;
    ASSERT_EQ(Import("ARTIKEL,NAZIV,CENA\n100,Mleko,1.50\n"), kOk) << err_;
    // The bytes of the table and index after one good import. They are compared below to show that
    // a failed import writes nothing.
    const std::string dbf = ReadFile(dir_ / "artikli.dbf"), cdx = ReadFile(dir_ / "artikli.cdx");
    const auto names = FolderNames();

    // The third row (line 5: a quoted line end comes before it) is bad.
    EXPECT_EQ(Import("ARTIKEL,NAZIV,CENA\n200,Kruh,2\n300,\"Sir\nbeli\",7.25\n400,Jogurt,\"1,50\"\n"
                     "500,Maslo,3\n"),
              kDataError);
    EXPECT_NE(err_.find("line 5, field CENA: '1,50' is not a number"), std::string::npos) << err_;
    EXPECT_EQ(ReadFile(dir_ / "artikli.dbf"), dbf);
    EXPECT_EQ(ReadFile(dir_ / "artikli.cdx"), cdx);
    EXPECT_EQ(FolderNames(), names);  // no working copy left behind

    // Mended, the same file imports whole, once.
    ASSERT_EQ(Import("ARTIKEL,NAZIV,CENA\n200,Kruh,2\n400,Jogurt,1.50\n"), kOk) << err_;
    // One record from the first import plus two from this one makes 3, so the failed attempt added
    // none.
    EXPECT_EQ(Records().size(), 3u);
    EXPECT_EQ(Run(RunSeek, {table_, "ART_TAG", "400"}), kOk) << err_;
}

TEST_F(VuxdbTables, ImportReadsSpreadsheetFiles) {
    ASSERT_EQ(Create(), kOk) << err_;
    Options o;
    o.delimiter = ";";
    o.decimalComma = true;
    // The file starts with a UTF-8 byte order mark, uses CRLF line ends, ';' between fields and
    // ',' as the decimal mark. The quoted "Mleko; polno" keeps its ';'.
    ASSERT_EQ(Import("\xEF\xBB\xBF" "ARTIKEL;NAZIV;CENA;DATUM;AKTIVEN\r\n"
                     "100;\"Mleko; polno\";1,50;2025-01-31;T\r\n"
                     "200;\xC4\x8Crni kruh;-2;20240229;\r\n",
                     o),
              kOk)
        << err_;
    // Records shows the stored forms: ARTIKEL padded to 6 and NAZIV to 12, CENA right-aligned in 8
    // places with 2 decimals, the date as YYYYMMDD and an empty logical as a blank. The first
    // letter of the second name is stored as one byte of the table's code page.
    EXPECT_EQ(Records(), (std::vector<std::string>{"100   |Mleko; polno|    1.50|20250131|T",
                                                   "200   |\xC8rni kruh   |   -2.00|20240229| "}));
}

TEST(ImportValues, StrictByDefault) {
    auto field = [](FieldType type, uint32_t width, uint8_t decimals) {
        FieldInfo f;
        f.name = "F";
        f.type = type;
        f.width = width;
        f.decimals = decimals;
        return f;
    };
    // The fields are built directly with a type, width and decimals, so ConvertValue is tested
    // without any table.
    const FieldInfo number = field(FieldType::Numeric, 6, 2), integer = field(FieldType::Integer, 4, 0),
                    date = field(FieldType::Date, 8, 0), logical = field(FieldType::Logical, 1, 0),
                    text = field(FieldType::Character, 5, 0);
    // By the cases below, the first flag accepts a decimal comma. The second lets extra decimals
    // through, as "1.555" shows, and cuts a long text to the width, so "Jogurt" becomes "Jogur".
    ImportRules strict, comma{true, false}, cut{false, true};
    struct Case {
        const FieldInfo& field;
        std::string value;
        const ImportRules& rules;
        std::string result;  // the stored value, or the error's beginning
    };
    const Case cases[] = {
        {number, "1.50", strict, "1.5"},
        {number, "-0.5", strict, "-0.5"},
        {number, " 12 ", strict, "12"},
        {number, "", strict, "blank"},
        {number, "1,50", strict, "'1,50' is not a number (a decimal comma needs --decimal-comma)"},
        {number, "1,50", comma, "1.5"},
        {number, "1.50", comma, "'1.50' is not a number (with --decimal-comma"},
        {number, "abc", strict, "'abc' is not a number"},
        {number, "1e3", strict, "'1e3' is not a number"},
        {number, "1.234,5", comma, "'1.234,5' is not a number"},
        {number, "1.555", strict, "'1.555' has more than 2 decimals"},
        {number, "1.555", cut, "1.555"},
        {number, "1000.00", strict, "'1000.00' does not fit 6 places with 2 decimals"},
        {integer, "2147483648", strict, "'2147483648' does not fit an integer field"},
        {integer, "1.5", strict, "'1.5' has more than 0 decimals"},
        {date, "2025-01-31", strict, "2025-1-31"},
        {date, "20240229", strict, "2024-2-29"},
        {date, "31.01.2025", strict, "'31.01.2025' is not a date (YYYY-MM-DD or YYYYMMDD)"},
        {date, "2025-02-30", strict, "'2025-02-30' is not a day of the calendar"},
        {logical, "F", strict, "false"},
        {logical, ".T.", strict, "true"},
        {logical, "x", strict, "'x' is not a logical value"},
        {text, "Sir", strict, "Sir"},
        {text, "Sir   ", strict, "Sir  "},  // only blanks are cut
        {text, "Jogurt", strict, "'Jogurt' is longer than the field's 5 characters"},
        {text, "Jogurt", cut, "Jogur"},
        {text, "\xD0\xB6", strict, "'\xD0\xB6' has a character that code page CP1250"},
        {text, "\xE4\xB8\xAD", strict, "'\xE4\xB8\xAD' has a character that code page CP1250"},
    };
    // The code page decides which characters a Character value can hold. The last two texts hold
    // characters it lacks.
    vux::CodePage cp("CP1250");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto v = ConvertValue(c.field, c.value, c.rules, cp);
        std::string got;
        if (!v.ok()) {
            got = v.status().message();
        } else if (v->blank) {
            got = "blank";
        } else if (c.field.type == FieldType::Date) {
            got = std::to_string(v->date.year) + "-" + std::to_string(v->date.month) + "-" +
                  std::to_string(v->date.day);
        } else if (c.field.type == FieldType::Logical) {
            got = v->logical ? "true" : "false";
        } else if (c.field.type == FieldType::Character) {
            got = v->text;
        } else {
            // Numbers print in ostream's default form, so 1.50 shows as 1.5.
            std::ostringstream n;
            n << v->number;
            got = n.str();
        }
        // Only the beginning of the result is compared, so an expected error may stop short of the
        // full message.
        EXPECT_EQ(got.substr(0, c.result.size()), c.result) << got;
    }
}

TEST_F(VuxdbTables, CreateKeepsAnExistingTableUnlessForced) {
    ASSERT_EQ(Create(), kOk) << err_;
    ASSERT_EQ(Import("ARTIKEL,NAZIV\n100,Mleko\n200,Kruh\n"), kOk) << err_;

    // Without --force, create refuses an existing table, and the two imported records stay.
    EXPECT_EQ(Create(), kDataError);
    EXPECT_NE(err_.find("exists: give --force"), std::string::npos) << err_;
    EXPECT_EQ(Records().size(), 2u);

    // A layout the engine refuses (a tag name of 11 characters) leaves the
    // old table whole even with --force, and a new name leaves nothing.
    WriteFile(dir_ / "schema", "ARTIKEL C 6\nTAG ARTIKEL_TAG ARTIKEL\n");
    Options force;
    force.force = true;
    const auto names = FolderNames();
    EXPECT_EQ(Create(force), kDataError);
    EXPECT_EQ(Records().size(), 2u);
    EXPECT_EQ(FolderNames(), names);
    table_ = (dir_ / "nova").string();
    // Under a new name the refused layout leaves no file at all, so the folder listing is
    // unchanged.
    EXPECT_EQ(Create(), kDataError);
    EXPECT_EQ(FolderNames(), names);

    // Forced over a table with an index, a layout without tags takes the
    // old index away with the old records.
    table_ = (dir_ / "artikli").string();
    WriteFile(dir_ / "schema", "ARTIKEL C 6\n");
    EXPECT_EQ(Create(force), kOk) << err_;
    EXPECT_FALSE(fs::exists(dir_ / "artikli.cdx"));
    auto t = Table::Open(table_, OpenOptions{true});
    ASSERT_TRUE(t.ok()) << t.status().ToString();
    // A count of 0 shows the old records went away with the old table.
    EXPECT_EQ((*t)->RecordCount(), 0u);
}

TEST_F(VuxdbTables, SeekOnANumericTagTakesOnlyNumbers) {
    ASSERT_EQ(Create(), kOk) << err_;
    ASSERT_EQ(Import("ARTIKEL,CENA\n100,1.00\n200,7.25\n"), kOk) << err_;
    EXPECT_EQ(Run(RunSeek, {table_, "CENA_TAG", "7.25"}), kOk) << err_;
    // Each of these fails the number check for CENA_TAG: letters, a decimal comma, an empty key,
    // trailing letters and a lone '.'.
    for (const char* bad : {"abc", "1,33", "", "7.25x", "."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run(RunSeek, {table_, "CENA_TAG", bad}), kDataError);
        EXPECT_NE(err_.find("holds numbers"), std::string::npos) << err_;
    }
}

}  // namespace
}  // namespace vuxdb
