/*
 * Checks the vux::files helpers on the real disk. One test covers wildcard matching with * and ?
 * without regard to case. The other runs a round trip under a temporary folder: create folders,
 * write, copy, read, find and remove.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace vux;

TEST(FilesTest, PatternMatchingIgnoresCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"zebra.INI", "*.ini", true}, {"a.ini", "?.ini", true},   {"ab.ini", "?.ini", false},
        {"a.ini.bak", "*.ini", false}, {"x", "*", true},           {"", "*", true},
        {"abc", "a*c", true},          {"abcbc", "a*bc", true},    {"ab", "a*c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

TEST(FilesTest, WriteReadCopyRemove) {
    fs::path dir = fs::temp_directory_path() / "vux_files_test";
    fs::remove_all(dir);
    ASSERT_TRUE(files::CreateFolder(dir / "a" / "b").ok());
    ASSERT_TRUE(files::WriteAll(dir / "a" / "x.ini", "KEY=1\r\n").ok());
    // The copy's upper-case .INI extension must still match "*.ini" in the Find below.
    ASSERT_TRUE(files::Copy(dir / "a" / "x.ini", dir / "a" / "b" / "y.INI").ok());
    auto read = files::ReadAll(dir / "a" / "b" / "y.INI");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), "KEY=1\r\n");
    EXPECT_EQ(files::Find(dir / "a" / "b", "*.ini").size(), 1u);
    // "KEY=1\r\n" is 7 bytes, which is over the limit of 3 given as the second argument.
    EXPECT_FALSE(files::ReadAll(dir / "a" / "x.ini", 3).ok());  // larger than allowed
    EXPECT_TRUE(files::ReadAll(dir / "missing").status().IsNotFound());
    EXPECT_TRUE(files::Remove(dir / "a" / "x.ini").ok());
    // Removing a file that is already gone still reports success.
    EXPECT_TRUE(files::Remove(dir / "a" / "x.ini").ok());
    EXPECT_FALSE(files::Exists(dir / "a" / "x.ini"));
    fs::remove_all(dir);
}
