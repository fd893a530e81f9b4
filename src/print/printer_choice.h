// The printer definitions on the device and the choice of the one in use:
// every "*.ini" file in the definition folder describes one printer model;
// the chosen one is copied over printer.ini, which every print job reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/status.h"
#include "print/printer_definition.h"

namespace vux::print {

inline constexpr const char* kPrinterDefinitionFolder = "/my documents/vux/tisk/tiskalniki";

struct PrinterDefinitionFile {
    std::string name;            // the file name without its last four characters
    std::filesystem::path path;  // host path of the file
};

// The definition files of the folder, ordered as a sorted list box shows
// them (case ignored, ties by bytes). Sub-folders are no definitions.
// NotFound when the folder does not exist; IoError when it cannot be read.
Result<std::vector<PrinterDefinitionFile>> ListPrinterDefinitions();

// The bytes of a listed definition. Refused (InvalidArgument) when the file
// is no regular file lying directly in the definition folder (a link that
// points elsewhere) or is too large to be a definition; NotFound or IoError
// when it cannot be read.
Result<std::string> ReadPrinterDefinitionFile(const PrinterDefinitionFile& file);

// Makes `bytes` the current printer definition: written next to printer.ini
// and renamed over it, so a failed write leaves the current printer as it
// was.
Status InstallPrinterDefinition(const std::string& bytes);

// "name interface flowcontrol" as the values stand in the definition
// (8-bit texts shown in UTF-8, each up to its first zero byte), or "" when
// one of the three keys is missing.
std::string CurrentPrinterLine(const CPrinterDefinition& definition);

}  // namespace vux::print
