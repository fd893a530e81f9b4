// Where a print job finds the signed-in user's name for `gl_user`: the
// table login, seeked by login name on its tag LOGIN_TAG.
#pragma once

#include <string>

#include "platform/status.h"

namespace vux::print {

class UserDirectory {
  public:
    virtual ~UserDirectory() = default;
    // The user's name (field IME) for a login name: an empty text when no
    // user has that login; a failure when the table cannot be opened.
    virtual Result<std::string> UserName(const std::string& login) = 0;
};

// The directory on the data folder's table login.
UserDirectory& DefaultUserDirectory();

}  // namespace vux::print
