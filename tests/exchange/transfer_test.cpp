#include "exchange/transfer_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/host_copies.h"
#include "exchange/transfer.h"
#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "store/doc_types.h"
#include "store/transfer_lock.h"
#include "support/test_device.h"

namespace vux::exchange {
namespace {

namespace fs = std::filesystem;
using vux::testing::TestDevice;
using Lines = std::vector<std::string>;

constexpr const char* kHost = "\\My documents\\host";
const char* const kSources[] = {"glavearh.DBF", "glavearh.CDX", "vseb_arh.DBF", "vseb_arh.CDX"};
const char* const kTargets[] = {"prenglav.DBF", "prenglav.IDX", "prenvseb.DBF", "prenvseb.IDX"};

// The copy lines of a transfer into kHost that all went well.
Lines CopyLines() {
    Lines lines;
    for (int i = 0; i < 4; ++i) {
        lines.insert(lines.end(), {std::string("\\My documents\\vux\\") + kSources[i], "->",
                                   std::string(kHost) + "\\" + kTargets[i], "ok..", ""});
    }
    return lines;
}

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file's bytes as a short text for comparisons ("-" when missing).
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "-";
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    if (bytes.size() < 16) return bytes;
    return std::to_string(bytes.size()) + " bytes #" + std::to_string(std::hash<std::string>{}(bytes));
}

// A device with three document types (IZD RAC "-", PRE PRE "+", PRN DOB),
// stock 10 of article 100, goods from the host in prenos, one document in
// the archive, and the transfer folder "\My documents\host".
class Transfer : public ::testing::Test {
  protected:
    void SetUp() override {
        store::CurrentDocType() = store::DocumentType{};
        device.MakeRequiredTables();
        device.MakeTable("splosni",
                         {{{"MENU", "IZD"}, {"KRATICA", "RAC"}, {"STEVILKA", "0007"}, {"V_ZALOGO", "-"}},
                          {{"MENU", "PRE"}, {"KRATICA", "PRE"}, {"STEVILKA", "0003"}, {"V_ZALOGO", "+"}},
                          {{"MENU", "PRN"}, {"KRATICA", "DOB"}, {"STEVILKA", "0001"}, {"V_ZALOGO", "-"}}});
        device.MakeTable("zaloga", {{{"ARTIKEL", "100"}, {"ZALOGA", "10"}}});
        device.MakeTable("prenos", {{{"ARTIKEL", "100"}, {"KOLICINA", "3"}}});
        device.MakeTable("glavearh", {{{"STEVILKA", "RAC0007"}, {"KRATICA", "RAC"}}});
        device.MakeTable("vseb_arh", {{{"STEVILKA", "RAC0007"}, {"ARTIKEL", "100"}, {"KOLICINA", "1"}}});
        fs::create_directories(HostFolder());
    }

    // An open document of `kratica` with one line of 3 pieces of article 100.
    void OpenDocument(const std::string& kratica) {
        device.MakeTable("glavedok", {{{"STEVILKA", kratica + "0004"}, {"KRATICA", kratica}}});
        device.MakeTable("vsebdok", {{{"STEVILKA", kratica + "0004"},
                                      {"KRATICA", kratica},
                                      {"ARTIKEL", "100"},
                                      {"KOLICINA", "3"}}});
        ASSERT_TRUE(store::SetTransferLock());
    }

    // Presses "Prenos" with the answers given, in order; the dialog's list.
    Lines Press(const std::vector<bool>& answers) {
        for (bool a : answers) device.messages().QueueAnswer(a);
        CTransferDlg dlg(folder);
        dlg.Create();
        dlg.OnCommand(CTransferDlg::IDC_TRANSFER);
        EXPECT_EQ(device.messages().unansweredQuestions(), 0);
        return dlg.form().Find(CTransferDlg::IDC_LOG)->items;
    }

    fs::path HostFolder() const { return device.Host(kHost); }
    // The bytes of the four archive files, in copy order.
    std::vector<std::string> Sources() const {
        std::vector<std::string> out;
        for (const char* name : kSources) {
            out.push_back(Bytes(device.Host(std::string("\\My documents\\vux\\") + name)));
        }
        return out;
    }
    std::vector<std::string> Targets() const {
        std::vector<std::string> out;
        for (const char* name : kTargets) out.push_back(Bytes(HostFolder() / name));
        return out;
    }
    void PutEarlierTransfer() const {
        for (const char* name : kTargets) std::ofstream(HostFolder() / name) << "earlier";
    }
    // Nothing but the four copies: no working files, no intent records.
    void ExpectNoLeftovers() const {
        for (const auto& e : fs::directory_iterator(HostFolder())) {
            EXPECT_EQ(e.path().extension().string().find(".vuxnew"), std::string::npos) << e.path();
        }
        EXPECT_FALSE(fs::exists(device.Host(kCommitRecord)));
        EXPECT_FALSE(fs::exists(device.Host(kEmptyingRecord)));
    }

    TestDevice device;
    std::string folder = kHost;  // PRENOS_DIR
};

TEST_F(Transfer, StopsBeforeCopyingWithItsLineAndMessage) {
    struct Case {
        const char* name;
        std::string folder;
        std::string openKratica;  // "" for none
        std::vector<bool> answers;
        Lines messages;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"no setting", "", "", {}, {"V ini datoteki nastavite direktorij za prenos"},
         {"Zacetek..", "V ini datoteki nastavite direktorij za prenos"}},
        {"missing folder", "\\My documents\\nikjer", "", {},
         {"Direktorij za prenos ne obstaja. Preverite ini datoteko!"},
         {"Zacetek..", "Direktorij za prenos ne obstaja. Preverite ini datoteko!"}},
        {"folder outside the device", "..\\..\\tmp", "", {},
         {"Direktorij za prenos ne obstaja. Preverite ini datoteko!"},
         {"Zacetek..", "Direktorij za prenos ne obstaja. Preverite ini datoteko!"}},
        {"open sale kept", kHost, "RAC", {false}, {"Odprt je dokument tipa IZD. Ga zakljucim?"},
         {"Zacetek..", "Prenos preklican.."}},
        {"open PRN document", kHost, "DOB", {true},
         {"Odprt je dokument tipa PRN. Ga zakljucim?", "Neznan dokument!"},
         {"Zacetek..", "Neznan dokument", "Prenos preklican.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.MakeTable("glavedok");
        device.MakeTable("vsebdok");
        if (!c.openKratica.empty()) OpenDocument(c.openKratica);
        folder = c.folder;
        device.messages().Clear();
        const auto archive = Sources();
        EXPECT_EQ(Press(c.answers), c.lines);
        EXPECT_EQ(device.Texts(), c.messages);
        EXPECT_EQ(Sources(), archive);
        EXPECT_TRUE(fs::is_empty(HostFolder()));
        EXPECT_EQ(device.Rows("glavedok").size(), c.openKratica.empty() ? 0u : 1u);
    }
}

TEST_F(Transfer, CopiesTheArchiveAndEmptiesItOnRequest) {
    struct Case {
        const char* name;
        bool empty;
        Lines tail;
        size_t archiveLeft;
    };
    const std::vector<Case> cases = {
        {"emptied", true, {"Praznim dokumente..", "Uspesno praznenje!", "konec.."}, 0},
        {"kept", false, {"Stari dokumenti so ohranjeni!", "Prenos uspesno koncan!"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(HostFolder());
        fs::create_directories(HostFolder());
        device.MakeTable("glavearh", {{{"STEVILKA", "RAC0007"}, {"KRATICA", "RAC"}}});
        device.MakeTable("vseb_arh", {{{"STEVILKA", "RAC0007"}, {"ARTIKEL", "100"}}});
        device.messages().Clear();
        const auto archive = Sources();
        EXPECT_EQ(Press({c.empty}), Join(Join({"Zacetek.."}, CopyLines()), c.tail));
        EXPECT_EQ(device.Texts(), Lines{"Pobrisem stare dokumente?"});
        EXPECT_EQ(Targets(), archive);
        EXPECT_EQ(device.Rows("glavearh").size(), c.archiveLeft);
        EXPECT_EQ(device.Rows("vseb_arh").size(), c.archiveLeft);
        ExpectNoLeftovers();
    }
}

TEST_F(Transfer, EmptyArchiveIsStillCopied) {
    device.MakeTable("glavearh");
    device.MakeTable("vseb_arh");
    const auto archive = Sources();
    EXPECT_EQ(Press({true}),
              Join(Join({"Zacetek.."}, CopyLines()), {"Praznim dokumente..", "Uspesno praznenje!", "konec.."}));
    EXPECT_EQ(Targets(), archive);
}

TEST_F(Transfer, EarlierTransferIsReplacedOnlyWhenTheUserAgrees) {
    PutEarlierTransfer();
    EXPECT_EQ(Press({false}), Lines{"Zacetek.."});
    EXPECT_EQ(device.Texts(), Lines{"Prenos ze obstaja. Ga pobrisem?"});
    EXPECT_EQ(Targets(), std::vector<std::string>(4, "earlier"));

    device.messages().Clear();
    const auto archive = Sources();
    EXPECT_EQ(Press({true, false}).size(), 1 + CopyLines().size() + 2);
    EXPECT_EQ(device.Texts(), (Lines{"Prenos ze obstaja. Ga pobrisem?", "Pobrisem stare dokumente?"}));
    EXPECT_EQ(Targets(), archive);
}

TEST_F(Transfer, OpenReceiptIsFinishedWithItsOwnTypeBeforeTheCopy) {
    OpenDocument("PRE");
    // A sales type was in use last: finishing must not take its sign or counter.
    ASSERT_TRUE(store::LoadDocumentType("RAC"));
    const Lines lines = Press({true, false});
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"Zacetek..", "Zakljucem prevzem.."}));
    EXPECT_EQ(lines.back(), "Prenos uspesno koncan!");
    EXPECT_EQ(device.Texts(),
              (Lines{"Odprt je dokument tipa PRE. Ga zakljucim?", "Pobrisem stare dokumente?"}));
    EXPECT_EQ(device.Rows("zaloga"), Lines{"100|13.000|"});
    EXPECT_TRUE(device.Rows("prenos").empty());
    EXPECT_TRUE(device.Rows("glavedok").empty());
    EXPECT_EQ(device.Rows("glavearh").size(), 2u);
    EXPECT_EQ(device.Rows("vseb_arh").size(), 2u);
    EXPECT_FALSE(fs::exists(device.DataFolder() / "vux.rdy"));
    // The receipt's counter advanced, the sales counter did not.
    ASSERT_TRUE(store::LoadDocumentType("PRE"));
    EXPECT_EQ(store::CurrentDocType().nextNumber, "5");
    ASSERT_TRUE(store::LoadDocumentType("RAC"));
    EXPECT_EQ(store::CurrentDocType().nextNumber, "8");
    // The finished receipt travelled with the archive.
    EXPECT_EQ(Targets(), Sources());
}

TEST_F(Transfer, FailedCopyKeepsArchiveAndEarlierTransferWhole) {
    for (int failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(failing);
        PutEarlierTransfer();
        device.messages().Clear();
        const auto archive = Sources();
        // Each copy is one open, one write and one sync: fail the write of copy `failing`.
        io::FaultyFileSystem faulty(io::DiskFileSystem(),
                                    {io::kOpWrite, uint64_t(failing + 1), io::FaultAction::WriteHalf});
        Lines lines;
        {
            io::ScopedFileSystem scoped(faulty);
            lines = Press({true});
        }
        Lines expected = Join({"Zacetek.."}, CopyLines());
        expected[1 + failing * 5 + 3] = "Napaka..";
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(device.Texts(), (Lines{"Prenos ze obstaja. Ga pobrisem?", "Prislo je do napak pri prenosu.."}));
        EXPECT_EQ(Sources(), archive);
        EXPECT_EQ(Targets(), std::vector<std::string>(4, "earlier"));
        ExpectNoLeftovers();
    }
}

TEST_F(Transfer, StartUpCompletesAnInterruptedCommitOrEmptying) {
    PutEarlierTransfer();
    const auto archive = Sources();
    {
        // The second rename fails: one new copy beside three earlier ones.
        io::FaultyFileSystem faulty(io::DiskFileSystem(), {io::kOpRename, 2, io::FaultAction::Fail});
        io::ScopedFileSystem scoped(faulty);
        Press({true});
    }
    EXPECT_EQ(device.Texts().back(), "Prislo je do napak pri prenosu..");
    EXPECT_TRUE(CompleteInterruptedTransfer());
    EXPECT_EQ(Targets(), archive);
    ExpectNoLeftovers();
    EXPECT_EQ(device.Rows("glavearh").size(), 1u);  // not emptied: the user was not asked

    // A record torn while it was stored: no rename had begun, nothing moves.
    PutEarlierTransfer();
    for (const auto& copy : HostCopies(kHost)) ASSERT_TRUE(StageCopy(copy).ok());
    std::ofstream(device.Host(kCommitRecord)) << "\\My documents\\ho";
    EXPECT_TRUE(CompleteInterruptedTransfer());
    EXPECT_EQ(Targets(), std::vector<std::string>(4, "earlier"));
    EXPECT_FALSE(fs::exists(device.Host(kCommitRecord)));

    // Copies staged, no commit begun: the working files go, the copies stay.
    for (const auto& copy : HostCopies(kHost)) ASSERT_TRUE(StageCopy(copy).ok());
    EXPECT_TRUE(CompleteInterruptedTransfer(kHost));
    EXPECT_EQ(Targets(), std::vector<std::string>(4, "earlier"));
    ExpectNoLeftovers();

    // Emptying was under way: both tables end empty.
    std::ofstream(device.Host(kEmptyingRecord)) << "x";
    EXPECT_TRUE(CompleteInterruptedTransfer());
    EXPECT_TRUE(device.Rows("glavearh").empty());
    EXPECT_TRUE(device.Rows("vseb_arh").empty());
    EXPECT_FALSE(CompleteInterruptedTransfer());
}

// A disk on which the emptying record cannot be removed.
class EmptyingRecordStays : public io::FaultyFileSystem {
  public:
    EmptyingRecordStays() : io::FaultyFileSystem(io::DiskFileSystem()) {}
    Status Remove(const fs::path& path) override {
        if (path.filename() == "prazni.int") return Status::IoError("held");
        return io::FaultyFileSystem::Remove(path);
    }
};

// An emptying whose record cannot be removed is not done: an error, never a
// quiet success; the record is completed once it can go (it never reaches
// a later document: the store's tests show that).
TEST_F(Transfer, AnEmptyingRecordThatCannotBeRemovedIsAnError) {
    {
        EmptyingRecordStays disk;
        io::ScopedFileSystem scoped(disk);
        EXPECT_FALSE(EmptyArchive());
        EXPECT_EQ(device.Texts().back(), "Ne morem brisati tabele");
    }
    EXPECT_TRUE(device.Rows("glavearh").empty());
    EXPECT_TRUE(device.Rows("vseb_arh").empty());
    EXPECT_TRUE(CompleteInterruptedTransfer());
    EXPECT_FALSE(fs::exists(device.Host(kEmptyingRecord)));
}

}  // namespace
}  // namespace vux::exchange
