// Writing outside text (what a user typed) into an expression safely.
#pragma once

#include <string>
#include <string_view>

namespace vux::xbase {

// `text` as a character literal that evaluates to exactly these bytes and that
// no byte of the text can end: the delimiter is one of ' " [] that the text
// does not contain; a text holding all three becomes a parenthesised
// concatenation of such literals, e.g. ('it''s'+"]"). Any byte may occur.
// The result is one operand, safe beside any operator.
std::string QuoteLiteral(std::string_view text);

}  // namespace vux::xbase
