// "Zakaj ta cena": why the chosen article got its price, line by line
// (the promotion or price list, the classes and columns read, the rate, the
// retail value's formula). Reached only by the article page's "Zakaj"
// button; it reads nothing and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "window/window.h"

namespace vux::sales {

class CPriceExplanationDlg : public window::Dialog {
  public:
    enum { IDC_LINES = 1090 };

    CPriceExplanationDlg(const std::string& article, std::vector<std::string> lines);
    void OnInit() override;

  private:
    std::vector<std::string> lines_;
};

// Shows the explanation of `article`'s price modally.
void ShowPriceExplanation(const std::string& article, const std::vector<std::string>& lines);

}  // namespace vux::sales
