// The template language of printouts: plain text with HTML-like tags
// (written up in docs/printing.md). A template ends at its first zero byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// A template read once into the steps it takes. Which characters print,
// which count towards a field's width, the text mode and the columns of pos
// and rpos all follow from the template alone, so a row template is parsed
// once and laid out for every row without reading its text again.
class ParsedTemplate {
  public:
    enum class Op { Text, Key, Mode, NewLine, Rule, MoveTo, Field };
    struct Step {
        Op op = Op::Text;
        std::string text;  // Text: the bytes; Key: the definition key; Field: the name
        TextMode mode = TextMode::Normal;  // Text, Field: the mode; Mode: the page's new mode
        long long number = 0;              // MoveTo: the column; Field: the width
        bool rightAligned = false;         // Field
        char fill = '-';                   // Rule
    };

    ParsedTemplate() = default;
    explicit ParsedTemplate(std::string_view text);
    const std::vector<Step>& steps() const { return steps_; }

  private:
    std::vector<Step> steps_;
};

// Interprets one template into the page; placeholders read `occurrence` of
// their name. Printer sequences for tags come from `definition`.
void RenderTemplate(const ParsedTemplate& parsed, size_t occurrence, CPrintPage& page,
                    const CPrinterDefinition& definition, const CPlaceholderTable& values);
void RenderTemplate(std::string_view text, size_t occurrence, CPrintPage& page,
                    const CPrinterDefinition& definition, const CPlaceholderTable& values);

// How many times the exact text "<br>" occurs: the lines a template takes.
int CountLineBreaks(std::string_view text);

}  // namespace vux::print
