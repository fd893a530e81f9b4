// The printer selection dialog, run headless on a temporary device root.
#include "print/printer_dlg.h"

#include "platform/files.h"
#include "print_test_support.h"
#include "window/headless.h"
#include "window/scenario.h"

namespace vux::print {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The folder is written in lowercase and the current file in mixed case. The tests rely on device
// paths resolving regardless of letter case.
constexpr const char* kFolder = "/my documents/vux/tisk/tiskalniki/";
constexpr const char* kCurrent = "/My documents/vux/tisk/printer.ini";
constexpr const char* kCannotOpen = "Ne morem odpreti datoteke tiskalnika";

// Both definitions are compared byte for byte after copying: kMobilni has LF line ends and kP40
// has CR LF.
const std::string kMobilni =
    "name=\"Mobilni80\"\ninterface=\"serial\"\nflowcontrol=\"xon/xoff\"\ninit=ESC\"@\"\n";
const std::string kP40 =
    "name=\"P40\"\r\ninterface=\"IrDA\"\r\nflowcontrol=\"none\"\r\ninit=\"\"\r\n";

class PrinterDlgTest : public testing::PrintFixture {
  protected:
    // Runs a dialog on the script; returns the run's failure ("" = none).
    std::string Run(CPrinterDlg& dialog, const std::string& script) {
        // A script that fails to load is reported before the dialog runs, and code keeps its
        // earlier value.
        Status loaded = window::Scenario().Load(script, run->driver);
        if (!loaded.ok()) return loaded.message();
        window::ScopedWindowSystem installed(run->system);
        code = run->system.RunModal(dialog);
        return run->system.failure();
    }
    std::string Run(const std::string& script) {
        CPrinterDlg dialog;
        return Run(dialog, script);
    }
    // Outside() lies beside the device root rather than in it, so it is removed here. The
    // error_code overload keeps a missing file from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::remove(Outside(), ec);
        PrintFixture::TearDown();
    }
    // A file beside the device root, outside it.
    fs::path Outside() const { return root.string() + "_outside.ini"; }
    fs::path Host(const std::string& devicePath) {
        return CurrentDeviceRoot().ResolveOrEmpty(devicePath);
    }
    std::string Current() {
        Result<std::string> bytes = files::ReadAll(Host(kCurrent));
        return bytes.ok() ? *bytes : "<none>";
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const auto& shown : run->system.shown()) captions.push_back(shown.box.caption);
        return captions;
    }
    // The list should show apex, mobilni80, P40 and Zebra. The .INI extension counts in any case,
    // readme.txt is not a definition, and arhiv.ini is a folder.
    void WriteDefinitions() {
        WriteDeviceFile(kFolder + "mobilni80.ini"s, kMobilni);
        WriteDeviceFile(kFolder + "P40.ini"s, kP40);
        WriteDeviceFile(kFolder + "apex.INI"s, "name=\"Apex\"\n");
        WriteDeviceFile(kFolder + "Zebra.ini"s, "name=\"Zebra\"\n");
        WriteDeviceFile(kFolder + "readme.txt"s, "not a printer\n");
        fs::create_directories(Host(kFolder + "arhiv.ini"s));  // a folder is no definition
    }

    // driver is declared before system, so it is built first and the address handed to system
    // points at a live object.
    struct Session {
        window::StepDriver driver;
        window::HeadlessWindowSystem system{&driver};
    };
    // Gives a new driver and window system, so the script and the shown messages of an earlier run
    // do not carry into the next.
    void NewSession() { run = std::make_unique<Session>(); }

    std::unique_ptr<Session> run = std::make_unique<Session>();
    int code = -100;
};

// The form has exactly four controls, each inside the form, in a form no larger than 240 by 320.
TEST_F(PrinterDlgTest, ControlsOfTheDialog) {
    CPrinterDlg dialog;
    const window::Form& form = dialog.form();
    EXPECT_EQ(form.caption(), "Tiskalnik");
    struct Expected {
        int id;
        window::ControlKind kind;
        std::string text;
    };
    const Expected expected[] = {
        {CPrinterDlg::IDC_PRINTERS, window::ControlKind::ListBox, ""},
        {CPrinterDlg::IDC_HINT, window::ControlKind::Label, "Z dvojnim klikom izberes tiskalnik"},
        {CPrinterDlg::IDC_CURRENT_LABEL, window::ControlKind::Label, "Trenutni:"},
        {CPrinterDlg::IDC_CURRENT, window::ControlKind::Label, ""},
    };
    ASSERT_EQ(form.controls().size(), std::size(expected));
    for (const Expected& e : expected) {
        const window::Control* c = form.Find(e.id);
        ASSERT_NE(c, nullptr) << e.id;
        EXPECT_EQ(c->kind, e.kind) << e.id;
        EXPECT_EQ(c->text, e.text) << e.id;
        EXPECT_LE(c->rect.right(), form.width()) << e.id;
        EXPECT_LE(c->rect.bottom(), form.height()) << e.id;
    }
    // The hint stands above the list, the current printer below it.
    EXPECT_LE(form.Find(CPrinterDlg::IDC_HINT)->rect.bottom(),
              form.Find(CPrinterDlg::IDC_PRINTERS)->rect.top);
    EXPECT_GE(form.Find(CPrinterDlg::IDC_CURRENT)->rect.top,
              form.Find(CPrinterDlg::IDC_PRINTERS)->rect.bottom());
    EXPECT_LE(form.width(), 240);
    EXPECT_LE(form.height(), 320);
}

// Names are listed without their extension and sorted regardless of case; byte order would put P40
// and Zebra before apex. Closing returns IDCANCEL, shows no message and leaves printer.ini as it
// was.
TEST_F(PrinterDlgTest, ListsTheDefinitionsSortedAndShowsTheCurrentPrinter) {
    WriteDefinitions();
    WriteDeviceFile(kCurrent, kMobilni);
    CPrinterDlg dialog;
    EXPECT_EQ(Run(dialog,
                  "expect dialog CPrinterDlg\n"
                  "expect field 1141 \"Mobilni80 serial xon/xoff\"\n"
                  "close\n"),
              "");
    EXPECT_EQ(dialog.form().Find(CPrinterDlg::IDC_PRINTERS)->items,
              (std::vector<std::string>{"apex", "mobilni80", "P40", "Zebra"}));
    EXPECT_TRUE(run->system.shown().empty());
    EXPECT_EQ(code, window::IDCANCEL);
    EXPECT_EQ(Current(), kMobilni);
}

// The current line joins name, interface and flowcontrol with blanks. It is empty when name or
// flowcontrol is missing, but an empty name still gives a leading blank. The name "Na"N0"me" stops
// at the NUL byte that N0 makes, so only "Na" shows. An unknown flow control is shown as written,
// and of two name lines the first counts.
TEST_F(PrinterDlgTest, CurrentPrinterLine) {
    struct Case {
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {kMobilni, "Mobilni80 serial xon/xoff"},
        {kP40, "P40 IrDA none"},  // as written, CR LF lines read alike
        {"name=\"A\"\ninterface=\"file\"\n", ""},
        {"interface=\"file\"\nflowcontrol=\"none\"\n", ""},
        {"name=\"\"\ninterface=\"file\"\nflowcontrol=\"none\"\n", " file none"},
        {"name=\"Na\"N0\"me\"\ninterface=\"file\"\nflowcontrol=\"x\"\n", "Na file x"},
        {"name=\"Tiskalnik \x8a\"\ninterface=\"file\"\nflowcontrol=\"dtr\"\n",
         "Tiskalnik \xc5\xa0 file dtr"},  // 8-bit text in the device's code page
        {"name=\"A\"\nname=\"B\"\ninterface=\"serial\"\nflowcontrol=\"none\"\n", "A serial none"},
    };
    // The folder exists so that no message about a missing folder appears when the dialog opens.
    fs::create_directories(Host(kFolder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteDeviceFile(kCurrent, c.file);
        NewSession();
        CPrinterDlg dialog;
        EXPECT_EQ(Run(dialog, "close\n"), "");
        EXPECT_EQ(dialog.form().Text(CPrinterDlg::IDC_CURRENT), c.line);
    }
}

// Choosing P40 and double-clicking returns IDOK and writes kP40's bytes, CR LF included, over the
// PRINTER.INI that already exists. Afterwards the folder holds only PRINTER.INI and the
// definitions folder: no second printer.ini and no temporary file.
TEST_F(PrinterDlgTest, DoubleClickMakesTheChosenDefinitionCurrent) {
    WriteDefinitions();
    // An existing file in another case is the one replaced.
    WriteDeviceFile("/my documents/vux/tisk/PRINTER.INI", kMobilni);
    EXPECT_EQ(Run("choose 1125 \"P40\"\ndoubleclick 1125\n"), "");
    EXPECT_EQ(code, window::IDOK);
    EXPECT_TRUE(run->system.shown().empty());
    EXPECT_EQ(Current(), kP40);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Host("/my documents/vux/tisk")))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"PRINTER.INI", "tiskalniki"}));

    // The next opening shows the new printer.
    CPrinterDlg again;
    // The same session runs a second dialog, and its current line comes from the replaced file.
    EXPECT_EQ(Run(again, "expect field 1141 \"P40 IrDA none\"\nclose\n"), "");
}

// Double-clicking with nothing selected neither closes the dialog nor writes anything. Escape then
// ends it with IDCANCEL.
TEST_F(PrinterDlgTest, DoubleClickWithoutAChoiceDoesNothing) {
    WriteDefinitions();
    WriteDeviceFile(kCurrent, kMobilni);
    EXPECT_EQ(Run("doubleclick 1125\nexpect dialog CPrinterDlg\nkey Escape\n"), "");
    EXPECT_EQ(code, window::IDCANCEL);
    EXPECT_EQ(Current(), kMobilni);
}

// Without printer.ini the dialog opens with one kCannotOpen box and an empty current line. A
// choice still creates the file with the definition's exact bytes and returns IDOK.
TEST_F(PrinterDlgTest, NoPrinterChosenYet) {
    WriteDefinitions();
    EXPECT_EQ(Run(std::string("expect message \"") + kCannotOpen +
                  "\"\n"
                  "expect field 1141 \"\"\n"
                  "choose 1125 \"mobilni80\"\n"
                  "doubleclick 1125\n"),
              "");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Napaka"}));
    EXPECT_EQ(code, window::IDOK);
    EXPECT_EQ(Current(), kMobilni);
}

// The message names the folder in lowercase without the trailing slash. The list stays empty, so
// the double click has nothing to act on and printer.ini is unchanged.
TEST_F(PrinterDlgTest, MissingDefinitionFolderIsSaid) {
    WriteDeviceFile(kCurrent, kMobilni);
    CPrinterDlg dialog;
    EXPECT_EQ(Run(dialog,
                  "expect message \"Mapa s tiskalniki ne obstaja:\\n"
                  "/my documents/vux/tisk/tiskalniki\"\n"
                  "expect field 1141 \"Mobilni80 serial xon/xoff\"\n"
                  "doubleclick 1125\n"
                  "close\n"),
              "");
    EXPECT_TRUE(dialog.form().Find(CPrinterDlg::IDC_PRINTERS)->items.empty());
    EXPECT_EQ(Current(), kMobilni);
}

// A definition that cannot be taken leaves the current printer and the
// dialog open, and says so.
TEST_F(PrinterDlgTest, DefinitionThatCannotBeTakenIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> prepare;  // makes "bad" unusable
    };
    // In each case the list shows bad, and a double click is refused with a message naming it. The
    // dialog stays open and closes with IDCANCEL, leaving kMobilni in place.
    const Case cases[] = {
        {"a link out of the folder",
         [this] {
             WriteDeviceFile("/My documents/vux.ini", "name=\"secret\"\n");
             // The relative target resolves from the definitions folder. Three steps up from
             // tiskalniki reach /My documents, so the link names a real file inside the device
             // root but outside the folder.
             fs::create_symlink("../../../vux.ini", Host(kFolder + "bad.ini"s));
         }},
        {"a link out of the device root",
         [this] {
             ASSERT_TRUE(files::WriteAll(Outside(), "name=\"outside\"\n").ok());
             fs::create_symlink(Outside(), Host(kFolder + "bad.ini"s));
         }},
        {"too large to be a definition",
         [this] {
             WriteDeviceFile(kFolder + "bad.ini"s,
                             std::string(CPrinterDefinition::kMaxFileBytes + 1, '#'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root is rebuilt for each case so the previous bad.ini is gone; otherwise
        // create_symlink would fail on the existing name.
        fs::remove_all(root);
        fs::create_directories(root);
        WriteDefinitions();
        WriteDeviceFile(kCurrent, kMobilni);
        c.prepare();
        NewSession();
        EXPECT_EQ(Run("choose 1125 \"bad\"\n"
                      "doubleclick 1125\n"
                      "expect message \"Ne morem prebrati datoteke tiskalnika bad\"\n"
                      "expect dialog CPrinterDlg\n"
                      "close\n"),
                  "");
        EXPECT_EQ(code, window::IDCANCEL);
        EXPECT_EQ(Current(), kMobilni);
    }
}

// P40.ini is removed during the run, after the list was filled, so the listed name has no file
// behind it when it is chosen.
TEST_F(PrinterDlgTest, DefinitionRemovedAfterOpeningIsRefused) {
    WriteDefinitions();
    WriteDeviceFile(kCurrent, kMobilni);
    run->driver.Then("remove P40.ini",
                     [this](window::Window*) { return files::Remove(Host(kFolder + "P40.ini"s)); });
    EXPECT_EQ(Run("choose 1125 \"P40\"\n"
                  "doubleclick 1125\n"
                  "expect message \"Ne morem prebrati datoteke tiskalnika P40\"\n"
                  "close\n"),
              "");
    EXPECT_EQ(Current(), kMobilni);
}

// Here printer.ini is a non-empty folder. It gives the kCannotOpen box at start and a second box
// at the double click, and the dialog stays open. Afterwards the folder survives and no
// printer.ini.new is left beside it.
TEST_F(PrinterDlgTest, PrinterFileThatCannotBeReplacedIsSaid) {
    WriteDefinitions();
    // printer.ini is a folder: it can be neither read nor replaced.
    fs::create_directories(Host(kCurrent) / "keep");
    EXPECT_EQ(Run(std::string("expect message \"") + kCannotOpen +
                  "\"\n"
                  "choose 1125 \"P40\"\n"
                  "doubleclick 1125\n"
                  "expect message \"Ne morem zapisati datoteke printer.ini, tiskalnik ni "
                  "zamenjan\"\n"
                  "close\n"),
              "");
    EXPECT_EQ(code, window::IDCANCEL);
    EXPECT_TRUE(fs::is_directory(Host(kCurrent) / "keep"));
    EXPECT_FALSE(fs::exists(Host(kCurrent).string() + ".new"));
}

}  // namespace
}  // namespace vux::print
