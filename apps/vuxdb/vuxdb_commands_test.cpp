// The commands that read and mend tables, on small tables in a temporary
// folder: texts in the table's own code page (memos too) round-trip and
// read the same in an independent reader, a damaged index is made anew,
// and dump's forms keep every value readable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "store/catalogue.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vuxdb {
namespace {

namespace fs = std::filesystem;
using namespace vux::xbase;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Overwrites bytes of a file in place.
void Patch(const fs::path& p, size_t offset, const std::string& bytes) {
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites the root page of the index's tag directory (its offset is the
// first field of the file header, docs/formats/cdx.md).
void DamageTagDirectory(const fs::path& cdx) {
    const std::string bytes = ReadFile(cdx);
    ASSERT_GE(bytes.size(), 4u);
    uint32_t root = 0;
    for (int i = 3; i >= 0; --i) root = root << 8 | static_cast<unsigned char>(bytes[size_t(i)]);
    ASSERT_LT(root + 512u, bytes.size() + 1);
    Patch(cdx, root, std::string(512, '\x07'));
}

// Standard output of a shell command, or nullopt when it failed.
std::optional<std::string> Shell(const std::string& command) {
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return ::pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

const char kPython[] = "/usr/bin/python3";

bool DbfreadWorks() {
    return Shell(std::string(kPython) + " -c 'import dbfread' 2>/dev/null").has_value();
}

class VuxdbCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vuxdb_commands_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        table_ = (dir_ / "t").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a command on the table (its name comes first); out_ and err_ keep
    // what it wrote.
    int Run(int (*command)(const Options&), std::vector<std::string> args = {}, Options o = {}) {
        o.args = {table_};
        o.args.insert(o.args.end(), args.begin(), args.end());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int code = command(o);
        out_ = ::testing::internal::GetCapturedStdout();
        err_ = ::testing::internal::GetCapturedStderr();
        return code;
    }
    void Make(const std::string& schema, const std::string& csv) {
        WriteFile(dir_ / "schema", schema);
        ASSERT_EQ(Run(RunCreate, {(dir_ / "schema").string()}), kOk) << err_;
        WriteFile(dir_ / "in.csv", csv);
        ASSERT_EQ(Run(RunImportCsv, {(dir_ / "in.csv").string()}), kOk) << err_;
    }
    void SetMark(uint8_t mark) { Patch(dir_ / "t.dbf", 29, std::string(1, static_cast<char>(mark))); }

    fs::path dir_;
    std::string table_;
    std::string out_, err_;
};

// Texts of character and memo fields, line breaks and quotes included, go
// out as they came in, in the code page the table's mark names; a reader
// of its own (python3-dbfread, with the encoding it takes from the mark)
// reads the same texts.
TEST_F(VuxdbCommands, TextsAndMemosRoundTripInTheTablesCodePage) {
    struct Case {
        uint8_t mark;
        const char* name;   // the code page dbfread names
        std::string text;   // UTF-8
    };
    const Case cases[] = {
        {0xC8, "cp1250", "\xC4\x8C" "aj \xC5\xA1" "e \xC5\xBE" "ep"},            // Čaj še žep
        {0x03, "cp1252", "S\xC3\xA3o Paulo se\xC3\xB1or"},  // São Paulo señor
        {0xC9, "cp1251", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},  // Москва
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(dir_ / "schema", "CODE C 20\nNOTE M\n");
        ASSERT_EQ(Run(RunCreate, {(dir_ / "schema").string()}), kOk) << err_;
        SetMark(c.mark);
        const std::string csv = "CODE,NOTE\n" + c.text + ",\"" + c.text + "\n\"\"2\"\" " + c.text +
                                "\"\nA2,\n";
        WriteFile(dir_ / "in.csv", csv);
        ASSERT_EQ(Run(RunImportCsv, {(dir_ / "in.csv").string()}), kOk) << err_;
        ASSERT_EQ(Run(RunExportCsv, {(dir_ / "out.csv").string()}), kOk) << err_;
        EXPECT_EQ(ReadFile(dir_ / "out.csv"), csv);
        ASSERT_EQ(Run(RunExportCsv, {"-"}), kOk) << err_;
        EXPECT_EQ(out_, csv);

        if (!DbfreadWorks()) {
            GTEST_LOG_(INFO) << "skipped the independent reader: python3-dbfread is missing";
            continue;
        }
        auto read = Shell(std::string(kPython) +
                          " -c 'import sys, dbfread\n"
                          "t = dbfread.DBF(sys.argv[1])\n"
                          "print(t.encoding)\n"
                          "for r in t: sys.stdout.buffer.write((r[\"CODE\"] + \"|\" + (r[\"NOTE\"] or \"\") + \"#\\n\").encode())' " +
                          (dir_ / "t.dbf").string());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, std::string(c.name) + "\n" + c.text + "|" + c.text + "\n\"2\" " + c.text +
                             "#\nA2|#\n");
    }
}

TEST_F(VuxdbCommands, TheCodePageMarkChoosesTheCodePageUnlessOneIsGiven) {
    Make("CODE C 12\n", "CODE\nx\n");
    // "São" in Windows-1252 is "Săo" read as Windows-1250.
    auto t = Table::Open(table_);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->Go(1));
    ASSERT_TRUE((*t)->SetStr(1, "S\xE3o").ok());
    ASSERT_TRUE((*t)->Close().ok());
    struct Case {
        uint8_t mark;
        const char* option;
        const char* shown;
        const char* info;
    };
    const Case cases[] = {
        {0x03, "", "1|S\xC3\xA3o\n", "0x03 (CP1252); texts read as CP1252 (code page mark)"},
        {0x03, "CP1250", "1|S\xC4\x83o\n", "texts read as CP1250 (--codepage)"},
        {0x00, "", "1|S\xC4\x83o\n", "0x00 (none); texts read as CP1250 (default)"},
        {0xC8, "", "1|S\xC4\x83o\n", "0xC8 (CP1250); texts read as CP1250 (code page mark)"},
        {0x68, "", "1|S\xC4\x83o\n", "0x68 (no code page known here); texts read as CP1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        SetMark(c.mark);
        Options o;
        o.codepage = c.option;
        ASSERT_EQ(Run(RunDump, {}, o), kOk) << err_;
        EXPECT_EQ(out_, c.shown);
        ASSERT_EQ(Run(RunInfo, {}, o), kOk) << err_;
        EXPECT_NE(out_.find(c.info), std::string::npos) << out_;
    }
    Options unknown;
    unknown.codepage = "NO-SUCH-PAGE";
    EXPECT_EQ(Run(RunDump, {}, unknown), kUsage);
    EXPECT_NE(err_.find("unknown code page NO-SUCH-PAGE"), std::string::npos) << err_;

    // create marks the table with the code page given; later commands take it from there.
    Options windows1252;
    windows1252.codepage = "windows-1252";
    windows1252.force = true;
    WriteFile(dir_ / "schema", "CODE C 12\n");
    ASSERT_EQ(Run(RunCreate, {(dir_ / "schema").string()}, windows1252), kOk) << err_;
    EXPECT_EQ(ReadFile(dir_ / "t.dbf")[29], '\x03');
    WriteFile(dir_ / "in.csv", "CODE\nS\xC3\xA3o\n");
    ASSERT_EQ(Run(RunImportCsv, {(dir_ / "in.csv").string()}), kOk) << err_;
    ASSERT_EQ(Run(RunDump), kOk) << err_;
    EXPECT_EQ(out_, "1|S\xC3\xA3o\n");
    EXPECT_EQ(ReadFile(dir_ / "t.dbf").find("S\xE3o"), ReadFile(dir_ / "t.dbf").size() - 13);
}

// The program's own table (artikli of the catalogue) with its tag directory
// overwritten: reindex makes the index anew from the program's tags. Any
// other table: reindex says which command makes a tag, and index does.
TEST_F(VuxdbCommands, ADamagedIndexIsMadeAnew) {
    const vux::store::TableLayout* layout = vux::store::FindLayout("artikli");
    ASSERT_NE(layout, nullptr);
    std::string schema;
    for (const auto& f : layout->fields)
        schema += f.name + " " + f.type + " " + std::to_string(f.width) + " " +
                  std::to_string(f.decimals) + "\n";
    schema += "TAG ART_TAG ARTIKEL\n";  // fewer tags than the program's
    table_ = (dir_ / "artikli").string();
    Make(schema, "ARTIKEL,NAZIV\n200,Kruh\n100,Mleko\n300,Sir\n");
    ASSERT_EQ(Run(RunDelete, {"3"}), kOk) << err_;

    DamageTagDirectory(dir_ / "artikli.cdx");
    ASSERT_EQ(Run(RunCheck), kDataError);
    ASSERT_EQ(Run(RunReindex), kOk) << err_;
    EXPECT_NE(out_.find("from the program's definitions of artikli"), std::string::npos) << out_;
    ASSERT_EQ(Run(RunCheck), kOk) << err_;
    ASSERT_EQ(Run(RunInfo), kOk) << err_;
    for (const auto& tag : layout->tags) EXPECT_NE(out_.find(tag.name), std::string::npos) << out_;
    // The program's tags keep live records only.
    Options byCode;
    byCode.tag = "ART_TAG";
    ASSERT_EQ(Run(RunDump, {}, byCode), kOk) << err_;
    EXPECT_EQ(out_.substr(0, 6), "2|100|");
    EXPECT_EQ(out_.find("300"), std::string::npos) << out_;

    // Another table of that name (other fields) and any other table: no
    // definitions to take, so the tool names the command that makes a tag.
    table_ = (dir_ / "t").string();
    Make("CODE C 6\nNAME C 10\nTAG CODE CODE\n", "CODE,NAME\nB,beta\nA,alfa\nC,\n");
    Patch(dir_ / "t.cdx", 0, std::string(24, '\xFF'));  // the file header
    EXPECT_EQ(Run(RunReindex), kDataError);
    EXPECT_NE(err_.find("vuxdb index"), std::string::npos) << err_;
    Options named;
    named.forExpression = ".NOT. EMPTY(NAME)";
    ASSERT_EQ(Run(RunIndex, {"NAME", "UPPER(NAME)"}, named), kOk) << err_;
    ASSERT_EQ(Run(RunIndex, {"CODE", "CODE"}), kOk) << err_;
    EXPECT_NE(out_.find("the index has 2 tags"), std::string::npos) << out_;
    ASSERT_EQ(Run(RunCheck), kOk) << err_;
    Options byName;
    byName.tag = "NAME";
    ASSERT_EQ(Run(RunDump, {}, byName), kOk) << err_;
    EXPECT_EQ(out_, "2|A|alfa\n1|B|beta\n");
    // A wrong tag name lists the tags there are.
    byName.tag = "NAZIV";
    EXPECT_EQ(Run(RunDump, {}, byName), kDataError);
    EXPECT_NE(err_.find("no tag NAZIV; its tags: NAME, CODE"), std::string::npos) << err_;
}

// schema writes what create reads: a table made from it has the same layout
// and tags, a FOR condition with xBase's # ("not equal") included.
TEST_F(VuxdbCommands, SchemaMakesTheSameLayoutAgain) {
    Make("CODE C 6\nNOTE M\nCENA N 8 2\nDAN D\nOK L\n"
         "TAG CODE CODE FOR CODE # 'Z' .AND. .NOT. DELETED()\nTAG CENA CENA\n",
         "CODE,CENA\nA,1\n");
    ASSERT_EQ(Run(RunSchema), kOk) << err_;
    const std::string schema = out_;
    EXPECT_NE(schema.find("\nCODE C 6\nNOTE M\nCENA N 8 2\nDAN D\nOK L\n"), std::string::npos)
        << schema;
    EXPECT_NE(schema.find("\nTAG CODE CODE FOR CODE # 'Z' .AND. .NOT. DELETED()\n"),
              std::string::npos)
        << schema;
    WriteFile(dir_ / "copy.schema", schema);
    table_ = (dir_ / "copy").string();
    ASSERT_EQ(Run(RunCreate, {(dir_ / "copy.schema").string()}), kOk) << err_;
    ASSERT_EQ(Run(RunSchema), kOk) << err_;
    EXPECT_EQ(out_.substr(out_.find('\n')), schema.substr(schema.find('\n')));
}

TEST_F(VuxdbCommands, DumpFormsKeepEveryValueReadable) {
    Make("CODE C 6\nNOTE M\nCENA N 8 2\nOK L\n",
         "CODE,NOTE,CENA,OK\nA|1,\"two\nlines\\ \"\"q\"\"\",1.5,T\nB2,,,\n");
    ASSERT_EQ(Run(RunDelete, {"2"}), kOk) << err_;
    struct Case {
        const char* name;
        bool csv, json, skipDeleted;
        std::string out;
    };
    const Case cases[] = {
        {"plain", false, false, false, "1|A\\|1|two\\nlines\\\\ \"q\"|1.50|T\n2*|B2|||\n"},
        {"plain without deleted", false, false, true, "1|A\\|1|two\\nlines\\\\ \"q\"|1.50|T\n"},
        {"csv", true, false, false,
         "_RECNO,_DELETED,CODE,NOTE,CENA,OK\n1,,A|1,\"two\nlines\\ \"\"q\"\"\",1.50,T\n2,*,B2,,,\n"},
        {"json", false, true, false,
         "{\"table\": \"" + (dir_ / "t.dbf").string() +
             "\", \"records\": [\n"
             "  {\"recno\": 1, \"deleted\": false, \"fields\": {\"CODE\": \"A|1\", \"NOTE\": "
             "\"two\\nlines\\\\ \\\"q\\\"\", \"CENA\": 1.50, \"OK\": true}},\n"
             "  {\"recno\": 2, \"deleted\": true, \"fields\": {\"CODE\": \"B2\", \"NOTE\": \"\", "
             "\"CENA\": null, \"OK\": null}}\n]}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.csv = c.csv;
        o.json = c.json;
        o.skipDeleted = c.skipDeleted;
        ASSERT_EQ(Run(RunDump, {}, o), kOk) << err_;
        EXPECT_EQ(out_, c.out);
    }
}

// delete, recall, pack and zap change a table only as asked, and a command
// that cannot do all it was asked does nothing.
TEST_F(VuxdbCommands, RecordCommandsChangeOnlyWhatTheyAreAskedTo) {
    Make("CODE C 6\nNOTE M\nTAG CODE CODE FOR .NOT. DELETED()\n",
         "CODE,NOTE\nA,note A\nB,note B\nC,note C\nD,note D\n");
    const std::string before = ReadFile(dir_ / "t.dbf");
    struct Bad {
        std::vector<std::string> args;
        std::string filter;
        const char* error;
    };
    const Bad bad[] = {
        {{"2", "5"}, "", "'5' is not a record number (1 to 4)"},
        {{"2", "x"}, "", "'x' is not a record number"},
        {{}, "", "give record numbers or --filter EXPR"},
        {{"1"}, "CODE = 'A'", "give record numbers or --filter EXPR"},
        {{}, "CODE +", ""},
        {{}, "CODE", "the filter must be a logical expression"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.error);
        Options o;
        o.filter = b.filter;
        EXPECT_EQ(Run(RunDelete, b.args, o), kDataError);
        EXPECT_NE(err_.find(b.error), std::string::npos) << err_;
        EXPECT_EQ(ReadFile(dir_ / "t.dbf"), before);
    }
    EXPECT_EQ(Run(RunZap), kUsage);
    EXPECT_EQ(ReadFile(dir_ / "t.dbf"), before);

    Options byFilter;
    byFilter.filter = "CODE = 'B' .OR. CODE = 'D'";
    ASSERT_EQ(Run(RunDelete, {"1"}), kOk) << err_;
    ASSERT_EQ(Run(RunDelete, {}, byFilter), kOk) << err_;
    ASSERT_EQ(Run(RunRecall, {"1"}), kOk) << err_;
    ASSERT_EQ(Run(RunDump), kOk) << err_;
    EXPECT_EQ(out_, "1|A|note A\n2*|B|note B\n3|C|note C\n4*|D|note D\n");
    ASSERT_EQ(Run(RunCheck), kOk) << err_;

    ASSERT_EQ(Run(RunPack), kOk) << err_;
    EXPECT_EQ(out_, "packed: 2 deleted records removed, 2 kept\n");
    ASSERT_EQ(Run(RunDump), kOk) << err_;
    EXPECT_EQ(out_, "1|A|note A\n2|C|note C\n");
    ASSERT_EQ(Run(RunCheck), kOk) << err_;
    Options yes;
    yes.yes = true;
    ASSERT_EQ(Run(RunZap, {}, yes), kOk) << err_;
    ASSERT_EQ(Run(RunDump), kOk) << err_;
    EXPECT_EQ(out_, "");
    ASSERT_EQ(Run(RunCheck), kOk) << err_;
}

}  // namespace
}  // namespace vuxdb
