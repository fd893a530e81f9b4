// The print job: start checks, paged layout with continuation pages, sending.
#include "print/printjob.h"

#include "platform/files.h"
#include "print/file_channel.h"
#include "print_test_support.h"

namespace vux::print {
namespace {

// Stands in for the user lookup. It records the login asked for and fails with an IoError when
// canOpen is false. Otherwise it gives a full name for "ana" and an empty name for any other
// login.
class FixedUsers : public UserDirectory {
  public:
    bool canOpen = true;
    std::string seen;
    Result<std::string> UserName(const std::string& login) override {
        seen = login;
        if (!canOpen) return Status::IoError("no login");
        return std::string(login == "ana" ? "Ana Novak" : "");
    }
};

// A channel that records what it is asked to do.
class RecordingChannel : public CPrinterChannel {
  public:
    bool openOk = true, writeOk = true;
    std::string written;
    int closes = 0;
    // Open succeeds exactly when openOk is set, and the open state follows the result.
    bool Open() override { return isOpen_ = openOk; }
    // Every call is counted; the result tells whether the channel was open before the call.
    bool Close() override {
        ++closes;
        bool was = isOpen_;
        isOpen_ = false;
        return was;
    }
    // Each write replaces written rather than appending, so written holds only the last buffer.
    bool Write(const uint8_t* b, size_t n) override {
        written.assign(reinterpret_cast<const char*>(b), n);
        return writeOk;
    }
};

// Eight lines a page, forty columns.
const char kSmallPrinter[] =
    "interface=\"file\"\ninit=\"I\"\nleftmargin=\"0\"\nrightmargin=\"40\"\n"
    "topmargin=\"0\"\nbottommargin=\"360\"\nlinespace=\"45\"\n";

class PrintJobTest : public testing::PrintFixture {
  protected:
    void WritePrinter(const std::string& definition) {
        WriteDeviceFile("/My documents/vux/tisk/printer.ini", definition);
    }
    // Writes the header, continuation header, labels, row and footer templates. Both headers carry
    // a gl_stran field: the expected outputs show it as " 1" after <a right> and as "02" without
    // it. The row template shows field r.
    void WriteTemplates(const std::string& footer) {
        const std::string folder = "/my documents/vux/tisk/";
        WriteDeviceFile(folder + "glava_T_G.html",
                        "<body>H<a right><a href=\"gl_stran\">xx</a><br>");
        WriteDeviceFile(folder + "glava2_T_G.html", "<body>C<a href=\"gl_stran\">xx</a><br>");
        WriteDeviceFile(folder + "vsebina_labels_T.html", "<body>L<br>");
        WriteDeviceFile(folder + "vsebina_values_T.html", "<body><a href=\"r\">x</a><br>");
        WriteDeviceFile(folder + "noga_T_G.html", footer);
    }
    // users points at the fixture's member, which outlives every job built in a test.
    JobSetup MakeSetup() {
        JobSetup setup;
        setup.users = &users;
        setup.currentUser = "ana";
        return setup;
    }
    // Loads the five templates in order; && stops at the first failure.
    bool LoadAll(CPrintJob& job) {
        const char* folder = kTemplateFolder;
        return job.LoadTemplate(TemplateKind::Header, "%s/glava_%s_%s.html", folder, "T", "G") &&
               job.LoadTemplate(TemplateKind::ContinuationHeader, "%s/glava2_%s_%s.html", folder,
                                "T", "G") &&
               job.LoadTemplate(TemplateKind::Labels, "%s/vsebina_labels_%s.html", folder, "T") &&
               job.LoadTemplate(TemplateKind::Row, "%s/vsebina_values_%s.html", folder, "T") &&
               job.LoadTemplate(TemplateKind::Footer, "%s/noga_%s_%s.html", folder, "T", "G");
    }
    // Returns the contents of the file channel's output, or "<missing>" when it cannot be read.
    std::string PrinterOut() {
        Result<std::string> out = files::ReadAll(CFileChannel::OutputPath());
        return out.ok() ? *out : "<missing>";
    }

    FixedUsers users;
};

TEST_F(PrintJobTest, PagedLayoutWithContinuationPages) {
    const std::string dashes(40, '-');
    struct Case {
        int rows;
        std::string footer;
        std::string expected;
    };
    const Case cases[] = {
        // Everything fits: one page numbered 1.
        {2, "<body>F<br>", "IH 1\r\nL\r\n0\r\n1\r\nF\r\n\r\x0c"},
        // The fourth row would come within two lines of the page end.
        {4, "<body>F<br>",
         "IH 1\r\nL\r\n0\r\n1\r\n2\r\n" + dashes + "\r\nNadaljevanje na naslednji strani\r\x0c" +
             "C02\r\nL\r\n3\r\nF\r\n\r\n\r\x0c"},
        // The footer does not fit: a new page with the continuation header only.
        {3, "<body>F<br>G<br>",
         "IH 1\r\nL\r\n0\r\n1\r\n2\r\n\r\x0c"
         "C02\r\nF\r\nG\r\n\r\n\r\n\r\x0c"},
        {0, "<body>F<br>", "IH 1\r\nL\r\nF\r\n\r\n\r\n\r\x0c"},
        // One line short of that boundary: the footer stays on the page.
        {2, "<body>F<br>G<br>", "IH 1\r\nL\r\n0\r\n1\r\nF\r\nG\r\n\r\x0c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        messages.Clear();
        WritePrinter(kSmallPrinter);
        WriteTemplates(c.footer);
        CPrintJob job(MakeSetup());
        // Queues the OK answer to the start question before StartJob asks it.
        messages.QueueAnswer(true);
        ASSERT_TRUE(job.StartJob());
        // Four values for r are added after StartJob, because starting discards earlier values;
        // rows picks how many of them are printed.
        for (int j = 0; j < 4; ++j) job.AddValue("r", std::to_string(j));
        ASSERT_TRUE(LoadAll(job));
        EXPECT_TRUE(job.PrintPagedReport(c.rows));
        EXPECT_EQ(PrinterOut(), c.expected);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{"Prosim pripravi tiskalnik!", "Tiskanje koncano!"}));
        EXPECT_EQ(messages.shown()[0].box.caption, "Tiskanje?");
        EXPECT_EQ(messages.shown()[0].box.buttons, window::Buttons::OkCancel);
        EXPECT_EQ(messages.shown()[1].box.caption, "Info");
    }
}

TEST_F(PrintJobTest, APrintoutPastTheBoundIsRefusedWithoutSendingAnything) {
    // Every field of the row is 10,000 characters wide: 1,000 fields make a
    // row of about 10 MB, printed; 2,000 fields or three such rows pass the
    // 16 MiB bound and are refused before anything is sent.
    struct Case {
        int fields;
        int rows;
        bool sent;
    };
    const Case cases[] = {{1000, 1, true}, {2000, 1, false}, {1000, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fields) + " fields, rows " + std::to_string(c.rows));
        messages.Clear();
        WritePrinter(kSmallPrinter);
        WriteTemplates("<body>F<br>");
        std::string row = "<body>";
        // Each field has no value and a width of 10000, so the size of the row grows with the
        // number of fields.
        for (int i = 0; i < c.fields; ++i) row += "<a href=\"r\"></a len=10000>";
        WriteDeviceFile("/my documents/vux/tisk/vsebina_values_T.html", row + "<br>");
        auto channel = std::make_unique<RecordingChannel>();
        RecordingChannel* recorded = channel.get();
        JobSetup setup = MakeSetup();
        setup.channel = std::move(channel);
        CPrintJob job(std::move(setup));
        messages.QueueAnswer(true);
        ASSERT_TRUE(job.StartJob());
        ASSERT_TRUE(LoadAll(job));
        EXPECT_EQ(job.PrintPagedReport(c.rows), c.sent);
        // Even a refused printout leaves the page within kMaxPrintoutBytes. 16 MiB is 16,777,216
        // bytes, less than the 20,000,000 that 2000 fields need.
        EXPECT_LE(job.page().length(), CPrintPage::kMaxPrintoutBytes);
        if (c.sent) {
            // The last recorded write is as long as the whole page.
            EXPECT_EQ(recorded->written.size(), job.page().length());
            EXPECT_EQ(messages.Texts().back(), "Tiskanje koncano!");
        } else {
            EXPECT_TRUE(recorded->written.empty());
            EXPECT_EQ(messages.Texts().back(), kPrintoutTooLarge);
            EXPECT_EQ(messages.shown().back().box.caption, "Napaka");
        }
    }
}

// A missing file ends before the start question is asked, and Cancel ends with an Info box. A
// definition without init, or a login that cannot be read, ends after an OK answer. In every case
// the last box is topmost.
TEST_F(PrintJobTest, StartJobRefusals) {
    struct Case {
        std::string definition;  // empty: no file
        bool answerOk;
        bool loginOpens;
        std::vector<std::string> texts;
        std::string lastCaption;
    };
    const Case cases[] = {
        {"", true, true, {"Ne morem odpreti datoteke tiskalnika"}, "Napaka"},
        {"init=\"I\"",
         false,
         true,
         {"Prosim pripravi tiskalnik!", "Tiskanje je bilo prekinjeno!"},
         "Info"},
        {"name=\"P\"",
         true,
         true,
         {"Prosim pripravi tiskalnik!",
          "V datoteki tiskalnika ni definiran inicializacijski niz ukazov ali pa ta datoteka ne "
          "obstaja"},
         "Napaka!"},
        {"init=\"I\"",
         true,
         false,
         {"Prosim pripravi tiskalnik!", "Ne morem odpreti datoteke login.dbf"},
         "Napaka"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.back());
        messages.Clear();
        // The file is removed each time so the first case finds no file and the others see only
        // their own definition.
        std::filesystem::remove(CurrentDeviceRoot().ResolveOrEmpty(kPrinterDefinitionPath));
        if (!c.definition.empty()) WritePrinter(c.definition);
        users.canOpen = c.loginOpens;
        messages.QueueAnswer(c.answerOk);
        CPrintJob job(MakeSetup());
        EXPECT_FALSE(job.StartJob());
        EXPECT_EQ(messages.Texts(), c.texts);
        EXPECT_EQ(messages.shown().back().box.caption, c.lastCaption);
        EXPECT_TRUE(messages.shown().back().box.topmost);
    }
    users.canOpen = true;
}

// init ESC"@"N0 gives the three bytes 0x1b, 0x40 and 0x00, compared with a length-three string so
// the NUL counts. The line width is 43 - 3 = 40 columns. The login comes from setup.currentUser,
// and the name found for it is stored as gl_user.
TEST_F(PrintJobTest, StartJobAppliesTheDefinition) {
    WritePrinter("init=ESC\"@\"N0\nleftmargin=\"3\"\nrightmargin=\"43\"\nlinespace=\"0\"\n");
    messages.QueueAnswer(true);
    CPrintJob job(MakeSetup());
    job.AddValue("r", "from before the start");  // discarded with the old table
    ASSERT_TRUE(job.StartJob());
    EXPECT_EQ(job.values().GetValue("r", 0), std::nullopt);
    EXPECT_EQ(job.page().bytes(), std::string("\x1b@\0", 3));
    EXPECT_EQ(job.page().lineWidth(), 40);
    EXPECT_EQ(job.page().linesPerPage(), 72);
    EXPECT_EQ(users.seen, "ana");
    EXPECT_EQ(job.values().GetValue("gl_user", 0), "Ana Novak");
}

// Template names match regardless of letter case. Each failing name is repeated in the message
// exactly as formatted, and no file of that name is in the folder.
TEST_F(PrintJobTest, TemplatesAreFoundByFormatAndRefusedOutsideTheFolder) {
    WritePrinter(kSmallPrinter);
    WriteTemplates("<body>F");
    CPrintJob job(MakeSetup());
    EXPECT_TRUE(
        job.LoadTemplate(TemplateKind::Footer, "%s/NOGA_%s_%s.HTML", kTemplateFolder, "T", "G"));
    EXPECT_EQ(job.templateText(TemplateKind::Footer), "<body>F");

    struct Case {
        std::string first, second, shown;
    };
    const Case cases[] = {
        {"X", "G", "Ne morem odpreti datoteke /my documents/vux/tisk/noga_X_G.html"},
        {"../tisk/noga_T", "G",
         "Ne morem odpreti datoteke /my documents/vux/tisk/noga_../tisk/noga_T_G.html"},
        {"T", "G\\..", "Ne morem odpreti datoteke /my documents/vux/tisk/noga_T_G\\...html"},
    };
    for (const Case& c : cases) {
        messages.Clear();
        EXPECT_FALSE(job.LoadTemplate(TemplateKind::Footer, "%s/noga_%s_%s.html", kTemplateFolder,
                                      c.first, c.second));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.shown});
    }
    EXPECT_EQ(job.templateText(TemplateKind::Footer), "<body>F") << "a failed load keeps the text";
}

// confirmStart is false, so no question is asked and the outcome box is the only message. Close is
// called once after a successful Open and not at all after a failed one. A job with no report
// writes only the init byte.
TEST_F(PrintJobTest, SendJobReportsTheOutcome) {
    struct Case {
        bool openOk, writeOk, result;
        std::vector<std::string> texts;
        int closes;
    };
    const Case cases[] = {
        {true, true, true, {"Tiskanje koncano!"}, 1},
        {true, false, false, {"Tiskanje ni bilo uspesno koncano!"}, 1},
        {false, true, false, {"Tiskanje ni bilo uspesno!"}, 0},
    };
    WritePrinter(kSmallPrinter);
    for (const Case& c : cases) {
        messages.Clear();
        auto channel = std::make_unique<RecordingChannel>();
        RecordingChannel* recording = channel.get();
        channel->openOk = c.openOk;
        channel->writeOk = c.writeOk;
        JobSetup setup = MakeSetup();
        setup.channel = std::move(channel);
        setup.confirmStart = false;
        CPrintJob job(std::move(setup));
        ASSERT_TRUE(job.StartJob());
        EXPECT_EQ(job.SendJob(), c.result);
        EXPECT_EQ(messages.Texts(), c.texts);
        EXPECT_EQ(recording->closes, c.closes);
        if (c.openOk) {
            EXPECT_EQ(recording->written, "I");
        }
    }
}

// Write and Close fail before Open, and only Write shows a message. Each Open empties the output
// file, so the shorter second printout leaves nothing of the first behind.
TEST_F(PrintJobTest, FileChannelStartsEveryPrintoutEmpty) {
    CFileChannel channel;
    const std::string first = "first printout", second = "2nd";
    EXPECT_FALSE(channel.Write(reinterpret_cast<const uint8_t*>(first.data()), first.size()));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Log datoteka ni odprta"});
    EXPECT_FALSE(channel.Close());
    for (const std::string& text : {first, second}) {
        ASSERT_TRUE(channel.Open());
        EXPECT_EQ(PrinterOut(), "");
        EXPECT_TRUE(channel.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        EXPECT_TRUE(channel.Close());
        EXPECT_EQ(PrinterOut(), text);
    }
}

// A folder at the output path still lets StartJob pass, but SendJob fails. It shows the channel's
// message first and then the job's failure message.
TEST_F(PrintJobTest, FileChannelThatCannotCreateItsFileSaysSo) {
    std::filesystem::create_directories(CFileChannel::OutputPath());  // a folder in the way
    WritePrinter(kSmallPrinter);
    CPrintJob job(MakeSetup());
    messages.QueueAnswer(true);
    ASSERT_TRUE(job.StartJob());
    EXPECT_FALSE(job.SendJob());
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Prosim pripravi tiskalnik!", "Ne morem log datoteke!",
                                        "Tiskanje ni bilo uspesno!"}));
}

}  // namespace
}  // namespace vux::print
