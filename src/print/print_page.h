// The page buffer: the bytes of one printout with its line and page layout.
// Text is wrapped at the line width, lines are ended with CR LF and pages
// with CR FF once the page holds linesPerPage lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vux::print {

enum class TextMode : int { Raw = 0, Normal = 1, Wide = 2 };

struct PageGeometry {
    int lineSpace = 45;
    int leftMargin = 2;
    int rightMargin = 78;
    int topMargin = 360;
    int bottomMargin = 3600;
};

class CPrintPage {
  public:
    static constexpr size_t kInitialCapacity = 50000;
    static constexpr size_t kCapacityStep = 1000;
    // Bounds that keep a strange definition from asking for endless output.
    static constexpr int kMaxLineWidth = 1000;
    static constexpr int kMinLinesPerPage = 3;
    static constexpr int kMaxLinesPerPage = 10000;
    // The largest printout laid out: far beyond any receipt or report (a
    // 40,000-row report is about 3 MB), small enough for the device's memory.
    // Bytes beyond it are dropped and overflowed() says so; layout still
    // counts columns and lines, so every loop over them ends.
    static constexpr size_t kMaxPrintoutBytes = 16 * 1024 * 1024;

    explicit CPrintPage(const PageGeometry& geometry = {});

    void WriteText(std::string_view bytes, TextMode mode);
    void NewLine();
    void PageBreak();
    void FillLine(char c);
    void FinishPage();
    // Appends raw bytes (printer control sequences, DEL steps).
    void AppendRaw(std::string_view bytes);

    const std::string& bytes() const { return buffer_; }
    size_t length() const { return buffer_.size(); }
    // The capacity as the page accounts it: 50000 bytes, plus 1000 whenever
    // it is full. The storage itself grows geometrically, so laying out a
    // long printout stays linear.
    size_t capacity() const { return capacity_; }
    bool overflowed() const { return overflowed_; }

    int column = 0;
    int lineOnPage = 0;
    int pageCount = 0;
    TextMode textMode = TextMode::Normal;

    const PageGeometry& geometry() const { return geometry_; }
    int lineWidth() const { return lineWidth_; }
    int linesPerPage() const { return linesPerPage_; }

  private:
    void AppendLineEnd(char second);

    PageGeometry geometry_;
    int lineWidth_ = 76;
    int linesPerPage_ = 72;
    std::string buffer_;
    size_t capacity_ = kInitialCapacity;
    bool overflowed_ = false;
};

}  // namespace vux::print
