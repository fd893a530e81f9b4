// A line of the open sales document added, merged or deleted with a durable
// file operation failing, or the program ending there (also followed by a
// power cut), at every step in turn through the file seam: the line and its
// stock movement go together or not at all, and a failure is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "sales/document_dlg.h"
#include "sales/line_settings.h"
#include "sales/line_writer.h"
#include "store/doc_types.h"
#include "store/documents.h"
#include "store/start_repair.h"
#include "support/memory_copy.h"
#include "support/test_device.h"
#include "window/messages.h"
#include "window/user_input.h"

namespace vux::sales {
namespace {

struct Snapshot {
    std::vector<std::string> vsebdok, zaloga;
    bool record = false;
    bool operator==(const Snapshot&) const = default;
};

std::string Describe(const Snapshot& s) {
    std::string out = "vsebdok:";
    for (const std::string& r : s.vsebdok) out += " [" + r + "]";
    out += "\nzaloga:";
    for (const std::string& r : s.zaloga) out += " [" + r + "]";
    return out + (s.record ? "\nrecord left" : "");
}

// An open sale 05RAC000124 with lines of 2 x A, 1 x B and 1 x C; stock A 5,
// B 4, C 3, no row for N (negative stock allowed, so a line of N makes one).
// Deleting the first line moves the others up.
class LineFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        device_.MakeRequiredTables();
        device_.MakeTable("splosni", {{{"MENU", "IZD"},
                                       {"KRATICA", "RAC"},
                                       {"PREDPONA", "05"},
                                       {"STEVILKA", "000123"},
                                       {"V_ZALOGO", "-"}}});
        device_.MakeTable("glavedok", {{{"STEVILKA", "05RAC000124"}, {"KRATICA", "RAC"}}});
        device_.MakeTable("vsebdok", {Line("A", "2"), Line("B", "1")});
        device_.MakeTable(
            "zaloga", {{{"ARTIKEL", "A"}, {"ZALOGA", "5"}}, {{"ARTIKEL", "B"}, {"ZALOGA", "4"}}});
        LineSettings settings;
        settings.zalogaMinus = true;
        SetCurrentLineSettings(settings);
        copy_.Prepare(device_.DataFolder());
    }
    void TearDown() override {
        copy_.Release();
        SetCurrentLineSettings({});
    }

    static testing::TestDevice::Row Line(const char* article, const char* quantity) {
        return {{"STEVILKA", "05RAC000124"}, {"KRATICA", "RAC"}, {"ARTIKEL", article},
                {"KOLICINA", quantity},      {"CENA", "2"},      {"DAVEK", "22"}};
    }

    void Fresh() {
        copy_.Fresh();
        device_.messages().Clear();
        ASSERT_TRUE(store::LoadDocumentType("RAC"));
    }

    // Runs `op` on a fresh copy with `plan` injected; the durable steps it took.
    uint64_t Run(const std::function<void()>& op, io::FaultPlan plan = {}) {
        Fresh();
        io::FaultyFileSystem faulty(copy_.mem(), plan);
        io::ScopedFileSystem scoped(faulty);
        op();
        return faulty.counted();
    }

    Snapshot Take() {
        return {device_.Rows("vsebdok"), device_.Rows("zaloga"),
                io::CurrentFileSystem().IsFile(device_.DataFolder() / "dokument.int")};
    }

    testing::TestDevice device_;
    testing::MemoryCopy copy_;
};

void Write(const char* article) {
    NewLine line;
    line.number = "05RAC000124";
    line.kratica = "RAC";
    line.article = article;
    line.quantity = 3;
    line.price = 2;
    line.vat = 22;
    // The page tells what the writer leaves to it.
    if (WriteLine(line, -1, [] { return true; }) == LineWrite::OpenFailed) {
        window::CurrentMessages().Show("Ne morem odpreti tabele");
    }
}

// "Brisi postavko" on the first line of the lines page, answered Yes.
void DeleteFirstLine(testing::TestDevice& device) {
    CDocumentDlg dlg;
    dlg.header().number = "05RAC000124";
    dlg.header().kratica = "RAC";
    dlg.header().stored = true;
    dlg.Create();
    ASSERT_TRUE(window::UserInput(dlg).SelectTab("Pozicije").ok());
    dlg.lines().OnGridClick(CLinesPage::IDC_GRID, 1, 0);
    device.messages().QueueAnswer(true);
    dlg.lines().DeleteLine();
}

struct Operation {
    const char* name;
    std::function<void(testing::TestDevice&)> run;
};

const Operation kOperations[] = {
    {"add a line", [](testing::TestDevice&) { Write("B"); }},
    {"add a line making its stock row", [](testing::TestDevice&) { Write("N"); }},
    {"merge into a line", [](testing::TestDevice&) { Write("A"); }},
    {"delete a line", [](testing::TestDevice& d) { DeleteFirstLine(d); }},
};

// The program ends at every step, with or without a power cut: start-up's
// repair leaves the line and its stock as before or as done.
TEST_F(LineFaults, AnEndAtEveryStepLeavesTheLineAndItsStockTogether) {
    for (const Operation& op : kOperations) {
        Fresh();
        const Snapshot before = Take();
        const uint64_t steps = Run([&] { op.run(device_); });
        const Snapshot done = Take();
        ASSERT_NE(done, before) << op.name;
        ASSERT_TRUE(device_.Texts().empty() || device_.Texts().back() == "Res zelite brisati A?")
            << op.name;
        for (uint64_t n = 1; n <= steps; ++n) {
            for (bool powerCut : {false, true}) {
                Run([&] { op.run(device_); }, {io::kOpDurable, n, io::FaultAction::Fail, true});
                if (powerCut) copy_.mem().PowerCut();
                (void)store::RepairAfterCrash();
                const Snapshot repaired = Take();
                EXPECT_TRUE(repaired == before || repaired == done)
                    << op.name << (powerCut ? ", cut" : ", ended") << " at step " << n << " of "
                    << steps << ":\n"
                    << Describe(repaired);
            }
        }
    }
}

// One step fails and the user goes on: after the next look at the open
// document the line and its stock are as before (and that was told) or as
// done; no record is left.
TEST_F(LineFaults, AFailedStepIsToldAndNeverSplitsALineFromItsStock) {
    for (const Operation& op : kOperations) {
        Fresh();
        const Snapshot before = Take();
        const uint64_t steps = Run([&] { op.run(device_); });
        const Snapshot done = Take();
        const size_t quietTexts = device_.Texts().size();
        for (uint64_t n = 1; n <= steps; ++n) {
            Run([&] { op.run(device_); }, {io::kOpDurable, n, io::FaultAction::Fail});
            const size_t told = device_.Texts().size();
            std::string kratica, menu;
            (void)store::GetOpenDocument(kratica, menu);
            const Snapshot after = Take();
            EXPECT_TRUE(after == done || (after == before && told > quietTexts))
                << op.name << " failing at step " << n << " of " << steps << ":\n"
                << Describe(after);
        }
    }
}

// Giving the stock back fails: the line stays with its stock, and the user
// is told why in the words of the other stock failures.
TEST_F(LineFaults, ALineWhoseStockCannotComeBackStays) {
    Fresh();
    const Snapshot before = Take();
    {
        // zaloga's row cannot be written (every write to it fails).
        class ZalogaFails : public io::FaultyFileSystem {
          public:
            using io::FaultyFileSystem::FaultyFileSystem;
            Result<std::unique_ptr<io::File>> Open(const std::filesystem::path& path,
                                                   io::OpenMode mode) override {
                if (path.stem() == "zaloga" && mode != io::OpenMode::Read) {
                    return Status::IoError("zaloga is held");
                }
                return io::FaultyFileSystem::Open(path, mode);
            }
        } failing(copy_.mem());
        io::ScopedFileSystem scoped(failing);
        DeleteFirstLine(device_);
    }
    EXPECT_EQ(device_.Texts(),
              (std::vector<std::string>{"Res zelite brisati A?", "Ne morem odpreti tabele",
                                        "Zaloge ni mogoce spremeniti: postavka ni izbrisana."}));
    EXPECT_EQ(Take(), before);
}

}  // namespace
}  // namespace vux::sales
