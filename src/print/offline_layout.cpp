/*
 * Produces a printout's bytes without a printer by running a real CPrintJob. The job writes to a
 * channel that captures the bytes, and its messages go to a handler that collects error boxes.
 * LayOutOffline reads the values file, starts the job, feeds it the values, loads the five
 * templates in order and prints the paged report, returning the captured bytes. ReadValuesFile
 * parses name=value lines, and ShowReadable turns captured bytes into text for a reader.
 */
#include "print/offline_layout.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "print/printjob.h"
#include "window/messages.h"

namespace vux::print {

namespace {

// Upper bound passed to ReadAll when loading the values file.
constexpr size_t kMaxValuesFileBytes = 64u * 1024 * 1024;

// Keeps what the print job sends instead of sending it.
class CaptureChannel : public CPrinterChannel {
  public:
    explicit CaptureChannel(std::string& out) : out_(out) {}
    bool Open() override { return isOpen_ = true; }
    bool Close() override {
        bool was = isOpen_;
        isOpen_ = false;
        return was;
    }
    bool Write(const uint8_t* buffer, size_t length) override {
        // This assigns rather than appends: the job writes the whole printout in one call, so the
        // last write is the result.
        out_.assign(reinterpret_cast<const char*>(buffer), length);
        return true;
    }

  private:
    std::string& out_;
};

// Collects the job's error messages; questions are answered Yes.
class CollectingMessages : public window::Messages {
  public:
    std::string errors;
    bool Run(const window::MessageBoxSpec& box) override {
        if (box.icon == window::Icon::Error) errors += box.text + "\n";
        // Every box answers true, so a question never stops the job.
        return true;
    }
};

class MessagesScope {
  public:
    explicit MessagesScope(window::Messages* m) { window::SetCurrentMessages(m); }
    ~MessagesScope() { window::SetCurrentMessages(nullptr); }
};

const char* ControlName(unsigned char c) {
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // Codes 0 to 31 and 127 have names. Every other byte gets null and is shown as text.
    if (c < 32) return names[c];
    if (c == 127) return "DEL";
    return nullptr;
}

}  // namespace

Status ReadValuesFile(std::string_view bytes,
                      const std::function<void(std::string, std::string)>& add) {
    size_t start = 0;
    int lineNumber = 0;
    while (start < bytes.size()) {
        // A final line without a line feed is still read, and a trailing line feed adds no empty
        // line.
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // For example, "Name=a=b\r\n\nX=1" gives add("name", "a=b") and then add("x", "1"), so the
        // value keeps any later '='. Line numbers in errors count blank lines too.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return Status::InvalidArgument("line " + std::to_string(lineNumber) +
                                           " of the values file is no name=value line");
        }
        std::string name(line.substr(0, equals));
        // Only the ASCII letters A to Z are lowered, and the value keeps its case.
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        add(std::move(name), std::string(line.substr(equals + 1)));
    }
    return Status::Ok();
}

Result<std::string> LayOutOffline(const OfflineLayoutRequest& request) {
    if (request.rows < 0) return Status::InvalidArgument("the number of rows is negative");
    Result<std::string> values = files::ReadAll(request.values, kMaxValuesFileBytes);
    if (!values.ok())
        return Status::NotFound("cannot read the values file " + request.values.string());

    CollectingMessages messages;
    // The collector is installed before the job exists, so every message the job shows is
    // captured.
    MessagesScope scope(&messages);
    std::string printed;
    JobSetup setup;
    setup.definitionFile = request.printer;
    setup.users = nullptr;  // gl_user comes from the values file
    setup.confirmStart = false;
    setup.channel = std::make_unique<CaptureChannel>(printed);
    CPrintJob job(std::move(setup));
    auto failed = [&]() { return Status::InvalidArgument(messages.errors); };
    // The job starts before any value is added. A failure returns the error texts collected so
    // far.
    if (!job.StartJob()) return failed();

    Status read = ReadValuesFile(*values, [&](std::string name, std::string text) {
        job.AddValue(std::move(name), std::move(text));
    });
    // A malformed values file returns its own status, not the job's messages.
    if (!read.ok()) return read;

    const std::pair<TemplateKind, const std::filesystem::path*> templates[] = {
        {TemplateKind::Header, &request.header},
        {TemplateKind::ContinuationHeader, &request.continuation},
        {TemplateKind::Labels, &request.labels},
        {TemplateKind::Row, &request.row},
        {TemplateKind::Footer, &request.footer},
    };
    for (const auto& [kind, path] : templates) {
        if (!job.LoadTemplateFile(kind, *path, path->string())) return failed();
    }
    if (!job.PrintPagedReport(request.rows)) return failed();
    return printed;
}

std::string ShowReadable(std::string_view bytes) {
    std::string out;
    int page = 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (const char* name = ControlName(c)) {
            out += '<';
            out += name;
            out += '>';
            if (c == 10) out += '\n';
            // For example, "A\x0C" shows as "A<FF>" followed by a line break and the end-of-page-1
            // marker, and the page counter then moves to 2.
            if (c == 12) out += "\n======== end of page " + std::to_string(page++) + " ========\n";
        } else if (c < 128) {
            out += static_cast<char>(c);
        } else {
            // Each byte of 128 or above is converted on its own through the current code page.
            out += CurrentCodePage().ToUtf8(std::string(1, static_cast<char>(c)));
        }
    }
    return out;
}

}  // namespace vux::print
