// gl_user comes from the login table, by whole login name only.
#include "print/user_directory.h"

#include "platform/files.h"
#include "print_test_support.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/paths.h"

namespace vux::print {
namespace {

class UserDirectoryTest : public testing::PrintFixture {};

TEST_F(UserDirectoryTest, FindsTheUsersOwnRecordOnly) {
    // Before any login table exists, the lookup fails instead of returning an empty name.
    EXPECT_FALSE(DefaultUserDirectory().UserName("ana").ok()) << "no login table";

    ASSERT_TRUE(files::CreateFolder(root / "My documents" / "vux").ok());
    const std::string path = store::TablePath("login");
    ASSERT_TRUE(store::DataTable::Create(path, *store::FindLayout("login")).ok());
    {
        Result<store::DataTable> table = store::DataTable::Open(path);
        ASSERT_TRUE(table.ok());
        // Ana is stored after Bojan, so finding her proves the lookup checks more than the first
        // record.
        for (auto [login, name] : {std::pair{"bojan", "Bojan Kos"}, {"ana", "Ana Novak"}}) {
            ASSERT_TRUE(table->AppendBlank().ok());
            ASSERT_TRUE(table->SetText("LOGIN", login).ok());
            ASSERT_TRUE(table->SetText("IME", name).ok());
        }
        ASSERT_TRUE(table->Close().ok());
    }
    struct Case {
        std::string login, name;
    };
    const Case cases[] = {
        {"ana", "Ana Novak"}, {"bojan", "Bojan Kos"}, {"an", ""}, {"anab", ""}, {"", ""}};
    for (const Case& c : cases) {
        Result<std::string> name = DefaultUserDirectory().UserName(c.login);
        ASSERT_TRUE(name.ok()) << name.status().ToString();
        std::string trimmed = *name;
        // Trailing spaces are dropped before comparing. For an all-blank result, find_last_not_of
        // gives npos, npos + 1 wraps to 0, and the whole string is erased, leaving "".
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        EXPECT_EQ(trimmed, c.name) << c.login;
    }
}

}  // namespace
}  // namespace vux::print
