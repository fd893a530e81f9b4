// A printout as the user reads it on screen: one text per printed line,
// at the printer's width, with the page ends marked. The printer's commands
// never reach the screen raw: a sequence of the printer definition shows as
// the template tag that sent it ("<b>", "</wide>", ...), any other control
// byte by its name ("<ESC>"); DEL steps the line back as on paper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/printer_definition.h"

namespace vux::reports {

// Lines in UTF-8 (table texts converted from the device code page).
std::vector<std::string> PreviewLines(std::string_view bytes,
                                      const print::CPrinterDefinition& definition);

// The line that marks the end of page `page` (from 1).
std::string PageEndLine(int page);

}  // namespace vux::reports
