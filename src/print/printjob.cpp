/*
 * Runs a print job from printer definition to device. The constructor loads the definition and
 * picks a channel. StartJob checks the definition and starts a fresh page with the printer's init
 * bytes, then LoadTemplate fills one of five template slots. Layout renders the templates against
 * the placeholder table into the page, and SendJob writes the page's bytes. StartJob clears the
 * templates and values and replaces the page, so templates must be loaded after it.
 */
#include "print/printjob.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/files.h"
#include "print/print_messages.h"
#include "print/template_renderer.h"

namespace vux::print {

namespace {

// A code from a table that would lead the template path into another
// folder is refused like a missing template.
bool IsPlainName(std::string_view text) {
    // Either slash counts, so a code holding a separator of either style is refused.
    return text.find('/') == std::string_view::npos && text.find('\\') == std::string_view::npos;
}

void ReportMissingTemplate(const std::string& shownName) {
    ShowError("Ne morem odpreti datoteke " + CurrentCodePage().ToUtf8(shownName));
}

}  // namespace

// Each %s takes the next of folder, first and second in that order; a fourth or later %s adds
// nothing, and any other % is copied as it stands. For example, "%s/%s_%s.txt" with tisk, r and 1
// gives "tisk/r_1.txt".
std::string FillPathFormat(std::string_view format, std::string_view folder, std::string_view first,
                           std::string_view second) {
    const std::string_view arguments[] = {folder, first, second};
    size_t next = 0;
    std::string path;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < 3) path += arguments[next++];
            ++i;
        } else {
            path += format[i];
        }
    }
    return path;
}

CPrintJob::CPrintJob(JobSetup setup)
    : setup_(std::move(setup)), page_(std::make_unique<CPrintPage>()) {
    // An empty definitionFile means the device's printer.ini. A failed load only shows its message
    // here, and StartJob later stops on loaded().
    if (setup_.definitionFile.empty()) {
        definition_.LoadDeviceDefinition(kPrinterDefinitionPath);
    } else {
        definition_.LoadDefinition(setup_.definitionFile);
    }
    // A channel given in the setup takes precedence over the one the definition would choose.
    channel_ = setup_.channel ? std::move(setup_.channel) : CreateChannel(definition_);
}

bool CPrintJob::StartJob() {
    // The reader has already said why.
    if (!definition_.loaded()) return false;
    if (setup_.confirmStart && !AskOkCancel("Prosim pripravi tiskalnik!", "Tiskanje?")) {
        ShowInfo("Tiskanje je bilo prekinjeno!", "Info");
        return false;
    }
    std::optional<std::string> init = definition_.LookupKey("init");
    // The init key must be present, though it may be empty; only a missing key stops the job.
    if (!init) {
        ShowError(
            "V datoteki tiskalnika ni definiran inicializacijski niz ukazov ali pa ta datoteka ne "
            "obstaja",
            "Napaka!");
        return false;
    }
    // Each start drops templates and values left from an earlier start of the same job.
    header_.clear();
    continuationHeader_.clear();
    labels_.clear();
    row_.clear();
    footer_.clear();
    values_ = CPlaceholderTable();

    PageGeometry geometry;
    // Each value the definition omits keeps PageGeometry's default; CPrintPage then bounds
    // whatever results.
    geometry.leftMargin = definition_.LookupNumber("leftmargin").value_or(geometry.leftMargin);
    geometry.rightMargin = definition_.LookupNumber("rightmargin").value_or(geometry.rightMargin);
    geometry.topMargin = definition_.LookupNumber("topmargin").value_or(geometry.topMargin);
    geometry.bottomMargin =
        definition_.LookupNumber("bottommargin").value_or(geometry.bottomMargin);
    geometry.lineSpace = definition_.LookupNumber("linespace").value_or(geometry.lineSpace);
    page_ = std::make_unique<CPrintPage>(geometry);
    // The init bytes open every printout and are appended raw, outside the column count.
    page_->AppendRaw(*init);

    // Without a user source, no gl_user value is added.
    if (setup_.users) {
        Result<std::string> name = setup_.users->UserName(setup_.currentUser);
        if (!name.ok()) {
            ShowError("Ne morem odpreti datoteke login.dbf");
            return false;
        }
        values_.AddValue("gl_user", *name);
    }
    return true;
}

std::string& CPrintJob::TemplateSlot(TemplateKind which) {
    switch (which) {
        case TemplateKind::Header:
            return header_;
        case TemplateKind::ContinuationHeader:
            return continuationHeader_;
        case TemplateKind::Labels:
            return labels_;
        case TemplateKind::Row:
            return row_;
        case TemplateKind::Footer:
            return footer_;
    }
    return footer_;
}

const std::string& CPrintJob::templateText(TemplateKind which) const {
    // Reuses TemplateSlot's switch and only reads through the returned reference.
    return const_cast<CPrintJob*>(this)->TemplateSlot(which);
}

bool CPrintJob::LoadTemplate(TemplateKind which, std::string_view format, std::string_view folder,
                             std::string_view first, std::string_view second) {
    const std::string devicePath = FillPathFormat(format, folder, first, second);
    // The path is built first so the message can name what would have been opened.
    if (!IsPlainName(first) || !IsPlainName(second)) {
        ReportMissingTemplate(devicePath);
        return false;
    }
    // A device path that cannot be resolved becomes an empty path, which LoadTemplateFile reports
    // as missing.
    return LoadTemplateFile(which, CurrentDeviceRoot().ResolveOrEmpty(devicePath), devicePath);
}

bool CPrintJob::LoadTemplateFile(TemplateKind which, const std::filesystem::path& path,
                                 const std::string& shownName) {
    Result<std::string> text = path.empty() ? Result<std::string>(Status::NotFound("no path"))
                                            : files::ReadAll(path, kMaxTemplateBytes);
    if (!text.ok()) {
        ReportMissingTemplate(shownName);
        return false;
    }
    // A slot is replaced only on success, so a failed read keeps the earlier text.
    TemplateSlot(which) = std::move(*text);
    return true;
}

void CPrintJob::RenderTemplate(std::string_view text, size_t occurrence) {
    print::RenderTemplate(text, occurrence, *page_, definition_, values_);
}

void CPrintJob::SetPageNumber() {
    char number[16];
    // pageCount counts finished pages, so after the first FinishPage it is 1 and the new page
    // shows "02".
    std::snprintf(number, sizeof number, "%02d", page_->pageCount + 1);
    // This replaces occurrence 0, which LayOutPagedReport adds first; the call changes nothing
    // when that occurrence is absent.
    values_.SetValue("gl_stran", 0, number);
}

bool CPrintJob::LayOutPagedReport(int rows) {
    CPrintPage& page = *page_;
    // Each template is read once; the row template then serves every row.
    const ParsedTemplate header(header_), continuation(continuationHeader_), labels(labels_),
        row(row_), footer(footer_);
    auto render = [&](const ParsedTemplate& parsed, size_t occurrence) {
        print::RenderTemplate(parsed, occurrence, page, definition_, values_);
    };
    values_.AddValue("gl_stran", "1");
    render(header, 0);
    render(labels, 0);
    // Every row renders the same template, so one line count decides the break before each row.
    const int rowLines = CountLineBreaks(row_);
    // Rows stop once the page has overflowed; row j reads occurrence j of every name.
    for (int j = 0; j < rows && !page.overflowed(); ++j) {
        // The next row would come within two lines of the page end.
        if (rowLines + page.lineOnPage + 2 >= page.linesPerPage()) {
            page.FillLine('-');
            page.WriteText("Nadaljevanje na naslednji strani", TextMode::Normal);
            page.FinishPage();
            SetPageNumber();
            render(continuation, 0);
            render(labels, 0);
        }
        render(row, static_cast<size_t>(j));
    }
    const int footerLines = CountLineBreaks(footer_);
    // The footer needs one line of room rather than two. When it does not fit, it moves to a new
    // page behind a continuation header, without the column labels.
    if (footerLines + page.lineOnPage + 1 >= page.linesPerPage()) {
        page.FinishPage();
        SetPageNumber();
        render(continuation, 0);
    }
    render(footer, 0);
    page.FinishPage();
    // Overflow is reported once, after the whole layout, and then nothing is sent.
    if (page.overflowed()) {
        ShowError(kPrintoutTooLarge);
        return false;
    }
    return true;
}

bool CPrintJob::PrintPagedReport(int rows) {
    if (!LayOutPagedReport(rows)) return false;
    return SendJob();
}

bool CPrintJob::SendJob() {
    // A missing channel and one that fails to open are both failures before any byte is sent.
    if (!channel_ || !channel_->Open()) {
        ShowError("Tiskanje ni bilo uspesno!");
        return false;
    }
    const std::string& bytes = page_->bytes();
    // The whole printout goes in a single write, and the channel is closed on both outcomes.
    if (channel_->Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        ShowInfo("Tiskanje koncano!", "Info");
        channel_->Close();
        return true;
    }
    ShowError("Tiskanje ni bilo uspesno koncano!");
    channel_->Close();
    return false;
}

}  // namespace vux::print
