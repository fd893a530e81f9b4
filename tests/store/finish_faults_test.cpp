// Finishing and cancelling, and emptying the archive after a transfer,
// with a file operation failing, each in turn, through the file seam:
// whatever fails, the user is told, and the document ends up finished (or
// cancelled, the archive emptied) exactly once, never half, after a retry or
// after start-up's repair.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "open_document_fixture.h"
#include "platform/faulty_file_system.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/memory_file_system.h"
#include "store/archive_emptying.h"
#include "store/document_intent.h"
#include "store/documents.h"
#include "store/start_repair.h"
#include "store/stock.h"

namespace vux::store {
namespace {

namespace fs = std::filesystem;

// What the tests compare: the tables that a finish or cancel changes, the
// lock and the intent record.
struct Snapshot {
    std::vector<std::string> glavedok, vsebdok, glavearh, vsebArh, zaloga, splosni, prenos;
    bool locked = false, record = false, emptying = false;
    bool operator==(const Snapshot&) const = default;
};

std::string Describe(const Snapshot& s) {
    std::string out;
    auto add = [&](const char* name, const std::vector<std::string>& rows) {
        out += std::string(name) + ":";
        for (const std::string& r : rows) out += " [" + r + "]";
        out += "\n";
    };
    add("glavedok", s.glavedok);
    add("vsebdok", s.vsebdok);
    add("glavearh", s.glavearh);
    add("vseb_arh", s.vsebArh);
    add("zaloga", s.zaloga);
    add("splosni", s.splosni);
    add("prenos", s.prenos);
    out += std::string("lock ") + (s.locked ? "yes" : "no") + ", record " +
           (s.record ? "yes" : "no") + ", emptying " + (s.emptying ? "yes" : "no");
    return out;
}

// Each run starts from the same prepared device, loaded into a file system
// in memory (fast, and a power cut can be had); everything the test reads
// goes through the same seam.
class Faults : public OpenDocument {
  protected:
    bool Exists(const char* name) {
        return io::CurrentFileSystem().IsFile(device.DataFolder() / name);
    }

    Snapshot Take() {
        Snapshot s;
        s.glavedok = device.Rows("glavedok");
        s.vsebdok = device.Rows("vsebdok");
        s.glavearh = device.Rows("glavearh");
        s.vsebArh = device.Rows("vseb_arh");
        s.zaloga = device.Rows("zaloga");
        s.splosni = device.Rows("splosni");
        s.prenos = device.Rows("prenos");
        s.locked = Exists("vux.rdy");
        s.record = Exists("dokument.int");
        s.emptying = Exists("prazni.int");
        return s;
    }

    // The device with the document of `op` open, prepared on disk once.
    void Prepare(const char* kratica) {
        scoped_.reset();
        SetUp();
        OpenDoc(kratica, kratica[0] == 'R' ? "05RAC000124" : "05PREVZ0042");
        prepared_.clear();
        for (const auto& e : fs::directory_iterator(device.DataFolder())) {
            if (!e.is_regular_file()) continue;
            auto bytes = files::ReadAll(e.path());
            ASSERT_TRUE(bytes.ok());
            prepared_.emplace_back(e.path(), bytes.value());
        }
    }

    // A fresh memory copy of the prepared device, made current.
    void Fresh() {
        scoped_.reset();
        mem_ = std::make_unique<io::MemoryFileSystem>();
        EXPECT_TRUE(mem_->CreateFolder(device.DataFolder()).ok());
        for (const auto& [path, bytes] : prepared_) mem_->Put(path, bytes);
        scoped_ = std::make_unique<io::ScopedFileSystem>(*mem_);
        device.messages().Clear();
    }

    // Runs `operation` on a fresh copy with the plan's fault injected; the
    // copy stays current afterwards.
    bool RunWithFault(const std::function<bool()>& operation, io::FaultPlan plan) {
        Fresh();
        io::FaultyFileSystem faulty(*mem_, plan);
        io::ScopedFileSystem scoped(faulty);
        return operation();
    }

    // Durable file operations that `operation` takes without a fault.
    uint64_t CountSteps(const std::function<bool()>& operation) {
        Fresh();
        io::FaultyFileSystem counter(*mem_);
        io::ScopedFileSystem scoped(counter);
        EXPECT_TRUE(operation());
        return counter.counted();
    }

    void TearDown() override { scoped_.reset(); }

    std::vector<std::pair<fs::path, std::string>> prepared_;
    std::unique_ptr<io::MemoryFileSystem> mem_;
    std::unique_ptr<io::ScopedFileSystem> scoped_;
};

struct Operation {
    const char* name;
    const char* kratica;
    std::function<bool()> run;
};

const Operation kOperations[] = {
    {"finish sale", "RAC", [] { return FinishDocument(); }},
    {"finish receipt", "PREVZEM", [] { return FinishReceivingDocument(); }},
    {"cancel sale", "RAC", [] { return CancelOpenDocument(); }},
    {"cancel receipt", "PREVZEM", [] { return CancelOpenReceiving(); }},
    {"empty archive", "RAC", [] { return EmptyArchive(); }},
};

// One failed write at every step in turn, then the user goes on: the next
// look at the open document (the main screen's) settles what was left, and
// a document still open is finished or cancelled again. The end is the same
// as without a fault, and a failure was always said.
TEST_F(Faults, EveryStepFailingOnceEndsAsWithoutTheFault) {
    for (const Operation& op : kOperations) {
        Prepare(op.kratica);
        const uint64_t steps = CountSteps(op.run);
        const Snapshot done = Take();
        ASSERT_GT(steps, 5u) << op.name;
        for (uint64_t n = 1; n <= steps; ++n) {
            const bool ok = RunWithFault(op.run, {io::kOpDurable, n, io::FaultAction::Fail});
            if (!ok) {
                EXPECT_FALSE(device.Texts().empty()) << op.name << " step " << n;
            }
            std::string kratica, menu;
            if (!GetOpenDocument(kratica, menu)) {
                EXPECT_TRUE(op.run()) << op.name << " step " << n;
            }
            const Snapshot after = Take();
            EXPECT_EQ(after, done) << op.name << " failing at step " << n << " of " << steps
                                   << " ends as\n" << Describe(after) << "\ninstead of\n"
                                   << Describe(done);
        }
    }
}

// The program ends at every step in turn (nothing from that step on reaches
// the disk): start-up's repair leaves the document whole, open as before or
// done, and a document left open finishes as if nothing had happened.
TEST_F(Faults, AnEndAtEveryStepIsRepairedWhole) {
    for (const Operation& op : kOperations) {
        Prepare(op.kratica);
        Fresh();
        const Snapshot before = Take();
        const uint64_t steps = CountSteps(op.run);
        const Snapshot done = Take();
        for (uint64_t n = 1; n <= steps; ++n) {
            for (bool powerCut : {false, true}) {
                // The process ends: nothing from step n on is done. A power
                // cut also loses what was written but not synced.
                (void)RunWithFault(op.run, {io::kOpDurable, n, io::FaultAction::Fail, true});
                if (powerCut) mem_->PowerCut();
                (void)RepairAfterCrash();
                const Snapshot repaired = Take();
                EXPECT_TRUE(repaired == before || repaired == done)
                    << op.name << (powerCut ? " cut" : " ended") << " at step " << n << " of "
                    << steps << " repaired as\n" << Describe(repaired);
                if (repaired == before) {
                    EXPECT_TRUE(op.run()) << op.name << " step " << n;
                    EXPECT_EQ(Take(), done) << op.name << " step " << n;
                }
            }
        }
    }
}

// Writes that go on failing (a damaged index, a full disk) from every step
// in turn: trying again while they fail changes nothing and says so; once
// the tables can be written the document ends as without the fault, never
// archived, counted or given stock twice, and no line outlives it.
TEST_F(Faults, RetriesWhileWritesKeepFailingChangeNothing) {
    for (const Operation& op : kOperations) {
        Prepare(op.kratica);
        const uint64_t steps = CountSteps(op.run);
        const Snapshot done = Take();
        for (uint64_t n = 1; n <= steps; ++n) {
            EXPECT_FALSE(RunWithFault(op.run, {io::kOpDurable, n, io::FaultAction::Fail, true}));
            EXPECT_FALSE(device.Texts().empty()) << op.name << " step " << n;
            const Snapshot left = Take();
            {
                device.messages().Clear();
                io::FaultyFileSystem failing(*mem_,
                                             {io::kOpDurable, 1, io::FaultAction::Fail, true});
                io::ScopedFileSystem scoped(failing);
                std::string kratica, menu;
                const bool none = GetOpenDocument(kratica, menu);
                if (!none) {
                    EXPECT_FALSE(op.run()) << op.name << " step " << n;
                }
                if (left.record || left.emptying) {
                    EXPECT_FALSE(device.Texts().empty()) << op.name << " step " << n;
                }
            }
            EXPECT_EQ(Take(), left) << op.name << " step " << n;
            std::string kratica, menu;
            if (!GetOpenDocument(kratica, menu)) {
                EXPECT_TRUE(op.run()) << op.name << " step " << n;
            }
            EXPECT_EQ(Take(), done) << op.name << " step " << n << " ends as\n" << Describe(Take());
        }
    }
}

// An emptying of the archive that a failed write left half done (headers
// gone, lines kept, or the reverse) is completed before the next document
// is archived, and never reaches that document: the archive then holds the
// new document alone, or beside the old one when nothing had been emptied.
TEST_F(Faults, AnEmptyingLeftHalfIsCompletedBeforeTheNextFinish) {
    Prepare("RAC");
    Fresh();
    ASSERT_TRUE(FinishDocument());
    const Snapshot kept = Take();
    const uint64_t steps = CountSteps([] { return EmptyArchive() && FinishDocument(); });
    const Snapshot emptied = Take();
    ASSERT_EQ(emptied.glavearh.size(), 1u);
    for (uint64_t n = 1; n <= steps; ++n) {
        (void)RunWithFault([] { return EmptyArchive(); },
                           {io::kOpDurable, n, io::FaultAction::Fail});
        EXPECT_TRUE(FinishDocument()) << "step " << n;
        const Snapshot after = Take();
        const bool whole =
            (after.glavearh == emptied.glavearh && after.vsebArh == emptied.vsebArh) ||
            (after.glavearh == kept.glavearh && after.vsebArh == kept.vsebArh);
        EXPECT_TRUE(whole) << "emptying failing at step " << n << " leaves\n" << Describe(after);
        EXPECT_FALSE(after.emptying) << "step " << n;
    }
}

}  // namespace
}  // namespace vux::store
