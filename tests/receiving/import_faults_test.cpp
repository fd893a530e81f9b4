// The import from prenos with a durable file operation failing, or the
// program ending there (also followed by a power cut), at every step in
// turn through the file seam: the receipt gets all of its lines or none,
// never its header with part of them, and the lock agrees with the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/clock.h"
#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "receiving/receiving_dlg.h"
#include "store/doc_types.h"
#include "store/documents.h"
#include "store/start_repair.h"
#include "store/transfer_lock.h"
#include "support/memory_copy.h"
#include "support/test_device.h"

namespace vux::receiving {
namespace {

namespace fs = std::filesystem;
using testing::TestDevice;

struct Snapshot {
    std::vector<std::string> glavedok, vsebdok;
    bool locked = false, record = false;
    bool operator==(const Snapshot&) const = default;
};

std::string Describe(const Snapshot& s) {
    std::string out = "glavedok " + std::to_string(s.glavedok.size()) + ", vsebdok " +
                      std::to_string(s.vsebdok.size());
    return out + ", lock " + (s.locked ? "yes" : "no") + ", record " + (s.record ? "yes" : "no");
}

// A receipt, new or with its header stored, and a delivery of three good
// records and one unknown article; each run starts from a memory copy of
// the prepared device (a power cut can be had there).
class ImportFaults : public ::testing::Test {
  protected:
    void Prepare(bool headerStored) {
        copy_.Release();  // prepared on disk
        device_.MakeRequiredTables();
        device_.MakeTable(
            "splosni",
            {{{"MENU", "PRE"}, {"KRATICA", "PRE"}, {"STEVILKA", "000007"}, {"V_ZALOGO", "+"}}});
        device_.MakeTable("artikli", {{{"ARTIKEL", "A"}}, {{"ARTIKEL", "B"}}, {{"ARTIKEL", "C"}}});
        device_.MakeTable("prenos", {{{"ARTIKEL", "A"}, {"KOLICINA", "5"}},
                                     {{"ARTIKEL", "X"}, {"KOLICINA", "1"}},
                                     {{"ARTIKEL", "B"}, {"KOLICINA", "2"}},
                                     {{"ARTIKEL", "C"}, {"KOLICINA", "7"}}});
        fs::remove(device_.DataFolder() / "vux.rdy");
        if (headerStored) {
            device_.MakeTable("glavedok", {{{"STEVILKA", "PRE000008"}, {"KRATICA", "PRE"}}});
            ASSERT_TRUE(store::SetTransferLock());
        } else {
            device_.MakeTable("glavedok");
        }
        headerStored_ = headerStored;
        copy_.Prepare(device_.DataFolder());
    }

    void Fresh() {
        copy_.Fresh();
        device_.messages().Clear();
        ASSERT_TRUE(store::LoadDocumentType("PRE"));
    }

    // "Prenos iz tabele" answered Yes, on a fresh copy with `plan` injected.
    uint64_t Import(io::FaultPlan plan = {}) {
        Fresh();
        io::FaultyFileSystem faulty(copy_.mem(), plan);
        io::ScopedFileSystem scoped(faulty);
        CReceivingDlg dlg;
        dlg.header().number = "PRE000008";
        dlg.header().newDocument = true;
        dlg.header().stored = headerStored_;
        dlg.Create();
        device_.messages().QueueAnswer(true);
        dlg.import().ImportFromTransferTable();
        dlg.ReleaseLists();
        return faulty.counted();
    }

    Snapshot Take() {
        Snapshot s;
        s.glavedok = device_.Rows("glavedok");
        s.vsebdok = device_.Rows("vsebdok");
        s.locked = io::CurrentFileSystem().IsFile(device_.DataFolder() / "vux.rdy");
        s.record = io::CurrentFileSystem().IsFile(device_.DataFolder() / "dokument.int");
        return s;
    }

    void SetUp() override {
        // The header's moment of confirmation is the same in every run.
        clock_.now = {2025, 6, 12, 8, 0, 0};
        SetCurrentClock(&clock_);
    }
    void TearDown() override {
        copy_.Release();
        SetCurrentClock(nullptr);
    }

    TestDevice device_;
    FakeClock clock_;
    bool headerStored_ = false;
    testing::MemoryCopy copy_;
};

// The program ends at every step (nothing from it on reaches the disk;
// with a power cut, nothing that was not synced either): start-up's repair
// leaves the receipt as before the import or with every line.
TEST_F(ImportFaults, AnEndAtEveryStepLeavesAllLinesOrNone) {
    for (bool headerStored : {false, true}) {
        Prepare(headerStored);
        Fresh();
        const Snapshot before = Take();
        const uint64_t steps = Import();
        const Snapshot done = Take();
        ASSERT_EQ(done.vsebdok.size(), 3u);
        ASSERT_FALSE(done.record);
        for (uint64_t n = 1; n <= steps; ++n) {
            for (bool powerCut : {false, true}) {
                (void)Import({io::kOpDurable, n, io::FaultAction::Fail, true});
                if (powerCut) copy_.mem().PowerCut();
                (void)store::RepairAfterCrash();
                const Snapshot repaired = Take();
                EXPECT_TRUE(repaired == before || repaired == done)
                    << (headerStored ? "stored header, " : "new header, ")
                    << (powerCut ? "cut" : "ended") << " at step " << n << " of " << steps << ": "
                    << Describe(repaired);
            }
        }
    }
}

// One step fails and the user goes on: the import is told as failed and
// taken back, or every line that it reports is there; the next look at the
// open document leaves no record, and the lock agrees with the header.
TEST_F(ImportFaults, AFailedStepIsToldAndLeavesNoPartOfTheImport) {
    for (bool headerStored : {false, true}) {
        Prepare(headerStored);
        const uint64_t steps = Import();
        for (uint64_t n = 1; n <= steps; ++n) {
            (void)Import({io::kOpDurable, n, io::FaultAction::Fail});
            const std::string told = device_.Texts().empty() ? "" : device_.Texts().back();
            std::string kratica, menu;
            (void)store::GetOpenDocument(kratica, menu);
            const Snapshot after = Take();
            const std::string at = std::string(headerStored ? "stored header" : "new header") +
                                   ", step " + std::to_string(n) + ": " + told + ", " +
                                   Describe(after);
            EXPECT_FALSE(after.record) << at;
            const auto& texts = device_.Texts();
            const bool lockTold =
                std::find(texts.begin(), texts.end(),
                          "Ne morem narediti vux.rdy.\rPrenos ni priporocljiv!") != texts.end();
            if (!lockTold) {
                EXPECT_EQ(after.locked, !after.glavedok.empty()) << at;
            }
            if (told.rfind("Prenesel ", 0) == 0) {
                // "Prenesel 3 artiklov, 1 neuspesno", or fewer with a line
                // that could not be written (logged as such).
                EXPECT_EQ(told.substr(9, 1), std::to_string(after.vsebdok.size())) << at;
                EXPECT_EQ(after.glavedok.size(), 1u) << at;
            } else {
                // Nothing imported; a header stored before stays, and one
                // stored for an import that found nothing to do too.
                EXPECT_TRUE(after.vsebdok.empty()) << at;
                EXPECT_EQ(after.glavedok.size(), headerStored ? 1u : after.glavedok.size()) << at;
                EXPECT_LE(after.glavedok.size(), 1u) << at;
            }
        }
    }
}

// Deleting the first of three typed lines of a receipt moves the others
// up; the program ending at any step (with a power cut too) leaves the
// lines as before or without that line, never one of them twice.
TEST_F(ImportFaults, DeletingALineEndsWholeAtEveryStep) {
    Prepare(true);
    copy_.Release();
    device_.MakeTable("vsebdok",
                      {{{"STEVILKA", "PRE000008"}, {"ARTIKEL", "A"}, {"KOLICINA", "5"}},
                       {{"STEVILKA", "PRE000008"}, {"ARTIKEL", "B"}, {"KOLICINA", "2"}},
                       {{"STEVILKA", "PRE000008"}, {"ARTIKEL", "C"}, {"KOLICINA", "7"}}});
    copy_.Prepare(device_.DataFolder());
    auto remove = [this](io::FaultPlan plan) {
        Fresh();
        io::FaultyFileSystem faulty(copy_.mem(), plan);
        io::ScopedFileSystem scoped(faulty);
        CReceivingDlg dlg;
        dlg.header().number = "PRE000008";
        dlg.header().stored = true;
        dlg.Create();
        dlg.lines().ListLines();
        dlg.lines().OnGridClick(CReceivingLinesPage::IDC_GRID, 1, 0);
        device_.messages().QueueAnswer(true);
        dlg.lines().DeleteReceivingLine();
        dlg.ReleaseLists();
        return faulty.counted();
    };
    Fresh();
    const Snapshot before = Take();
    const uint64_t steps = remove({});
    const Snapshot done = Take();
    ASSERT_EQ(done.vsebdok.size(), 2u);
    for (uint64_t n = 1; n <= steps; ++n) {
        for (bool powerCut : {false, true}) {
            (void)remove({io::kOpDurable, n, io::FaultAction::Fail, true});
            if (powerCut) copy_.mem().PowerCut();
            (void)store::RepairAfterCrash();
            const Snapshot repaired = Take();
            EXPECT_TRUE(repaired == before || repaired == done)
                << (powerCut ? "cut" : "ended") << " at step " << n << " of " << steps << ": "
                << Describe(repaired);
        }
    }
}

}  // namespace
}  // namespace vux::receiving
