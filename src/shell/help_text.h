// The help file "vux.htp" is an HTML page. The viewer shows it as plain
// text: tags are dropped (scripts and styles with their content), block
// ends start new lines, the common entities are decoded, and lines are
// wrapped to fit a narrow screen. Nothing in the file is ever run or fetched.
#pragma once

#include <string>
#include <vector>

namespace vux::shell {

// The readable text of an HTML page, one entry per line (UTF-8 in and out).
std::vector<std::string> HtmlToLines(const std::string& html, size_t width);

}  // namespace vux::shell
