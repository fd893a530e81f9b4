/*
 * Checks CheckDataFolders against a TestDevice whose data folder is filled with table files or
 * blocked by plain files. CheckDataFolders makes the data folder and its prenos subfolder and
 * returns true. It shows one message naming each required table that has no .DBF file, upper-cased
 * and in RequiredTables order. When a folder cannot be made it returns false with a single
 * message.
 */
#include "shell/data_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store/catalogue.h"
#include "support/test_device.h"

namespace vux::shell {
namespace {

namespace fs = std::filesystem;
using vux::testing::TestDevice;

void Touch(const fs::path& path) {
    // Creates or overwrites the file with one byte; these tests depend only on its name.
    std::ofstream(path) << "x";
}

// Each file name is the table name plus .DBF; a name that matches no table leaves none out, as the
// first test does.
void TouchAllRequiredExcept(const TestDevice& device, const std::string& except) {
    for (const store::TableLayout* t : store::RequiredTables()) {
        if (t->name != except) Touch(device.DataFolder() / (t->name + ".DBF"));
    }
}

TEST(CheckDataFolders, MakesFoldersAndListsNoTableWhenAllPresent) {
    TestDevice device;
    TouchAllRequiredExcept(device, "");
    EXPECT_TRUE(CheckDataFolders());
    EXPECT_TRUE(fs::is_directory(device.DataFolder() / "prenos"));
    EXPECT_TRUE(device.Texts().empty());
}

TEST(CheckDataFolders, OnlyKupciMissing) {
    TestDevice device;
    TouchAllRequiredExcept(device, "kupci");
    EXPECT_TRUE(CheckDataFolders());
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Manjkajo tabele:\n\nKUPCI"});
}

TEST(CheckDataFolders, EmptyFolderListsEveryTableInOrder) {
    TestDevice device;
    // With the whole data folder gone, CheckDataFolders must make it again and then report every
    // table missing.
    fs::remove_all(device.DataFolder());
    EXPECT_TRUE(CheckDataFolders());
    EXPECT_TRUE(fs::is_directory(device.DataFolder()));
    EXPECT_EQ(device.Texts(),
              std::vector<std::string>{"Manjkajo tabele:\n\nAKCIJE\nARTIKLI\nGLAVEARH\nGLAVEDOK"
                                       "\nKUPCI\nLOGIN\nMARZE\nRABATI\nSPLOSNI\nTECAJ\nVSEB_ARH"
                                       "\nVSEBDOK\nZALOGA"});
}

TEST(CheckDataFolders, TableFileNamesIgnoreCase) {
    TestDevice device;
    TouchAllRequiredExcept(device, "kupci");
    // An upper-case name with a lower-case extension still counts as the kupci table, so no
    // message is shown.
    Touch(device.DataFolder() / "KUPCI.dbf");
    EXPECT_TRUE(CheckDataFolders());
    EXPECT_TRUE(device.Texts().empty());
}

TEST(CheckDataFolders, FolderThatCannotBeMadeEndsTheProgram) {
    struct Case {
        const char* blocker;  // a file where the folder should be
        const char* message;
    };
    const Case cases[] = {
        {"vux", "Ne morem narediti direktorija za tabele"},
        {"vux/prenos", "Ne morem narediti direktorija za prenos"},
    };
    for (const Case& c : cases) {
        TestDevice device;
        fs::path blocker = device.root() / "My Documents" / c.blocker;
        // The device has already made these folders, so each is removed before a plain file takes
        // its place. Blocking vux stops the table folder itself; blocking vux/prenos lets the
        // table folder through and fails at prenos.
        fs::remove_all(blocker);
        Touch(blocker);
        EXPECT_FALSE(CheckDataFolders()) << c.blocker;
        EXPECT_EQ(device.Texts(), std::vector<std::string>{c.message});
    }
}

}  // namespace
}  // namespace vux::shell
