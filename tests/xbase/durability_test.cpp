// A table and its index under crashes, failed writes, two processes and
// planted links: what was reported stored is there, records are whole, an
// index that may not match its table is never trusted.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "table_test_util.h"
#include "xbase/cdx_file.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace vux;
using namespace vux::io;
using namespace vux::xbase;
using vux::xbase::testing::TempDir;

namespace {

const Schema kSchema = {{"CODE", FieldType::Character, 8},
                        {"NAME", FieldType::Character, 20},
                        {"NOTE", FieldType::Memo, 0}};

Status AddWhole(Table& t, int i) {
    Status s = t.BeginAppend();
    if (s.ok()) s = t.SetStr("CODE", "A" + std::to_string(i));
    if (s.ok()) s = t.SetStr("NAME", "article " + std::to_string(i));
    if (s.ok()) return t.FinishAppend();
    t.CancelAppend();
    return s;
}

Status MakeIndexed(const fs::path& path, int records) {
    auto t = Table::Create(path, kSchema);
    if (!t.ok()) return t.status();
    Status s = CreateIndex(**t, {{"CODE", "CODE", "", false, false}});
    for (int i = 1; s.ok() && i <= records; ++i) s = AddWhole(**t, i);
    if (s.ok()) s = (*t)->Close();
    return s;
}

struct Seen {
    int records = 0;
    bool wholeRecords = true;
    bool indexTrusted = false;
    Status indexCheck;
};

Seen Look(const fs::path& path) {
    Seen seen;
    auto t = Table::Open(path, OpenOptions{true});
    if (!t.ok()) {
        seen.indexCheck = t.status();
        return seen;
    }
    for (bool on = (*t)->Top(); on && !(*t)->Eof(); on = (*t)->Skip()) {
        ++seen.records;
        std::string code = (*t)->Str("CODE"), name = (*t)->Str("NAME");
        code.erase(code.find_last_not_of(' ') + 1);
        // A half record: a code with blank fields (or the reverse).
        if (code.size() < 2 || code[0] != 'A' || name.rfind("article ", 0) != 0)
            seen.wholeRecords = false;
    }
    TableIndex* index = IndexOf(**t);
    seen.indexTrusted = index && !index->untrusted();
    seen.indexCheck = index && index->damage().ok() ? CheckTable(**t) : Status::Ok();
    return seen;
}

}  // namespace

// A crash at every step of update-heavy work (appends, changes, flushes):
// records stored by a flush are there, every record is whole, and the index
// is either trusted and right, or known to be untrusted.
TEST(Durability, CrashAtEveryStepNeverLeavesATrustedWrongIndexOrHalfRecords) {
    TempDir dir;
    const fs::path table = dir / "art.dbf";
    int rounds = 0, untrusted = 0;
    for (uint64_t step = 1;; step += 3) {
        ASSERT_TRUE(MakeIndexed(table, 20).ok());
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            // As kill -9 does: the process ends between two file operations.
            FaultyFileSystem faulty(DiskFileSystem(), {kOpDurable, step, FaultAction::ExitProcess});
            ScopedFileSystem scoped(faulty);
            auto t = Table::Open(table);
            if (!t.ok()) ::_exit(3);
            for (int i = 21; i <= 60; ++i) {
                if (!AddWhole(**t, i).ok()) ::_exit(4);
                // An update that moves a key: record k becomes article k + 100.
                int k = i / 2;
                if (!(*t)->Go(static_cast<uint32_t>(k)) ||
                    !(*t)->SetStr("CODE", "A" + std::to_string(k + 100)).ok() ||
                    !(*t)->SetStr("NAME", "article " + std::to_string(k + 100)).ok())
                    ::_exit(4);
                if (i % 10 == 0) {
                    if (!(*t)->Flush().ok()) ::_exit(4);
                    (void)!::write(pipe[1], &i, sizeof i);  // stored up to i
                }
            }
            ::_exit((*t)->Close().ok() ? 0 : 4);
        }
        ::close(pipe[1]);
        int stored = 20, got = 0;
        while (::read(pipe[0], &got, sizeof got) == sizeof got) stored = got;
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == 86) << "step " << step << " exit " << code;
        Seen seen = Look(table);
        SCOPED_TRACE("crash at durable step " + std::to_string(step));
        EXPECT_GE(seen.records, stored);
        EXPECT_TRUE(seen.wholeRecords);
        if (seen.indexTrusted) {
            EXPECT_TRUE(seen.indexCheck.ok()) << seen.indexCheck.ToString();
        }
        untrusted += !seen.indexTrusted;
        ++rounds;
        if (code == 0) break;  // the step lies past the end of the work
    }
    EXPECT_GT(rounds, 20);
    EXPECT_GT(untrusted, 0);  // some crashes did catch the index unstored
}

TEST(Durability, IndexWriteFailingAtCloseFailsTheCloseAndLeavesTheIndexUntrusted) {
    MemoryFileSystem mem;
    FaultyFileSystem faulty(mem);
    ScopedFileSystem scoped(faulty);
    ASSERT_TRUE(MakeIndexed("/d/art.dbf", 3).ok());
    {
        auto t = Table::Open("/d/art.dbf");
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(AddWhole(**t, 4).ok());
        // syncs: 1 the index's mark (before the change), 2 the table, 3 the index pages
        faulty.SetPlan({kOpSync, 3, FaultAction::Fail});
        Status closed = (*t)->Close();
        EXPECT_FALSE(closed.ok());
        EXPECT_NE(closed.message().find("art.cdx"), std::string::npos) << closed.ToString();
    }
    faulty.SetPlan({});
    mem.PowerCut();
    {
        auto t = Table::Open("/d/art.dbf", OpenOptions{true});
        ASSERT_TRUE(t.ok());
        TableIndex* index = IndexOf(**t);
        ASSERT_NE(index, nullptr);
        EXPECT_TRUE(index->untrusted());
        EXPECT_NE(index->damage().message().find("may not match"), std::string::npos);
        EXPECT_FALSE(SelectTag(**t, "CODE").ok());  // never used as it is
    }
    // Opened for writing it is rebuilt at once, and the program is told once.
    std::vector<std::string> notices;
    SetIndexRebuiltNotice([&](const fs::path& index, const Status&) {
        notices.push_back(index.filename().string());
    });
    auto t = Table::Open("/d/art.dbf");
    SetIndexRebuiltNotice(nullptr);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(notices, std::vector<std::string>{"art.cdx"});
    EXPECT_FALSE(IndexOf(**t)->untrusted());
    EXPECT_TRUE(CheckTable(**t).ok());
    auto found = SeekWhole(**t, "A4");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found->found);
}

TEST(Durability, ExpectedIndexMissingOrWithoutTagsIsDamage) {
    TempDir dir;
    ASSERT_TRUE(MakeIndexed(dir / "art.dbf", 2).ok());
    fs::remove(dir / "art.cdx");
    {
        auto t = Table::Open(dir / "art.dbf", OpenOptions{true});
        ASSERT_TRUE(t.ok());
        TableIndex* index = IndexOf(**t);
        ASSERT_NE(index, nullptr);
        EXPECT_NE(index->damage().message().find("missing"), std::string::npos);
    }
    {
        auto empty = CdxFile::Create(dir / "art.cdx", {});
        ASSERT_TRUE(empty.ok());
        ASSERT_TRUE((*empty)->Close().ok());
    }
    auto t = Table::Open(dir / "art.dbf", OpenOptions{true});
    ASSERT_TRUE(t.ok());
    ASSERT_NE(IndexOf(**t), nullptr);
    EXPECT_NE(IndexOf(**t)->damage().message().find("no tags"), std::string::npos);
}

TEST(Durability, SecondWriterGetsTableInUseAndReadersWaitOrFailClearly) {
    TempDir dir;
    ASSERT_TRUE(MakeIndexed(dir / "art.dbf", 2).ok());
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // the other program: holds the table for writing
        auto t = Table::Open(dir / "art.dbf");
        char c = t.ok() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    auto writer = Table::Open(dir / "art.dbf");
    EXPECT_FALSE(writer.ok());
    EXPECT_TRUE(writer.status().IsBusy()) << writer.status().ToString();
    EXPECT_NE(writer.status().message().find("in use"), std::string::npos);
    auto reader = Table::Open(dir / "art.dbf", OpenOptions{true});
    EXPECT_TRUE(reader.status().IsBusy()) << reader.status().ToString();
    EXPECT_FALSE(Table::Create(dir / "art.dbf", kSchema).ok());  // not emptied under it
    (void)!::write(done[1], &c, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    auto after = Table::Open(dir / "art.dbf");
    ASSERT_TRUE(after.ok()) << after.status().ToString();
    EXPECT_EQ((*after)->RecordCount(), 2u);
}

// A pack puts a new file in place while another program waits for the lock on
// the old one: that program then works on the new file, so nothing it writes
// goes to a file no longer in the folder.
TEST(Durability, WriterWaitingDuringAnotherProgramsPackWritesToThePackedTable) {
    TempDir dir;
    ASSERT_TRUE(MakeIndexed(dir / "art.dbf", 4).ok());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // the other program: deletes a record and packs, slowly
        auto t = Table::Open(dir / "art.dbf");
        char c = t.ok() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        if (!t.ok() || !(*t)->Go(2) || !(*t)->Delete().ok()) ::_exit(4);
        ::usleep(300 * 1000);  // the parent is waiting for the lock by now
        ::_exit((*t)->Pack().ok() && (*t)->Close().ok() ? 0 : 4);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    auto t = Table::Open(dir / "art.dbf");  // waits up to a second for the lock
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(t.ok()) << t.status().ToString();
    EXPECT_EQ((*t)->RecordCount(), 3u);
    ASSERT_TRUE(AddWhole(**t, 5).ok());
    ASSERT_TRUE((*t)->Close().ok());
    Seen seen = Look(dir / "art.dbf");
    EXPECT_EQ(seen.records, 4);
    EXPECT_TRUE(seen.wholeRecords);
    EXPECT_TRUE(seen.indexTrusted);
    EXPECT_TRUE(seen.indexCheck.ok()) << seen.indexCheck.ToString();
}

// Planted links and case twins never lead a confined program out of its root.
TEST(Durability, LinksOutOfTheRootAreRefusedForEveryFileOfATable) {
    TempDir root, outside;
    ASSERT_TRUE(MakeIndexed(outside / "glavearh.dbf", 2).ok());
    const std::string victim = vux::xbase::testing::ReadFile(outside / "glavearh.dbf");
    const std::string victimMemo = vux::xbase::testing::ReadFile(outside / "glavearh.fpt");
    ASSERT_TRUE(MakeIndexed(root / "GLAVEARH.DBF", 2).ok());
    struct Case {
        const char* what;
        const char* link;    // in the root
        const char* target;  // in the outside folder
        const char* hide = nullptr;  // a real file of the root moved away meanwhile
    } cases[] = {
        {"table twin", "glavearh.dbf", "glavearh.dbf"},
        {"index", "GLAVEARH.cdx", "glavearh.cdx"},
        {"memo twin", "glavearh.fpt", "glavearh.fpt", "GLAVEARH.fpt"},
        {"rebuilt index's temporary", "GLAVEARH.CDX.new", "glavearh.cdx"},
    };
    struct Confined {
        explicit Confined(const fs::path& root) { ConfineDiskTo(root); }
        ~Confined() { ConfineDiskTo(""); }
    };
    std::optional<Confined> confined(std::in_place, root.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hide) fs::rename(root / c.hide, root / (std::string(c.hide) + ".away"));
        fs::create_symlink(outside / c.target, root / c.link);
        auto t = Table::Open(root / "glavearh.dbf");
        if (t.ok()) {
            if ((*t)->Go(1)) (void)(*t)->SetMemo("NOTE", "written through a link?");
            (void)(*t)->Zap();
            (void)ReindexTable(**t);
            (void)(*t)->Close();
        }
        fs::remove(root / c.link);
        if (c.hide) fs::rename(root / (std::string(c.hide) + ".away"), root / c.hide);
    }
    confined.reset();
    EXPECT_EQ(vux::xbase::testing::ReadFile(outside / "glavearh.dbf"), victim);
    EXPECT_EQ(vux::xbase::testing::ReadFile(outside / "glavearh.fpt"), victimMemo);
    Seen seen = Look(outside / "glavearh.dbf");
    EXPECT_EQ(seen.records, 2);
    EXPECT_TRUE(seen.indexTrusted);
    EXPECT_TRUE(seen.indexCheck.ok()) << seen.indexCheck.ToString();
}
