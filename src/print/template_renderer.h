// The template language of printouts: plain text with HTML-like tags
// (written up in docs/printing.md). A template ends at its first zero byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "print/placeholder_table.h"
#include "print/print_page.h"
#include "print/printer_definition.h"

namespace vux::print {

// Longest tag text looked at; the rest of a longer tag is ignored.
inline constexpr size_t kMaxTagLength = 4999;
// Longest placeholder name kept.
inline constexpr size_t kMaxPlaceholderName = 255;
// A field width given by "/a len=N" is bounded so that a strange template
// cannot ask for endless output.
inline constexpr int kMaxFieldWidth = 10000;

// Interprets one template into the page; placeholders read `occurrence` of
// their name. Printer sequences for tags come from `definition`.
void RenderTemplate(std::string_view text, size_t occurrence, CPrintPage& page,
                    const CPrinterDefinition& definition, const CPlaceholderTable& values);

// How many times the exact text "<br>" occurs: the lines a template takes.
int CountLineBreaks(std::string_view text);

}  // namespace vux::print
