/*
 * Tests the store's table housekeeping, transfer lock and customer lookups against a throwaway
 * device folder built by TestDevice. Each test makes its tables through TestDevice, calls one
 * store routine, and then checks both its result and the texts the scripted message boxes
 * collected. A routine that should stay quiet is therefore held to an empty message list. The lock
 * tests also route file access through a FaultyFileSystem made current by a ScopedFileSystem,
 * which counts the operations that pass through it. The customer tests share one kupci row whose
 * code K10 has K1 as a prefix.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "store/customers.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/transfer_lock.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

namespace fs = std::filesystem;
using vux::testing::TestDevice;

TEST(EmptyTable, RemovesEveryRecord) {
    TestDevice device;
    device.MakeTable(
        "prenos", {{{"ARTIKEL", "1"}, {"KOLICINA", "1"}}, {{"ARTIKEL", "2"}, {"KOLICINA", "2"}}});
    device.MakeTable("vsebdok");
    EXPECT_FALSE(IsTableEmpty(TablePath("prenos")));
    // EmptyTable succeeds and keeps the file, now with zero records in it, as RecordCount shows
    // next.
    EXPECT_TRUE(EmptyTable(TablePath("prenos")));
    EXPECT_EQ(device.RecordCount("prenos"), 0u);
    EXPECT_TRUE(IsTableEmpty(TablePath("prenos")));
    // A table that has no records still counts as a success, and nothing is said.
    EXPECT_TRUE(EmptyTable(TablePath("vsebdok")));  // already empty
    EXPECT_TRUE(device.Texts().empty());
    // Only a missing table makes EmptyTable fail, and that is the only case here that puts up a
    // message.
    EXPECT_FALSE(EmptyTable(TablePath("nothing")));
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Ne morem brisati tabele"});
}

TEST(IsTableEmpty, CountsDeletedRecordsAndFailsWithoutTable) {
    TestDevice device;
    device.MakeTable("prenos", {{{"ARTIKEL", "1"}}});
    {
        // Opened in its own block so the handle is closed before IsTableEmpty opens the same file
        // again.
        auto t = DataTable::Open(TablePath("prenos"));
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t->First());
        ASSERT_TRUE(t->DeleteCurrent().ok());
    }
    EXPECT_FALSE(IsTableEmpty(TablePath("prenos")));  // marked, not removed
    // A missing table reads as not empty, and unlike in EmptyTable this failure adds no message.
    EXPECT_FALSE(IsTableEmpty(TablePath("nothing")));
    EXPECT_TRUE(device.Texts().empty());
}

TEST(OpenTableChecked, MessagesNameThePath) {
    TestDevice device;
    // Not a table at all: the engine refuses it.
    std::ofstream(device.DataFolder() / "kupci.dbf") << "garbage";
    struct Case {
        const char* table;
        bool show;
        std::vector<std::string> messages;
    };
    // Both a missing table and a file that the engine rejects are tried, each with show on and
    // off. With show off the call still fails but says nothing. The messages name the device path
    // with backslashes.
    const Case cases[] = {
        {"login", true, {"Tabela \\My documents\\vux\\login ne obstaja!"}},
        {"login", false, {}},
        {"kupci", true, {"Ne morem odpreti tabele \\My documents\\vux\\kupci"}},
        {"kupci", false, {}},
    };
    for (const Case& c : cases) {
        // Cleared per case so one case's messages are not counted in the next.
        device.messages().Clear();
        EXPECT_FALSE(OpenTableChecked(TablePath(c.table), c.show).has_value()) << c.table;
        EXPECT_EQ(device.Texts(), c.messages) << c.table;
    }
    device.MakeTable("login");
    EXPECT_TRUE(OpenTableChecked(TablePath("login"), true).has_value());
}

TEST(TransferLock, Life) {
    TestDevice device;
    const fs::path lock = device.DataFolder() / "vux.rdy";
    EXPECT_TRUE(SetTransferLock());
    EXPECT_EQ(files::ReadAll(lock).value(), "LOCK");
    // The file is written again by hand so that the second call meets a lock that is already
    // there.
    std::ofstream(lock, std::ios::binary) << "LOCK";
    EXPECT_TRUE(SetTransferLock());  // twice: made once, still "LOCK"
    EXPECT_EQ(files::ReadAll(lock).value(), "LOCK");
    ReleaseTransferLock();
    EXPECT_FALSE(fs::exists(lock));
    ReleaseTransferLock();  // nothing to delete, nothing said
    EXPECT_TRUE(device.Texts().empty());
}

// The lock is made once: setting it while it is there writes nothing (the
// host may be reading it).
TEST(TransferLock, MadeOnce) {
    TestDevice device;
    // Built with no fault rule, so it only counts the operations that go through it. The scoped
    // object makes it current until the test ends.
    io::FaultyFileSystem counter(io::DiskFileSystem());
    io::ScopedFileSystem scoped(counter);
    EXPECT_TRUE(SetTransferLock());
    EXPECT_GT(counter.counted(), 0u);
    const uint64_t made = counter.counted();
    EXPECT_TRUE(SetTransferLock());
    // The second call adds no file operations at all, so it cannot have rewritten the lock.
    EXPECT_EQ(counter.counted(), made);
    EXPECT_EQ(files::ReadAll(device.DataFolder() / "vux.rdy").value(), "LOCK");
}

TEST(TransferLock, FailuresAreSaid) {
    TestDevice device;
    const fs::path lock = device.DataFolder() / "vux.rdy";
    // A folder of that name can be neither written as a file nor deleted as one.
    fs::create_directories(lock / "inside");
    // ReleaseTransferLock returns nothing, so its failure shows only as the message.
    ReleaseTransferLock();
    EXPECT_EQ(device.Texts(),
              std::vector<std::string>{"Ne morem pobrisati vux.rdy.\rPrenos ni priporocljiv!"});

    // A second TestDevice makes its own folder the current device root, so the SetTransferLock
    // below works inside noFolder rather than device.
    TestDevice noFolder;
    fs::remove_all(noFolder.DataFolder());
    // The data folder is replaced by a plain file, so vux.rdy cannot be made inside it.
    std::ofstream(noFolder.DataFolder()) << "a file where the data folder should be";
    EXPECT_FALSE(SetTransferLock());
    EXPECT_EQ(noFolder.Texts(),
              std::vector<std::string>{"Ne morem narediti vux.rdy.\rPrenos ni priporocljiv!"});
}

class Customers : public ::testing::Test {
  protected:
    void SetUp() override {
        // K1 is a prefix of K10: looking up K1 must not find K10's row and
        // the other way round.
        device.MakeTable("kupci", {{{"KUPEC", "K10"},
                                    {"NAZIV_K1", "Žaga d.o.o."},
                                    {"NASLOV_K", "Cesta 1"},
                                    {"KRAJ_K", "1000 Ljubljana"},
                                    {"RABATNA_SK", "R2"},
                                    {"MARZNA_SK", "M1"},
                                    {"PLACNIK", "K20"},
                                    {"SKUPINA", "VELE"}}});
    }
    TestDevice device;
};

TEST_F(Customers, FoundByWholeCode) {
    std::string skupina = "x";
    // The returned payer keeps the blanks that pad it to the field width: "K20" comes back as "K20
    // ". The group is also written to skupina.
    EXPECT_EQ(LookupCustomerPayer("K10", skupina), "K20   ");
    EXPECT_EQ(skupina, "VELE");
    std::string marza, rabat;
    EXPECT_TRUE(LookupCustomerClasses("K10", marza, rabat));
    EXPECT_EQ(marza, "M1  ");
    EXPECT_EQ(rabat, "R2  ");
    std::string naziv, naslov, kraj;
    LookupCustomerAddress("K10", naziv, naslov, kraj);
    // naziv is compared padding and all, while naslov and kraj are trimmed first.
    EXPECT_EQ(naziv, "Žaga d.o.o." + std::string(19, ' '));
    EXPECT_EQ(store::TrimRight(naslov), "Cesta 1");
    EXPECT_EQ(store::TrimRight(kraj), "1000 Ljubljana");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(Customers, UnknownCodeLeavesOutputs) {
    std::string skupina = "x", marza = "m", rabat = "r", naziv = "n", naslov = "s", kraj = "k";
    // K1 and K100 differ from K10 only in length. Each lookup must find nothing: an empty payer,
    // false, and every output left as the caller gave it.
    EXPECT_EQ(LookupCustomerPayer("K1", skupina), "");
    EXPECT_EQ(skupina, "x");
    EXPECT_FALSE(LookupCustomerClasses("K1", marza, rabat));
    LookupCustomerAddress("K100", naziv, naslov, kraj);
    EXPECT_EQ(naziv + naslov + kraj, "nsk");
    EXPECT_TRUE(device.Texts().empty());
}

TEST(CustomersWithoutTable, EachLookUpSaysWhat) {
    TestDevice device;
    std::string a, b, c;
    LookupCustomerPayer("K1", a);
    LookupCustomerClasses("K1", a, b);
    LookupCustomerAddress("K1", a, b, c);
    // With no kupci table, each lookup fails and says so. The payer lookup uses a wording of its
    // own.
    EXPECT_EQ(device.Texts(),
              (std::vector<std::string>{"Ne morem odpreti kupcev", "Ne morem odpreti tabele kupci",
                                        "Ne morem odpreti tabele kupci"}));
}

}  // namespace
}  // namespace vux::store
