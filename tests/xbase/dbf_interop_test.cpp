// Interop with independent xBase readers and writers: tables written by
// python3-dbf open here, tables written here read correctly in Perl's XBase
// and python3-dbfread, and every real table of the shared fixtures reads as
// python3-dbfread reads it. Each test skips with a clear line when its tool
// or folder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "table_test_util.h"
#include "xbase/field_codec.h"
#include "xbase/schema.h"
#include "xbase/table.h"

#ifndef VUX_SHARED_DIR
// With no shared folder given, the fixture paths fall back to relative ones, and the tests that
// need them skip when those paths do not exist.
#define VUX_SHARED_DIR ""
#endif

namespace vux::xbase {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;
using testing::TempDir;
using testing::ToolWorks;
using testing::WriteFile;

// Every Python run in this file uses this interpreter, and each tool probe checks it by importing
// the module.
const char kPython[] = "/usr/bin/python3";

std::string Hex(std::string_view bytes) {
    // Each byte becomes two lowercase digits, high nibble first; for example 0xA7 gives "a7". This
    // matches Python's bytes.hex, so both sides print text identically.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Quote(const fs::path& p) {
    // Single quotes make the shell pass a path with spaces as one argument.
    return "'" + p.string() + "'";
}

// One canonical line per live record, the same on both sides:
// fields separated by '|', texts as hex of their bytes without trailing
// blanks or NULs, numbers with 4 decimals, dates YYYYMMDD, null for blanks.
const char kDbfreadCanon[] = R"PY(
import sys, dbfread, datetime
t = dbfread.DBF(sys.argv[1], encoding='latin1', ignore_missing_memofile=True)
def canon(f, v):
    if f.type in 'CM':
        if v is None: return ''
        return (v if isinstance(v, bytes) else v.encode('latin1')).rstrip(b'\0 ').hex() if f.type == 'C' else (v if isinstance(v, bytes) else v.encode('latin1')).hex()
    if v is None: return 'null'
    if f.type in 'NFYB': return '%.4f' % float(v)
    if f.type == 'I': return str(v)
    if f.type == 'D': return v.strftime('%Y%m%d')
    if f.type == 'T': return v.strftime('%Y%m%d %H:%M:%S.') + '%03d' % (v.microsecond // 1000)
    if f.type == 'L': return 'T' if v else 'F'
    return ''
fields = [f for f in t.fields if f.type not in '0GP']
for r in t:
    print('|'.join(canon(f, r[f.name]) for f in fields))
print('deleted %d' % len(t.deleted))
)PY";

// `memos` false: memo fields read empty (dbfread finds no memo file of a .DBC).
std::string OurCanon(Table& t, bool memos = true) {
    std::ostringstream out;
    int deleted = 0;
    char buf[64];
    // Deleted records are counted, not printed, because dbfread iterates only live records and the
    // script then prints len(t.deleted).
    for (bool on = t.Top(); on; on = t.Skip()) {
        if (t.Deleted()) {
            ++deleted;
            continue;
        }
        bool first = true;
        for (int f = 1; f <= t.FieldCount(); ++f) {
            const FieldInfo& info = t.FieldAt(f);
            // General and Picture fields are left out, mirroring the script's field filter, so the
            // columns line up.
            if (info.type == FieldType::General || info.type == FieldType::Picture) continue;
            if (!first) out << '|';
            first = false;
            std::string_view raw = t.Raw(f);
            switch (info.type) {
                case FieldType::Character: {
                    // The two-character view is built with an explicit length because a C string
                    // would stop at the NUL. It trims trailing blanks and NULs as rstrip(b'\0 ')
                    // does; an all-blank field gives npos and an empty string.
                    size_t end = raw.find_last_not_of(std::string_view(" \0", 2));
                    out << Hex(raw.substr(0, end == std::string_view::npos ? 0 : end + 1));
                    break;
                }
                case FieldType::Memo: {
                    auto memo = t.Memo(f);
                    // With memos off, or when the memo read fails, an empty hex string is printed,
                    // which is what the script prints for a None memo.
                    out << Hex(memos && memo.ok() ? *memo : "");
                    break;
                }
                case FieldType::Numeric:
                case FieldType::Float:
                    // An all-blank Numeric or Float reads as None in dbfread, hence "null". Any
                    // other value falls through to the same "%.4f" format the script uses for
                    // Currency and Double.
                    if (raw.find_first_not_of(' ') == std::string_view::npos) {
                        out << "null";
                        break;
                    }
                    [[fallthrough]];
                case FieldType::Currency:
                case FieldType::Double:
                    std::snprintf(buf, sizeof buf, "%.4f", t.Number(f));
                    out << buf;
                    break;
                case FieldType::Integer:
                    out << t.Integer(f);
                    break;
                case FieldType::Date: {
                    auto d = t.DateValue(f);
                    out << (d ? FormatDate(*d) : "null");
                    break;
                }
                case FieldType::DateTime: {
                    auto dt = t.DateTimeValue(f);
                    if (!dt) {
                        out << "null";
                        break;
                    }
                    int ms = dt->milliseconds;
                    // Hours, minutes, seconds and milliseconds come from the milliseconds since
                    // midnight; for example 3723004 gives 1, 62 % 60 = 2, 3723 % 60 = 3 and 4,
                    // printed as "01:02:03.004".
                    std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d.%03d",
                                  FormatDate(dt->date).c_str(), ms / 3600000, ms / 60000 % 60,
                                  ms / 1000 % 60, ms % 1000);
                    out << buf;
                    break;
                }
                case FieldType::Logical: {
                    // A flag byte that ParseLogical rejects prints "null", matching the script's
                    // None.
                    auto l = ParseLogical(raw[0]);
                    out << (l ? (*l ? "T" : "F") : "null");
                    break;
                }
                default:
                    break;
            }
        }
        out << '\n';
    }
    out << "deleted " << deleted << '\n';
    return out.str();
}

bool HaveDbfread() {
    return ToolWorks(std::string(kPython) + " -c 'import dbfread'");
}

std::string DbfreadCanon(const TempDir& scratch, const fs::path& table) {
    fs::path script = scratch / "canon.py";
    // The script is rewritten into the scratch folder on every call. Merging stderr into the text
    // makes a Python traceback appear in the failed comparison.
    WriteFile(script, kDbfreadCanon);
    auto out =
        RunCommand(std::string(kPython) + " " + Quote(script) + " " + Quote(table) + " 2>&1");
    // A non-fatal check, so the text is still returned and compared.
    EXPECT_TRUE(out.ok) << out.text;
    return out.text;
}

TEST(DbfInteropTest, EveryFixtureTableReadsAsDbfreadReadsIt) {
    fs::path folder = fs::path(VUX_SHARED_DIR) / "fixtures" / "xbase";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no fixture folder " << folder;
    if (!HaveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    TempDir scratch;
    int tables = 0;
    // Fixture subfolders are walked recursively, and only table and database-container files are
    // compared.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if (!NamesEqual(ext, ".dbf") && !NamesEqual(ext, ".dbc")) continue;
        SCOPED_TRACE(entry.path().string());
        auto t = Table::Open(entry.path(), OpenOptions{true});
        ASSERT_TRUE(t.ok()) << t.status().message();
        // A fixture must open without anything being recovered, or the comparison would not be
        // with the bytes on disk.
        EXPECT_TRUE((*t)->recovered().empty()) << (*t)->recovered();
        bool container = NamesEqual(ext, ".dbc");
        if (container) {  // its memos are in the .DCT, which dbfread does not look for
            (*t)->Top();
            // The container's memos are checked here on the first record, since the canonical
            // comparison below runs with memos off for it.
            EXPECT_TRUE((*t)->Memo("PROPERTY").ok());
        }
        EXPECT_EQ(OurCanon(**t, !container), DbfreadCanon(scratch, entry.path()));
        ++tables;
    }
    // A count above 10 keeps a folder with no matching tables from passing silently.
    EXPECT_GT(tables, 10);
}

TEST(DbfInteropTest, NullFlagsOfTheFixtureTable) {
    fs::path file = fs::path(VUX_SHARED_DIR) / "fixtures/xbase/javadbf-xsource/payments.dbf";
    if (!fs::exists(file)) GTEST_SKIP() << "no fixture " << file;
    auto t = Table::Open(file, OpenOptions{true});
    ASSERT_TRUE(t.ok()) << t.status().message();
    ASSERT_TRUE((*t)->Top());
    // _NullFlags F0 00: the 5th to 8th NULL-capable fields are NULL
    std::string nulls;
    // One character per field, 'N' where IsNull reports NULL, so fields 5 to 8 give "----NNNN-".
    for (int f = 1; f <= (*t)->FieldCount(); ++f) nulls += (*t)->IsNull(f) ? 'N' : '-';
    EXPECT_EQ(nulls, "----NNNN-");
    EXPECT_DOUBLE_EQ((*t)->Number("PAYMENTAMO"), 1000.0);
}

TEST(DbfInteropTest, TablesWrittenByPythonDbfOpenHere) {
    if (!ToolWorks(std::string(kPython) + " -c 'import dbf'"))
        GTEST_SKIP() << "python3-dbf is not installed";
    TempDir dir;
    fs::path script = dir / "make.py";
    WriteFile(script, R"PY(
import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'ARTIKEL C(16); NAZIV C(40); CENA N(10,2); KOL N(10,3); DAN D; OK L; OPIS M',
              dbf_type='db3', codepage='cp1250')
t.open(dbf.READ_WRITE)
t.append(('A1', '\u010cebula rde\u010da', 1.25, -3.5, datetime.date(2024, 2, 29), True, 'memo \u0161'))
t.append(('A2', 'Sir', 1000.0, 0, None, False, ''))
t.append(('A3', 'Zbrisan', 2, 2, None, None, 'gone'))
dbf.delete(t[2])
t.close()
)PY");
    auto made =
        RunCommand(std::string(kPython) + " " + Quote(script) + " " + Quote(dir / "py") + " 2>&1");
    ASSERT_TRUE(made.ok) << made.text;

    auto t = Table::Open(dir / "py");
    ASSERT_TRUE(t.ok()) << t.status().message();
    Table& tb = **t;
    // The language-driver byte must be the one python3-dbf wrote for the script's codepage
    // argument.
    EXPECT_EQ(tb.layout().languageDriver, 0xC8);
    EXPECT_EQ(tb.RecordCount(), 3u);
    ASSERT_TRUE(tb.Top());
    // Str keeps the field's full width: "A1" and 14 blanks.
    EXPECT_EQ(tb.Str("ARTIKEL"), "A1              ");
    // The text arrives as the stored code-page bytes, unconverted; the first 12 are compared.
    EXPECT_EQ(tb.Str("naziv").substr(0, 12),
              "\xC8"
              "ebula rde\xE8"
              "a");
    EXPECT_DOUBLE_EQ(tb.Number("CENA"), 1.25);
    EXPECT_DOUBLE_EQ(tb.Number("KOL"), -3.5);
    EXPECT_EQ(tb.DateValue("DAN"), (Date{2024, 2, 29}));
    EXPECT_TRUE(tb.Logical("OK"));
    // The memo comes back as stored bytes in the table's code page.
    EXPECT_EQ(tb.Memo("OPIS").value(), "memo \x9A");
    ASSERT_TRUE(tb.Skip());
    EXPECT_FALSE(tb.DateValue("DAN").has_value());
    EXPECT_FALSE(tb.Logical("OK"));
    EXPECT_EQ(tb.Memo("OPIS").value(), "");
    ASSERT_TRUE(tb.Skip());
    EXPECT_TRUE(tb.Deleted());
    // A deleted record keeps its memo, readable as before.
    EXPECT_EQ(tb.Memo("OPIS").value(), "gone");
    // and writes back into it: the number lands in python's own field format
    ASSERT_TRUE(tb.Go(2));
    // CENA is N(10,2), so python reads this value back as 2.68.
    ASSERT_TRUE(tb.SetNumber("CENA", 2.675).ok());
    ASSERT_TRUE(tb.SetMemo("OPIS", "new memo").ok());
    ASSERT_TRUE(tb.Close().ok());
    // Python's t[1] is zero-based, so it reads record 2, the one just changed.
    auto back = RunCommand(std::string(kPython) +
                           " -c \"import dbf,sys; t=dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY); "
                           "r=t[1]; print(r.cena, r.opis.strip())\" " +
                           Quote(dir / "py.dbf") + " 2>&1");
    ASSERT_TRUE(back.ok) << back.text;
    EXPECT_EQ(back.text, "2.68 new memo\n");
}

// A table of every type we write, with Windows-1250 bytes and a deleted record.
void WriteSample(const fs::path& path, bool foxpro) {
    // Entries are name, type, length and decimals, with zero lengths for the types whose width is
    // fixed.
    Schema schema = {
        {"ARTIKEL", FieldType::Character, 16, 0}, {"NAZIV", FieldType::Character, 40, 0},
        {"CENA1", FieldType::Numeric, 10, 2},     {"ZALOGA", FieldType::Numeric, 10, 3},
        {"DAN", FieldType::Date, 0, 0},           {"OK", FieldType::Logical, 0, 0},
        {"OPIS", FieldType::Memo, 0, 0}};
    if (foxpro) {
        schema.push_back({"STEVEC", FieldType::Integer, 0, 0});
        schema.push_back({"CAS", FieldType::DateTime, 0, 0});
        schema.push_back({"ZNESEK", FieldType::Currency, 0, 0});
        schema.push_back({"RAZMERJE", FieldType::Double, 0, 0});
    }
    auto t = Table::Create(path, schema);
    ASSERT_TRUE(t.ok()) << t.status().message();
    Table& tb = **t;
    // Three records: CENA1 is 1.5, 3 and 4.5 and ZALOGA is -0.125, -0.25 and -0.375. Record 2
    // leaves DAN and OPIS unset, so both read blank.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(tb.AppendBlank().ok());
        ASSERT_TRUE(tb.SetStr("ARTIKEL", "ART" + std::to_string(i)).ok());
        ASSERT_TRUE(tb.SetStr("NAZIV", i == 1 ? "\xC8"
                                                "ebula \x9A"
                                                "pina\xE8"
                                                "a"
                                              : "Sir")
                        .ok());
        ASSERT_TRUE(tb.SetNumber("CENA1", i * 1.5).ok());
        ASSERT_TRUE(tb.SetNumber("ZALOGA", -0.125 * i).ok());
        if (i != 2) {
            ASSERT_TRUE(tb.SetDate("DAN", Date{2024, 12, i}).ok());
        }
        ASSERT_TRUE(tb.SetLogical("OK", i == 1).ok());
        if (i != 2) {
            ASSERT_TRUE(tb.SetMemo("OPIS", "opis " + std::to_string(i)).ok());
        }
        if (foxpro) {
            ASSERT_TRUE(tb.SetNumber("STEVEC", -7 * i).ok());
            // 3723004 milliseconds past midnight is 01:02:03.004, the time the dbfread test looks
            // for.
            ASSERT_TRUE(tb.SetDateTime("CAS", DateTime{Date{2025, 1, i}, 3723004}).ok());
            // Record 2 stores 24.6912, expected to four decimals on the dbfread side.
            ASSERT_TRUE(tb.SetNumber("ZNESEK", 12.3456 * i).ok());
            ASSERT_TRUE(tb.SetNumber("RAZMERJE", 0.5 * i).ok());
        }
    }
    // Only record 3 is deleted, giving "deleted 1" in the canonical text and flag 1 in Perl's
    // output.
    ASSERT_TRUE(tb.Go(3));
    ASSERT_TRUE(tb.Delete().ok());
    ASSERT_TRUE(tb.Close().ok());
}

TEST(DbfInteropTest, TablesWrittenHereReadInDbfread) {
    if (!HaveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    // Each variant is written and read in its own temporary folder.
    for (bool foxpro : {false, true}) {
        SCOPED_TRACE(foxpro ? "FoxPro 0x30" : "dBase 0xF5");
        TempDir dir;
        WriteSample(dir / "sample", foxpro);
        // dbfread reads the file before it is opened here, so it sees exactly what WriteSample
        // closed.
        std::string theirs = DbfreadCanon(dir, dir / "sample.dbf");
        auto t = Table::Open(dir / "sample", OpenOptions{true});
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(OurCanon(**t), theirs);
        // and what they read is what was written, not only what we read back
        std::string firstName =
            Hex("\xC8"
                "ebula \x9A"
                "pina\xE8"
                "a");
        // The leading '|' follows the ARTIKEL column, and the line ends with record 1's memo,
        // checked against the written values themselves.
        EXPECT_NE(theirs.find("|" + firstName + "|1.5000|-0.1250|20241201|T|" + Hex("opis 1")),
                  std::string::npos)
            << theirs;
        EXPECT_NE(theirs.find("deleted 1"), std::string::npos);
        if (foxpro) {
            // Record 2's FoxPro fields: -7 × 2, the date 2025-01-02 with the fixed time, 12.3456 ×
            // 2 and 0.5 × 2.
            EXPECT_NE(theirs.find("|-14|20250102 01:02:03.004|24.6912|1.0000"), std::string::npos)
                << theirs;
        }
    }
}

TEST(DbfInteropTest, TablesWrittenHereReadInPerlXBase) {
    if (!ToolWorks("perl -MXBase -e 1"))
        GTEST_SKIP() << "Perl XBase (libdbd-xbase-perl) is not installed";
    TempDir dir;
    WriteSample(dir / "sample", false);
    // For every record from 0 to last_record, including deleted ones, the Perl script prints the
    // deletion flag and then the fields joined by '|'.
    auto out = RunCommand(
        "perl -MXBase -e '$t=XBase->new($ARGV[0]) or die XBase->errstr; "
        "for $i (0..$t->last_record){($d,@r)=$t->get_record($i); print "
        "join(\"|\",$d,@r),\"\\n\"}' " +
        Quote(dir / "sample.dbf") + " 2>&1");
    ASSERT_TRUE(out.ok) << out.text;
    // In Perl's output, texts appear trimmed, numbers in Perl's own short form, the logical as 1
    // or 0, and a blank date and memo as empty.
    std::string expected = std::string("0|ART1|") +
                           "\xC8"
                           "ebula \x9A"
                           "pina\xE8"
                           "a" +
                           "|1.5|-0.125|20241201|1|opis 1\n"
                           "0|ART2|Sir|3|-0.25||0|\n"
                           "1|ART3|Sir|4.5|-0.375|20241203|0|opis 3\n";
    EXPECT_EQ(out.text, expected);
}

}  // namespace
}  // namespace vux::xbase
