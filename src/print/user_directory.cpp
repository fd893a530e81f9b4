#include "print/user_directory.h"

namespace vux::print {

namespace {

// Placeholder until the table engine can open login: reports the table as
// unreadable, so a job refuses to print rather than print a wrong name.
class UnavailableUserDirectory : public UserDirectory {
  public:
    Result<std::string> UserName(const std::string&) override {
        return Status::NotSupported("the table login cannot be read yet");
    }
};

}  // namespace

UserDirectory& DefaultUserDirectory() {
    static UnavailableUserDirectory directory;
    return directory;
}

}  // namespace vux::print
