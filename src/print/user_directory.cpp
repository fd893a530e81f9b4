#include "print/user_directory.h"

#include "store/data_table.h"
#include "store/paths.h"

namespace vux::print {

namespace {

class LoginTableDirectory : public UserDirectory {
  public:
    Result<std::string> UserName(const std::string& login) override {
        Result<store::DataTable> table = store::DataTable::Open(store::TablePath("login"));
        if (!table.ok()) return table.status();
        // Only the user's own record: a near miss must not print another
        // user's name (nor the first user's when nobody has signed in).
        if (!table->SeekExact("LOGIN_TAG", "LOGIN", login)) return std::string();
        return table->Text("IME");
    }
};

}  // namespace

UserDirectory& DefaultUserDirectory() {
    static LoginTableDirectory directory;
    return directory;
}

}  // namespace vux::print
