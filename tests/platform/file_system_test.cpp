/*
 * Checks the FileSystem seam through its implementations. MemoryFileSystem can simulate a power
 * cut. FaultyFileSystem wraps another file system and makes a chosen operation fail, tear or end
 * the process. DiskFileSystem takes real file locks. The WriteText and ReadText helpers work
 * through any FileSystem, so the same checks run on memory and on disk. The last test installs the
 * memory file system with ScopedFileSystem and shows that FindIgnoringCase and the files helpers
 * both go through it.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/faulty_file_system.h"
#include "platform/files.h"
#include "platform/memory_file_system.h"

namespace fs = std::filesystem;
using namespace vux;
using namespace vux::io;

namespace {

fs::path MakeTempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern is kept in a writable string,
    // and the created path is returned.
    std::string pattern = (fs::temp_directory_path() / "vux_seam_XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

Status WriteText(FileSystem& fsys, const fs::path& p, const std::string& text, bool sync) {
    auto f = fsys.Open(p, OpenMode::Create);
    if (!f.ok()) return f.status();
    Status s = (*f)->Write(0, text.data(), text.size());
    // Sync runs only after a successful write, and its status then replaces the write's status.
    if (s.ok() && sync) s = (*f)->Sync();
    return s;
}

std::string ReadText(FileSystem& fsys, const fs::path& p) {
    auto f = fsys.Open(p, OpenMode::Read);
    // Errors come back as text in angle brackets, so a failed comparison shows the reason instead
    // of an empty string.
    if (!f.ok()) return "<" + f.status().ToString() + ">";
    // Reads at most 1024 bytes from offset 0, which is enough for the short texts written here.
    // The buffer is then cut to the number of bytes read.
    std::string out(1024, '\0');
    size_t got = 0;
    if (!(*f)->ReadSome(0, out.data(), out.size(), &got).ok()) return "<read failed>";
    out.resize(got);
    return out;
}

}  // namespace

TEST(MemoryFileSystem, PowerCutKeepsOnlySyncedBytes) {
    MemoryFileSystem mem;
    ASSERT_TRUE(WriteText(mem, "/d/synced", "kept", true).ok());
    ASSERT_TRUE(WriteText(mem, "/d/unsynced", "lost", false).ok());
    {
        auto f = mem.Open("/d/synced", OpenMode::ReadWrite);
        ASSERT_TRUE(f.ok());
        // The bytes appended at offset 4 are never synced. They are visible now but must be gone
        // after the power cut.
        ASSERT_TRUE((*f)->Write(4, "+more", 5).ok());
        EXPECT_EQ(ReadText(mem, "/d/synced"), "kept+more");
    }
    // After PowerCut, each file keeps only its synced bytes: "kept" without "+more", and an empty
    // file that is still listed for the one never synced.
    mem.PowerCut();
    EXPECT_EQ(ReadText(mem, "/d/synced"), "kept");
    EXPECT_EQ(ReadText(mem, "/d/unsynced"), "");
    EXPECT_EQ(mem.List("/d"), (std::vector<std::string>{"synced", "unsynced"}));
}

TEST(FaultyFileSystem, FaultsStrikeTheChosenOperation) {
    struct Case {
        const char* what;
        FaultPlan plan;
        std::string stored;  // after writing "abcd" then "efgh" at 4 and syncing
        int failures;
    };
    // The number in a plan is the occurrence of the operation that fails, counted from 1: with
    // {kOpWrite, 2, Fail} the first write lands and the second stores nothing. A torn write keeps
    // half its bytes, "ef" of "efgh". In the last case all three calls fail and nothing is stored.
    const Case cases[] = {
        {"no plan", {}, "abcdefgh", 0},
        {"second write fails", {kOpWrite, 2, FaultAction::Fail}, "abcd", 1},
        {"second write torn", {kOpWrite, 2, FaultAction::WriteHalf}, "abcdef", 1},
        {"sync fails", {kOpSync, 1, FaultAction::Fail}, "abcdefgh", 1},
        {"full disk from the 2nd durable step", {kOpDurable, 2, FaultAction::Fail, true}, "", 3},
    };
    for (const Case& c : cases) {
        MemoryFileSystem mem;
        FaultyFileSystem faulty(mem, c.plan);
        int failures = 0;
        auto f = faulty.Open("/t", OpenMode::Create);
        ASSERT_TRUE(f.ok()) << c.what;
        failures += !(*f)->Write(0, "abcd", 4).ok();
        failures += !(*f)->Write(4, "efgh", 4).ok();
        failures += !(*f)->Sync().ok();
        EXPECT_EQ(failures, c.failures) << c.what;
        // The stored bytes are read from the wrapped MemoryFileSystem, so they show what actually
        // reached the store underneath, not what the wrapper reported.
        EXPECT_EQ(*mem.Bytes("/t"), c.stored) << c.what;
    }
}

TEST(FaultyFileSystem, EndsTheProcessAtTheNthOperation) {
    fs::path dir = MakeTempDir();
    // The fault ends the process, so it runs in a forked child. The parent checks the child's exit
    // status and the file it left behind.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The third write keeps two of its four bytes and then exits, so the file holds "wxyz"
        // twice followed by "wx".
        FaultyFileSystem faulty(DiskFileSystem(), {kOpWrite, 3, FaultAction::WriteHalfAndExit});
        auto f = faulty.Open(dir / "t", OpenMode::Create);
        for (int i = 0; f.ok() && i < 5; ++i) (void)(*f)->Write(i * 4, "wxyz", 4);
        ::_exit(0);  // not reached: the third write ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 86);
    EXPECT_EQ(ReadText(DiskFileSystem(), dir / "t"), "wxyzwxyzwx");
    fs::remove_all(dir);
}

TEST(DiskFileSystem, LocksConflictBetweenHandles) {
    fs::path dir = MakeTempDir();
    FileSystem& disk = DiskFileSystem();
    ASSERT_TRUE(WriteText(disk, dir / "t.dbf", "x", true).ok());
    // Both handles belong to the same process, yet their locks must conflict with each other.
    auto a = disk.Open(dir / "t.dbf", OpenMode::ReadWrite);
    auto b = disk.Open(dir / "t.dbf", OpenMode::Read);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE((*a)->Lock(LockMode::Exclusive, 0).ok());
    // While a holds the exclusive lock, b's request for a shared lock must report busy rather than
    // succeed.
    Status busy = (*b)->Lock(LockMode::Shared, 30);
    EXPECT_TRUE(busy.IsBusy()) << busy.ToString();
    (*a)->Unlock();
    EXPECT_TRUE((*b)->Lock(LockMode::Shared, 0).ok());
    EXPECT_TRUE((*a)->Lock(LockMode::Shared, 0).ok());  // readers share
    // a may share a reader lock with b, but a's request to upgrade to exclusive stays busy while b
    // still holds its shared lock.
    EXPECT_TRUE((*a)->Lock(LockMode::Exclusive, 0).IsBusy());
    fs::remove_all(dir);
}

TEST(FindIgnoringCase, ExactSpellingFirstThenNameOrder) {
    MemoryFileSystem mem;
    ScopedFileSystem scoped(mem);
    mem.Put("/d/glavedok.DBF", "");
    mem.Put("/d/GLAVEDOK.dbf", "");
    mem.Put("/d/Vsebdok.dbf", "");
    // VSEBDOK.DBF is a folder, so it is found only when filesOnly is false. It then comes before
    // Vsebdok.dbf, because 'S' sorts before 's' in byte order.
    ASSERT_TRUE(mem.CreateFolder("/d/VSEBDOK.DBF").ok());
    struct Case {
        const char* name;
        bool filesOnly;
        std::optional<std::string> found;
    };
    // glavedok.dbf has no exact match among the names, so the first case-insensitive match in name
    // order wins: GLAVEDOK.dbf sorts before glavedok.DBF.
    const Case cases[] = {
        {"glavedok.DBF", true, "glavedok.DBF"},
        {"glavedok.dbf", true, "GLAVEDOK.dbf"},  // twins: the first in name order, always
        {"vsebdok.dbf", false, "VSEBDOK.DBF"},
        {"vsebdok.dbf", true, "Vsebdok.dbf"},
        {"missing.dbf", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindIgnoringCase("/d", c.name, c.filesOnly), c.found) << c.name;
    // platform/files goes through the same seam.
    EXPECT_TRUE(files::WriteAll("/d/x.ini", "A=1").ok());
    EXPECT_EQ(ReadText(mem, "/d/x.ini"), "A=1");
    // Four entries match *.dbf: the two glavedok twins, Vsebdok.dbf and the VSEBDOK.DBF folder.
    // x.ini does not match.
    EXPECT_EQ(files::Find("/d", "*.dbf").size(), 4u);
}
