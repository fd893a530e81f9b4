// The document dialog's tab control: it owns the three pages, "Glava",
// "Pozicije" and "Artikli" (indexes 0, 1, 2), made with the dialog object so
// that the opening operations can fill them before their windows exist.
#pragma once

#include "sales/article_page.h"
#include "sales/header_page.h"
#include "sales/lines_page.h"
#include "window/window.h"

namespace vux::sales {

class CDocumentTabCtrl {
  public:
    enum { kHeader = 0, kLines = 1, kArticles = 2 };

    CDocumentTabCtrl(int controlId, window::Rect rect);

    int controlId() const { return controlId_; }
    window::Rect rect() const { return rect_; }
    CHeaderPage& header() { return header_; }
    CLinesPage& lines() { return lines_; }
    CArticlePage& articles() { return articles_; }

    // Inserts the tabs and makes the pages (their start runs now); the
    // header page is shown.
    void Insert(window::Dialog& dialog);
    // The user made another tab current: "Artikli" starts with an empty,
    // focused search field.
    void OnTabChanged(int previous, int current);

  private:
    int controlId_;
    window::Rect rect_;
    CHeaderPage header_;
    CLinesPage lines_;
    CArticlePage articles_;
};

}  // namespace vux::sales
