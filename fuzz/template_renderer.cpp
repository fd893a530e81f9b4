// Fuzz target: the template language. The first line of the input is a
// printer definition, the rest the template; it is rendered as header and
// row into a page, so geometry, tags and placeholders all meet the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "print/placeholder_table.h"
#include "print/print_page.h"
#include "print/printer_definition.h"
#include "print/template_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vux::print;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\n');
    std::string_view definitionText = split == std::string_view::npos ? "" : input.substr(0, split);
    std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    CPrinterDefinition definition;
    definition.Parse(definitionText);
    PageGeometry geometry;
    geometry.leftMargin = definition.LookupNumber("leftmargin").value_or(geometry.leftMargin);
    geometry.rightMargin = definition.LookupNumber("rightmargin").value_or(geometry.rightMargin);
    geometry.topMargin = definition.LookupNumber("topmargin").value_or(geometry.topMargin);
    geometry.bottomMargin = definition.LookupNumber("bottommargin").value_or(geometry.bottomMargin);
    geometry.lineSpace = definition.LookupNumber("linespace").value_or(geometry.lineSpace);

    CPlaceholderTable values;
    values.AddValue("a", "value of a");
    values.AddNumber("n", -12.345, 2);
    values.AddValue("a", "second a");

    CPrintPage page(geometry);
    RenderTemplate(text, 0, page, definition, values);
    RenderTemplate(text, 1, page, definition, values);
    (void)CountLineBreaks(text);
    // Work stays proportional to the input: a few field widths per byte.
    if (page.length() > 64 * 1024 + size * 2 * (kMaxFieldWidth + 1100)) __builtin_trap();
    if (page.column < 0) __builtin_trap();
    return 0;
}
