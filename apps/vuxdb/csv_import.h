// Reading a CSV file for import-csv: records with the physical line they
// start on, and each text checked and converted to the value its field
// will hold. Nothing here writes; the command converts every row first, so
// a bad value stops the import before the table is touched.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/status.h"
#include "xbase/field_codec.h"
#include "xbase/schema.h"

namespace vuxdb {

// Splits CSV records; quoted fields may hold the delimiter, quotes ("") and
// line ends. A UTF-8 byte order mark at the start of the file is skipped.
class CsvReader {
public:
    CsvReader(std::istream& in, char delimiter);
    // The next record; false at the end of the file.
    bool Next(std::vector<std::string>* fields);
    // The line the last record began on (from 1).
    long line() const { return recordLine_; }

private:
    std::istream& in_;
    char delimiter_;
    long nextLine_ = 1;
    long recordLine_ = 0;
};

struct ImportRules {
    bool decimalComma = false;  // "1,50" is a number, "1.50" is not
    bool allowCut = false;      // texts longer than their field and extra decimals are cut
};

// A value ready for the table. `blank` leaves the field as a new record has it.
struct ImportValue {
    bool blank = true;
    std::string text;  // C and M fields, in the table's code page
    double number = 0;
    vux::xbase::Date date;
    bool logical = false;
};

// Checks `text` against the field and converts it; the error says what is
// wrong with the value (the caller adds the line and field).
vux::Result<ImportValue> ConvertValue(const vux::xbase::FieldInfo& field, const std::string& text,
                                      const ImportRules& rules, const vux::CodePage& codePage);

}  // namespace vuxdb
