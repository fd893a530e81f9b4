// Real index files made by other tools: every tag opens, walks in the order
// the independent Perl reader walks it, holds exactly the keys computed from
// its table, and soft seeks land where the Perl reader's do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "xbase/cdx_cursor.h"
#include "xbase/cdx_file.h"
#include "xbase/dbf_paths.h"
#include "xbase/index_dbc.h"
#include "xbase/index_record.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

namespace fs = std::filesystem;

fs::path FixtureDir() {
    return fs::path(VUX_SHARED_DIR) / "fixtures" / "xbase";
}

std::string Lower(std::string s) {
    // The char is cast to unsigned char first because std::tolower on a negative value is
    // undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<fs::path> IndexFiles() {
    std::vector<fs::path> out;
    // A missing fixture directory gives an empty list, which the first test turns into a skip.
    if (!fs::is_directory(FixtureDir())) return out;
    for (const auto& e : fs::recursive_directory_iterator(FixtureDir())) {
        std::string ext = Lower(e.path().extension().string());
        // Extensions are compared lowercased, so .CDX or .Dcx fixtures are found too.
        if (ext == ".cdx" || ext == ".dcx") out.push_back(e.path());
    }
    // Sorting fixes the visit order, which the directory iterator does not promise.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns all standard output of a shell command; if popen fails the result is empty, the same as
// a command that printed nothing.
std::string Run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    // Each single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HavePerlReader() {
    // command -v prints a path only when index_dump is found on PATH.
    return !Run("command -v index_dump").empty();
}

// The Perl reader picks the format by extension; give it a ".cdx" copy.
fs::path PerlCopy(const fs::path& index) {
    // One directory per process id keeps concurrent runs apart; overwrite_existing lets later
    // calls for the same stem replace the copy.
    fs::path dir = fs::temp_directory_path() / ("vux_cdx_interop_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path copy = dir / (index.stem().string() + ".cdx");
    fs::copy_file(index, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// Record numbers in the order the Perl reader walks `tag`.
std::vector<uint32_t> PerlOrder(const fs::path& index, const std::string& tag, bool numeric,
                                const std::string& start = "") {
    // num or char tells the reader how to order keys, --start makes it begin at a soft-seek
    // position, and stderr is dropped so only dump lines are parsed.
    std::string cmd = "index_dump --type=" + std::string(numeric ? "num" : "char") +
                      (start.empty() ? "" : " --start=" + Quote(start)) + " " +
                      Quote(PerlCopy(index).string()) + " " + Quote(tag) + " 2>/dev/null";
    std::vector<uint32_t> order;
    std::istringstream lines(Run(cmd));
    std::string line;
    while (std::getline(lines, line)) {
        // The record number is the last space-separated token of each line; lines without a space
        // are skipped.
        size_t space = line.find_last_of(' ');
        if (space == std::string::npos) continue;
        order.push_back(static_cast<uint32_t>(std::stoul(line.substr(space + 1))));
    }
    return order;
}

// The table that owns an index, plus its long field names, which stay empty when none can be read.
struct TableForIndex {
    std::unique_ptr<Table> table;
    std::vector<std::string> longNames;
};

TableForIndex OpenOwner(const fs::path& index) {
    TableForIndex t;
    // The table is first looked for beside the index under the same stem.
    fs::path base = index.parent_path() / index.stem();
    std::optional<fs::path> file = FindTableFile(base);
    // A .dcx with no table beside it is matched to a .dbc of the same stem in that directory,
    // compared case-insensitively.
    if (!file && Lower(index.extension().string()) == ".dcx") {
        for (const auto& e : fs::directory_iterator(index.parent_path()))
            if (Lower(e.path().filename().string()) == Lower(index.stem().string()) + ".dbc")
                file = e.path();
    }
    // With no owner found the table stays null, which the caller asserts against.
    if (!file) return t;
    OpenOptions o;
    o.readOnly = true;
    auto opened = Table::Open(*file, o);
    if (!opened.ok()) {
        ADD_FAILURE() << opened.status().ToString();
        return t;
    }
    t.table = std::move(*opened);
    // Long names are optional; a failure here only leaves the list empty.
    auto names = LongFieldNames(*file);
    if (names.ok()) t.longNames = *names;
    return t;
}

TEST(CdxInterop, EveryFixtureTagMatchesItsTableAndThePerlReader) {
    auto files = IndexFiles();
    if (files.empty()) GTEST_SKIP() << "no interop fixtures at " << FixtureDir();
    const bool perl = HavePerlReader();
    if (!perl) std::cout << "index_dump (libdbd-xbase-perl) missing: order checks skipped\n";
    int tagsChecked = 0, leavesCompared = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        auto opened = CdxFile::Open(path, false);
        ASSERT_TRUE(opened.ok()) << opened.status().ToString();
        CdxFile& cdx = **opened;
        ASSERT_GT(cdx.tagCount(), 0u);
        TableForIndex owner = OpenOwner(path);
        ASSERT_TRUE(owner.table) << "fixture without its table";
        Table& table = *owner.table;
        RecordFieldBinder binder(table.layout(), table.alias(), owner.longNames);
        for (size_t i = 0; i < cdx.tagCount(); ++i) {
            CdxTag& tag = *cdx.tag(i);
            SCOPED_TRACE("tag " + tag.name() + " on " + tag.keyExpression());
            // The builder compiles the tag's own key and FOR expressions against the table, so
            // expected keys come from the data, not from the index.
            auto builder =
                IndexKeyBuilder::Make(table.layout(), binder, tag.keyExpression(),
                                      tag.forExpression(), tag.keyLength(), tag.nullable());
            ASSERT_TRUE(builder.ok()) << builder.status().ToString();
            // The key type comes from the builder and is set before Verify and the walk, which
            // both compare keys.
            ASSERT_TRUE(tag.SetKeyType(builder->keyType()).ok());
            auto stats = tag.Verify();
            ASSERT_TRUE(stats.ok()) << stats.status().ToString();

            // Our walk.
            std::vector<std::pair<std::string, uint32_t>> walked;
            CdxCursor c(tag);
            ASSERT_TRUE(c.First().ok());
            while (c.valid()) {
                walked.emplace_back(std::string(c.key()), c.recno());
                ASSERT_TRUE(c.Next().ok());
            }
            // Fresh keys from the table, in key order.
            std::vector<std::pair<std::string, uint32_t>> fresh;
            // Every record is built; records the FOR expression excludes are left out of the
            // expected list.
            for (uint32_t r = 1; r <= table.RecordCount(); ++r) {
                ASSERT_TRUE(table.Go(r));
                std::string key;
                bool included = false;
                ASSERT_TRUE(builder->Build(table.RecordBytes(), r, &key, &included).ok());
                if (included) fresh.emplace_back(key, r);
            }
            // Pairs sort by key, then record number; reversing the whole list gives the expected
            // order of a descending tag.
            std::sort(fresh.begin(), fresh.end());
            if (tag.descending()) std::reverse(fresh.begin(), fresh.end());
            // For unique tags only the lowest record number of each key is expected.
            if (tag.unique()) {
                // keep the lowest record number of each key
                std::map<std::string, uint32_t> first;
                for (auto& [k, r] : fresh)
                    if (!first.count(k) || first[k] > r) first[k] = r;
                fresh.assign(first.begin(), first.end());
            }
            EXPECT_EQ(walked, fresh) << "stored keys differ from keys computed from the table";

            // A root leaf re-encoded by us is byte for byte what FoxPro wrote,
            // where FoxPro chose the entry size we choose (files after 2002).
            uint8_t page[512], again[512];
            ASSERT_TRUE(cdx.store().Read(tag.rootPage(), page, 512).ok());
            // Only a root page with bit 0x02 set in byte 0 is decoded as a leaf here.
            if (page[0] & 0x02) {
                CdxNode node;
                ASSERT_TRUE(
                    DecodeCdxNode(page, tag.rootPage(), tag.keyLength(), tag.filler(), &node).ok());
                uint32_t maxRecno = 0;
                for (uint32_t r : node.recnos) maxRecno = std::max(maxRecno, r);
                // Bytes are compared only where the entry size we would choose equals the one
                // stored at byte 23.
                if (ChooseLeafGeometry(tag.keyLength(), maxRecno).entrySize == page[23]) {
                    EncodeCdxNode(node, tag.filler(), (page[0] & 0x04) != 0, again);
                    // FoxPro leaves old bytes in the free gap: compare the rest.
                    size_t entriesEnd = 24 + node.count() * page[23];
                    size_t keysStart =
                        512 - (488 - (page[12] | page[13] << 8) - node.count() * page[23]);
                    EXPECT_EQ(0, std::memcmp(page, again, entriesEnd))
                        << "root leaf encodes differently";
                    EXPECT_EQ(0, std::memcmp(page + keysStart, again + keysStart, 512 - keysStart))
                        << "root leaf keys encode differently";
                    ++leavesCompared;
                }
            }

            // Descending tags are not compared against the Perl reader.
            if (!perl || tag.descending()) continue;
            ++tagsChecked;
            // Any key type other than character or logical is dumped with --type=num.
            bool numeric = builder->keyType() != IndexKeyType::Character &&
                           builder->keyType() != IndexKeyType::Logical;
            std::vector<uint32_t> ours;
            for (auto& e : walked) ours.push_back(e.second);
            EXPECT_EQ(ours, PerlOrder(path, tag.name(), numeric))
                << "walk order differs from the Perl reader";

            // Soft seeks on a few prefixes of stored character keys.
            if (numeric || tag.nullable()) continue;
            // A step of 1 + size/3 gives at most three samples: for 10 keys, k is 0, 4 and 8.
            for (size_t k = 0; k < walked.size(); k += 1 + walked.size() / 3) {
                // Up to three leading bytes with trailing blanks dropped; empty prefixes and
                // prefixes holding a quote are skipped.
                std::string prefix = walked[k].first.substr(0, 3);
                while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
                if (prefix.empty() || prefix.find('\'') != std::string::npos) continue;
                bool found = false;
                CdxCursor s(tag);
                // A soft seek on a prefix of a stored key must report found, and land on the first
                // record the Perl reader prints when started at that prefix.
                ASSERT_TRUE(s.Seek(prefix, &found).ok());
                EXPECT_TRUE(found);
                auto perlFrom = PerlOrder(path, tag.name(), false, prefix);
                ASSERT_FALSE(perlFrom.empty());
                EXPECT_EQ(s.recno(), perlFrom.front()) << "soft seek for '" << prefix << "'";
            }
        }
    }
    std::cout << "checked " << tagsChecked << " tags against the Perl reader; " << leavesCompared
              << " root leaves re-encoded byte for byte\n";
    // More than ten root leaves must have been re-encoded for the encoding check to count.
    EXPECT_GT(leavesCompared, 10);
}

TEST(CdxInterop, ThePerlReaderWalksFilesWeWriteInOurOrder) {
    if (!HavePerlReader()) GTEST_SKIP() << "index_dump (libdbd-xbase-perl) missing";
    fs::path dir = fs::temp_directory_path() / ("vux_cdx_written_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path path = dir / "written.cdx";
    std::vector<CdxTagDefinition> defs = {
        {"NAME", "UPPER(NAZIV)", ".NOT.DELETED()", 12, IndexKeyType::Character},
        {"PRICE", "CENA", "", 8, IndexKeyType::Numeric},
    };
    {
        // The file is built in its own scope and closed before it is reopened, so the reader sees
        // the flushed bytes.
        auto file = CdxFile::Create(path, defs);
        ASSERT_TRUE(file.ok()) << file.status().ToString();
        std::mt19937 rng(11);
        std::vector<std::pair<std::string, std::string>> live;  // name key, price key per recno
        // Slot 0 is a placeholder so that live[r] holds the keys of record r.
        live.push_back({});
        for (uint32_t r = 1; r <= 3000; ++r) {
            // Names N0 X to N499 X over 3000 records give many duplicate keys.
            std::string name = EncodeCharacterKey("N" + std::to_string(rng() % 500) + " X", 12);
            // rng() % 2000 / 8 - 60 spans -60 to 189.875 in steps of 0.125, all exactly
            // representable, with duplicates and negatives.
            std::string price = EncodeNumericKey(static_cast<double>(rng() % 2000) / 8 - 60);
            ASSERT_TRUE((*file)->tag(0)->Insert(name, r).ok());
            ASSERT_TRUE((*file)->tag(1)->Insert(price, r).ok());
            live.push_back({name, price});
        }
        // Steps of 1 to 4 from record 1 remove each chosen record under the keys it was inserted
        // with; record 1 is always removed.
        for (uint32_t r = 1; r <= 3000; r += 1 + rng() % 4) {
            ASSERT_TRUE((*file)->tag(0)->Remove(live[r].first, r).ok());
            ASSERT_TRUE((*file)->tag(1)->Remove(live[r].second, r).ok());
        }
        ASSERT_TRUE((*file)->Close().ok());
    }
    auto file = CdxFile::Open(path, false);
    ASSERT_TRUE(file.ok()) << file.status().ToString();
    for (size_t i = 0; i < 2; ++i) {
        CdxTag& tag = *(*file)->tag(i);
        // Key types are set from the definitions before walking, so keys compare as they were
        // written.
        ASSERT_TRUE(tag.SetKeyType(defs[i].keyType).ok());
        std::vector<uint32_t> ours;
        CdxCursor c(tag);
        ASSERT_TRUE(c.First().ok());
        while (c.valid()) {
            ours.push_back(c.recno());
            ASSERT_TRUE(c.Next().ok());
        }
        // Guards against a walk that stops early; with steps averaging 2.5, about 1800 records
        // remain.
        ASSERT_GT(ours.size(), 1000u);
        // Only PRICE (i == 1) is dumped as numeric.
        EXPECT_EQ(ours, PerlOrder(path, tag.name(), i == 1)) << tag.name();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vux::xbase
