// Writing one line of the open sales document (vsebdok) together with its
// stock movement (zaloga): both happen or neither does, also across a crash
// (store/line_change.h). A line equal to an
// existing one (same article as a whole value, same price, discount and
// margin) is merged into it when the user agrees.
#pragma once

#include <functional>
#include <string>

namespace vux::sales {

struct NewLine {
    // Texts in the tables' 8-bit code page; `article` without trailing blanks.
    std::string number;   // STEVILKA of the header
    std::string kratica;  // KRATICA of the document type
    std::string article;
    double quantity = 0, price = 0, discount = 0, margin = 0, mpc = 0, vat = 0;
};

enum class LineWrite {
    Appended,    // a new line, stock moved
    Merged,      // quantity added to the equal line, stock moved
    Declined,    // the user did not want the equal line merged: nothing changed
    OpenFailed,  // vsebdok could not be opened: nothing changed, nothing said
    Failed,      // nothing changed; the reason was shown
};

// Writes `line` into the working lines and moves its article's stock by
// `stockSign` x quantity (an article without a row gets one when negative
// stock is allowed; otherwise the line is not kept). `askMerge` is asked
// when an equal line exists.
LineWrite WriteLine(const NewLine& line, int stockSign, const std::function<bool()>& askMerge);

}  // namespace vux::sales
