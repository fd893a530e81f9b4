// The code page a table's texts are in: the table's code-page mark (the
// language driver byte of the DBF header, docs/formats/dbf.md) when it names
// one, CP1250 when the mark is 0 (unspecified), and --codepage over both.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codepage.h"

namespace vuxdb {

// The iconv name of the code page the mark names; "" for 0 and for marks
// that name none this tool can convert.
std::string CodePageOfMark(uint8_t mark);

// The mark that names code page `name` (any case, "WINDOWS-1250" as
// "CP1250"); 0 when no mark names it.
uint8_t MarkOfCodePage(const std::string& name);

struct TableCodePage {
    vux::CodePage codePage;
    std::string source;  // "--codepage", "code page mark" or "default"
};

// `option` is --codepage as given ("" when not given). An unknown name in
// the option is the caller's usage error (codePage.valid() false).
TableCodePage ChooseCodePage(uint8_t mark, const std::string& option);

}  // namespace vuxdb
