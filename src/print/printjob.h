// One printout: the printer definition and channel, the page, the value
// table and the five templates (header, continuation header, column labels,
// row, footer), laid out page by page and sent in one write.
//
// Order of use: build, StartJob, AddValue/AddNumber, LoadTemplate (all
// five), PrintPagedReport. A job serves one printout only. Every failure
// shows its own message (boxes of the print module stay on top).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "print/channel.h"
#include "print/placeholder_table.h"
#include "print/print_page.h"
#include "print/printer_definition.h"
#include "print/user_directory.h"

namespace vux::print {

inline constexpr const char* kPrinterDefinitionPath = "/My documents/vux/tisk/printer.ini";
inline constexpr const char* kTemplateFolder = "/my documents/vux/tisk";
// Shown when the templates and values would make a printout beyond
// CPrintPage::kMaxPrintoutBytes; nothing is sent.
inline constexpr const char* kPrintoutTooLarge =
    "Izpis bi bil vecji od 16 MB, zato ga ne tiskam!\nPreverite predloge izpisa.";

enum class TemplateKind { Header, ContinuationHeader, Labels, Row, Footer };

struct JobSetup {
    // Host path of the printer definition; empty: the device's printer.ini.
    std::filesystem::path definitionFile;
    // The signed-in login name (empty when login is off).
    std::string currentUser;
    // Source of `gl_user`; nullptr adds no `gl_user` (the values come from
    // elsewhere, as in the offline layout tool).
    UserDirectory* users = &DefaultUserDirectory();
    // Whether StartJob asks the user to get the printer ready.
    bool confirmStart = true;
    // The channel to use; null: the one the definition chooses.
    std::unique_ptr<CPrinterChannel> channel;
};

class CPrintJob {
  public:
    // A larger template file is refused.
    static constexpr size_t kMaxTemplateBytes = 1024 * 1024;

    explicit CPrintJob(JobSetup setup = {});

    bool StartJob();

    void AddValue(std::string name, std::string text) {
        values_.AddValue(std::move(name), std::move(text));
    }
    void AddNumber(std::string name, double number, int decimals) {
        values_.AddNumber(std::move(name), number, decimals);
    }

    // Reads the template whose device path is `format` with each "%s" filled
    // in turn by folder, first and second text.
    bool LoadTemplate(TemplateKind which, std::string_view format, std::string_view folder,
                      std::string_view first = {}, std::string_view second = {});
    // Reads a template from a host path.
    bool LoadTemplateFile(TemplateKind which, const std::filesystem::path& path,
                          const std::string& shownName);

    // Lays the printout out (header, rows with continuation pages, footer)
    // and sends it; true when it was delivered.
    bool PrintPagedReport(int rows);
    // The layout alone, without sending. False (with its message) when the
    // printout would exceed CPrintPage::kMaxPrintoutBytes; the page then
    // holds an unfinished printout that must not be sent.
    bool LayOutPagedReport(int rows);
    void RenderTemplate(std::string_view text, size_t occurrence);
    bool SendJob();

    const CPrinterDefinition& definition() const { return definition_; }
    CPrinterChannel* channel() { return channel_.get(); }
    CPrintPage& page() { return *page_; }
    CPlaceholderTable& values() { return values_; }
    const std::string& templateText(TemplateKind which) const;

  private:
    std::string& TemplateSlot(TemplateKind which);
    void SetPageNumber();

    JobSetup setup_;
    CPrinterDefinition definition_;
    std::unique_ptr<CPrinterChannel> channel_;
    std::unique_ptr<CPrintPage> page_;
    CPlaceholderTable values_;
    std::string header_, continuationHeader_, labels_, row_, footer_;
};

// "%s" in `format` replaced in turn by the arguments (missing ones by
// nothing); no other conversion is interpreted.
std::string FillPathFormat(std::string_view format, std::string_view folder, std::string_view first,
                           std::string_view second);

// One print command: owns the job for one printout and is then destroyed.
class CReportPrinter {
  public:
    explicit CReportPrinter(JobSetup setup = {}) : job_(std::move(setup)) {}
    CPrintJob& job() { return job_; }

  private:
    CPrintJob job_;
};

}  // namespace vux::print
