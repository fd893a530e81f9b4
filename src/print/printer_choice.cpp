#include "print/printer_choice.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/files.h"
#include "print/printjob.h"

namespace vux::print {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".ini";

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A sorted list box ignores case; equal names keep a fixed order.
bool ListOrder(const PrinterDefinitionFile& a, const PrinterDefinitionFile& b) {
    std::string la = LowerAscii(a.name), lb = LowerAscii(b.name);
    if (la != lb) return la < lb;
    return a.name < b.name;
}

Result<fs::path> DefinitionFolder() {
    Result<fs::path> folder = CurrentDeviceRoot().Resolve(kPrinterDefinitionFolder);
    if (!folder.ok()) return folder.status();
    std::error_code ec;
    if (!fs::is_directory(*folder, ec))
        return Status::NotFound("no printer definition folder " + folder->string());
    return folder;
}

}  // namespace

Result<std::vector<PrinterDefinitionFile>> ListPrinterDefinitions() {
    Result<fs::path> folder = DefinitionFolder();
    if (!folder.ok()) return folder.status();
    std::vector<PrinterDefinitionFile> found;
    std::error_code ec;
    fs::directory_iterator it(*folder, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!files::MatchesPattern(name, "*.ini")) continue;
        std::error_code typeError;
        if (fs::is_directory(it->path(), typeError)) continue;
        found.push_back({name.substr(0, name.size() - kExtension.size()), it->path()});
    }
    if (ec) return Status::IoError("cannot read " + folder->string() + ": " + ec.message());
    std::sort(found.begin(), found.end(), ListOrder);
    return found;
}

Result<std::string> ReadPrinterDefinitionFile(const PrinterDefinitionFile& file) {
    Result<fs::path> folder = DefinitionFolder();
    if (!folder.ok()) return folder.status();
    // The copy takes only what lies in the folder itself, whatever a link
    // in it or a changed name might point at.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file.path, ec);
    fs::path realFolder = ec ? fs::path() : fs::weakly_canonical(*folder, ec);
    if (ec || real.parent_path() != realFolder)
        return Status::InvalidArgument(file.path.string() + " is not in the definition folder");
    return files::ReadAll(real, CPrinterDefinition::kMaxFileBytes);
}

Status InstallPrinterDefinition(const std::string& bytes) {
    Result<fs::path> target = CurrentDeviceRoot().Resolve(kPrinterDefinitionPath);
    if (!target.ok()) return target.status();
    fs::path temporary = target->parent_path() / (target->filename().string() + ".new");
    // A stale or planted temporary (a link, say) must not be written through.
    if (Status removed = files::Remove(temporary); !removed.ok()) return removed;
    if (Status written = files::WriteAll(temporary, bytes); !written.ok()) {
        (void)files::Remove(temporary);  // tidying only: the write's failure is the answer
        return written;
    }
    std::error_code ec;
    fs::rename(temporary, *target, ec);
    if (ec) {
        (void)files::Remove(temporary);  // tidying only: the rename's failure is the answer
        return Status::IoError("cannot replace " + target->string() + ": " + ec.message());
    }
    return Status::Ok();
}

std::string CurrentPrinterLine(const CPrinterDefinition& definition) {
    std::string line;
    bool first = true;
    for (const char* key : {"name", "interface", "flowcontrol"}) {
        std::optional<std::string> value = definition.LookupKey(key);
        if (!value) return "";
        // The line was formatted as text: a value ends at its first zero byte.
        std::string text = value->substr(0, value->find('\0'));
        if (!first) line += ' ';
        first = false;
        line += CurrentCodePage().ToUtf8(text);
    }
    return line;
}

}  // namespace vux::print
