// Helpers shared by the vuxdb commands: opening tables with a clear error,
// text conversion, CSV.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/codepage.h"
#include "xbase/table.h"

namespace vuxdb {

// Prints the error to stderr and gives nullptr when the table cannot be opened.
std::unique_ptr<vux::xbase::Table> OpenTable(const std::string& path, bool readOnly);
int Fail(const vux::Status& s);  // prints to stderr, returns kDataError

// SelectTag, whose NotFound for an unknown tag lists the tags there are.
vux::Status SelectTagOrListTags(vux::xbase::Table& t, const std::string& tag);

// The code page of the table's texts (codepage_mark.h); an unknown
// --codepage is said on stderr and gives nullopt (a usage error).
std::optional<vux::CodePage> CodePageFor(vux::xbase::Table& t, const Options& o);

// A field's value as text (UTF-8), trailing blanks removed. A memo that
// cannot be read sets `*error` (the text is then empty).
std::string FieldText(vux::xbase::Table& t, int field, const vux::CodePage& cp,
                      vux::Status* error);

std::string CsvQuote(const std::string& s);
// Splits one CSV record; quoted fields may hold commas, quotes ("") and line ends.
bool ReadCsvRecord(std::istream& in, std::vector<std::string>* fields);

}  // namespace vuxdb
