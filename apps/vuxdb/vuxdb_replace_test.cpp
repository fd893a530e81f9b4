// import-csv, create --force, delete, pack and zap put a new table over an
// old one file by file. The process is ended at every file operation of that work (as
// kill -9 would); reopened, the folder holds the old table or the new one,
// every memo reads back, and an index is trusted only when it matches its
// table; the old table's index, when not trusted, is rebuilt as the table is
// next opened for writing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "commands.h"
#include "platform/faulty_file_system.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vuxdb {
namespace {

namespace fs = std::filesystem;
using namespace vux::io;
using namespace vux::xbase;

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

struct Seen {
    int fields = 0, records = 0, deleted = 0;
    bool memosRead = true;
    bool indexTrusted = false;
    vux::Status opened;
    vux::Status trustedCheck;  // of an index trusted as found
    vux::Status rebuiltCheck;  // of the index after a writable open (which rebuilds)
};

// Every record's note is "note " + its code.
Seen Look(const fs::path& table) {
    Seen seen;
    {
        auto t = Table::Open(table, OpenOptions{true});
        if (!t.ok()) {
            seen.opened = t.status();
            return seen;
        }
        seen.fields = (*t)->FieldCount();
        for (bool on = (*t)->Top(); on && !(*t)->Eof(); on = (*t)->Skip()) {
            ++seen.records;
            seen.deleted += (*t)->Deleted();
            std::string code = (*t)->Str("CODE");
            code.erase(code.find_last_not_of(' ') + 1);
            auto note = (*t)->Memo("NOTE");
            if (!note.ok() || *note != "note " + code) seen.memosRead = false;
        }
        TableIndex* index = IndexOf(**t);
        seen.indexTrusted = index && !index->untrusted();
        if (seen.indexTrusted) seen.trustedCheck = CheckTable(**t);
    }
    auto t = Table::Open(table);
    seen.rebuiltCheck = t.ok() ? CheckTable(**t) : t.status();
    return seen;
}

TEST(VuxdbReplace, KillAtEveryStepLeavesTheOldTableOrTheNewNeverATrustedWrongIndex) {
    const fs::path dir = fs::temp_directory_path() / ("vuxdb_replace_" + std::to_string(::getpid()));
    const std::string table = (dir / "art").string();
    struct Case {
        const char* name;
        int (*run)(const Options&);
        Options options;  // args filled in below
        int (*prepare)(const Options&);  // run before, without faults (or null)
        int oldDeleted;
        int newFields, newRecords, newDeleted;
        // The new table beside the old index (marked) rebuilds it: the
        // import keeps the tags; a new layout may not fit the old tags.
        bool newRebuildsOldIndex;
    };
    Options import, create, second, whole;
    import.args = {table, (dir / "more.csv").string()};
    create.args = {table, (dir / "new.schema").string()};
    create.force = true;
    second.args = {table, "2"};
    whole.args = {table};
    whole.yes = true;
    const Case cases[] = {
        {"import-csv", RunImportCsv, import, nullptr, 0, 2, 5, 0, true},
        {"create --force", RunCreate, create, nullptr, 0, 3, 0, 0, false},
        {"delete", RunDelete, second, nullptr, 0, 2, 3, 1, true},
        {"pack", RunPack, whole, RunDelete, 1, 2, 2, 0, true},
        {"zap", RunZap, whole, nullptr, 0, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        int rounds = 0, untrusted = 0, sawOld = 0, sawNew = 0;
        for (uint64_t step = 1;; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", killed at file operation " + std::to_string(step));
            fs::remove_all(dir);
            fs::create_directories(dir);
            WriteFile(dir / "old.schema", "CODE C 8\nNOTE M\nTAG CODE_TAG CODE\n");
            WriteFile(dir / "new.schema", "NAME C 10\nCODE C 8\nNOTE M\nTAG NAME_TAG NAME\n");
            WriteFile(dir / "old.csv", "CODE,NOTE\nA1,note A1\nA2,note A2\nA3,note A3\n");
            WriteFile(dir / "more.csv", "CODE,NOTE\nB1,note B1\nB2,note B2\n");
            Options made;
            made.args = {table, (dir / "old.schema").string()};
            ::testing::internal::CaptureStdout();
            ASSERT_EQ(RunCreate(made), kOk);
            made.args = {table, (dir / "old.csv").string()};
            ASSERT_EQ(RunImportCsv(made), kOk);
            if (c.prepare) {
                ASSERT_EQ(c.prepare(second), kOk);
            }
            ::testing::internal::GetCapturedStdout();

            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                FaultyFileSystem faulty(DiskFileSystem(), {kOpDurable, step, FaultAction::ExitProcess});
                ScopedFileSystem scoped(faulty);
                (void)!std::freopen("/dev/null", "w", stdout);
                ::_exit(c.run(c.options));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            ASSERT_TRUE(code == kOk || code == 86) << "exit " << code;

            Seen seen = Look(dir / "art.dbf");
            const bool isOld = seen.fields == 2 && seen.records == 3 && seen.deleted == c.oldDeleted;
            const bool isNew = seen.fields == c.newFields && seen.records == c.newRecords &&
                               seen.deleted == c.newDeleted;
            EXPECT_TRUE(isOld || isNew) << seen.fields << " fields, " << seen.records << " records";
            if (code == kOk) {
                EXPECT_TRUE(isNew && seen.indexTrusted);
            }
            ASSERT_TRUE(seen.opened.ok()) << seen.opened.ToString();
            EXPECT_TRUE(seen.memosRead);
            EXPECT_TRUE(seen.trustedCheck.ok()) << seen.trustedCheck.ToString();
            if (isOld || c.newRebuildsOldIndex) {
                EXPECT_TRUE(seen.rebuiltCheck.ok()) << seen.rebuiltCheck.ToString();
            }
            sawOld += isOld;
            sawNew += isNew;
            untrusted += !seen.indexTrusted;
            ++rounds;
            if (code == kOk || ::testing::Test::HasFailure()) break;
        }
        EXPECT_GT(sawOld, 0) << c.name;
        EXPECT_GT(sawNew, 1) << c.name;  // at least one crash before the end left the new table
        EXPECT_GT(untrusted, 0) << c.name;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vuxdb
