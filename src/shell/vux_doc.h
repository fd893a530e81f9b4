// The document object: the program title and the company lines of the
// settings. It reads the settings file once, while it is constructed, and
// installs the record for the whole program; nothing changes afterwards.
#pragma once

#include <string>
#include <vector>

namespace vux::shell {

class CVuxDoc {
  public:
    // Reads "\My documents\vux.ini" under the current device root.
    CVuxDoc();

    const std::string& title() const { return title_; }
    // OURCOMP1..5 and CUSTCOMP6, in that order.
    const std::vector<std::string>& ourCompany() const { return ourCompany_; }
    // CUSTCOMP1..6.
    const std::vector<std::string>& custCompany() const { return custCompany_; }

  private:
    std::string title_;
    std::vector<std::string> ourCompany_;
    std::vector<std::string> custCompany_;
};

}  // namespace vux::shell
