#include "print/print_page.h"

#include <algorithm>

namespace vux::print {

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kFormFeed = 12;
}  // namespace

CPrintPage::CPrintPage(const PageGeometry& geometry) : geometry_(geometry) {
    // A line space of 0 or less would divide by zero: the default stands in.
    const int lineSpace = geometry_.lineSpace > 0 ? geometry_.lineSpace : PageGeometry{}.lineSpace;
    const long long width = static_cast<long long>(geometry_.rightMargin) -
                            static_cast<long long>(geometry_.leftMargin);
    const long long lines = (static_cast<long long>(geometry_.bottomMargin) -
                             static_cast<long long>(geometry_.topMargin)) /
                            lineSpace;
    lineWidth_ = static_cast<int>(std::clamp<long long>(width, 1, kMaxLineWidth));
    linesPerPage_ =
        static_cast<int>(std::clamp<long long>(lines, kMinLinesPerPage, kMaxLinesPerPage));
    buffer_.reserve(kInitialCapacity);
}

void CPrintPage::AppendLineEnd(char second) {
    if (buffer_.size() + 2 > kMaxPrintoutBytes) {
        overflowed_ = true;
        return;
    }
    if (buffer_.size() + 2 >= capacity_) capacity_ += kCapacityStep;
    buffer_ += kCarriageReturn;
    buffer_ += second;
}

void CPrintPage::AppendRaw(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kMaxPrintoutBytes) {
        overflowed_ = true;
        bytes = bytes.substr(0, kMaxPrintoutBytes - std::min(buffer_.size(), kMaxPrintoutBytes));
    }
    if (bytes.empty()) return;
    // As if appended byte by byte: 1000 more whenever a byte finds it full.
    const size_t end = buffer_.size() + bytes.size();
    if (end > capacity_) capacity_ += (end - capacity_ + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    buffer_.append(bytes);
}

void CPrintPage::WriteText(std::string_view bytes, TextMode mode) {
    // Writing nothing is no text: the mode of the last text stands, so a rule
    // after an empty field keeps the width it had.
    if (bytes.empty()) return;
    switch (mode) {
        case TextMode::Raw:
            AppendRaw(bytes);
            return;
        case TextMode::Normal:
            textMode = TextMode::Normal;
            // A line's worth at a time.
            while (!bytes.empty()) {
                if (column >= lineWidth_) NewLine();
                const size_t n = std::min(bytes.size(), static_cast<size_t>(lineWidth_ - column));
                AppendRaw(bytes.substr(0, n));
                column += static_cast<int>(n);
                bytes.remove_prefix(n);
            }
            return;
        case TextMode::Wide:
            textMode = TextMode::Wide;
            while (!bytes.empty()) {
                if (column >= lineWidth_ - 1) NewLine();
                // Bytes that start left of the last cell: two cells each.
                const size_t fit = static_cast<size_t>(lineWidth_ - column) / 2;
                const size_t n = std::min(bytes.size(), std::max<size_t>(fit, 1));
                AppendRaw(bytes.substr(0, n));
                column += 2 * static_cast<int>(n);
                bytes.remove_prefix(n);
            }
            return;
    }
}

void CPrintPage::NewLine() {
    column = 0;
    ++lineOnPage;
    if (lineOnPage >= linesPerPage_) PageBreak();
    AppendLineEnd(kLineFeed);
}

void CPrintPage::PageBreak() {
    AppendLineEnd(kFormFeed);
    lineOnPage = 0;
    column = 0;
    ++pageCount;
}

void CPrintPage::FillLine(char c) {
    const std::string_view one(&c, 1);
    if (textMode == TextMode::Wide) {
        while (column < lineWidth_ - 1) WriteText(one, TextMode::Wide);
    } else {
        while (column < lineWidth_) WriteText(one, TextMode::Normal);
    }
}

void CPrintPage::FinishPage() {
    ++pageCount;
    while (lineOnPage < linesPerPage_ - 3) NewLine();
    AppendLineEnd(kFormFeed);
    lineOnPage = 0;
    column = 0;
}

}  // namespace vux::print
