// CChooseDocTypeDlg "Izberite dokument": picks the type of a new document
// when no main-screen button chose it. One radio button per type of the
// main screen's list (at most ten, up to the first without a KRATICA).
#pragma once

#include <string>
#include <vector>

#include "window/window.h"

namespace vux::sales {

// One document type as the main screen lists it. Texts are UTF-8.
struct DocTypeChoice {
    std::string menu;
    std::string kratica;
};

class CChooseDocTypeDlg : public window::Dialog {
  public:
    enum { IDD = 134, IDC_CHOOSE = 1001, IDC_FIRST_TYPE = 4010 };
    static constexpr int kMaxTypes = 10;

    explicit CChooseDocTypeDlg(std::vector<DocTypeChoice> types);

    void OnInit() override;
    bool OnCommand(int id) override;

  private:
    std::vector<DocTypeChoice> types_;
    int made_ = 0;
};

// The index chosen by the last run, -1 when it ended another way.
int& ChosenDocTypeIndex();

// Runs the dialog and returns the chosen index (into `types`) or -1.
int ChooseDocumentType(const std::vector<DocTypeChoice>& types);

}  // namespace vux::sales
