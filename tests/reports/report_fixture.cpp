/*
 * Prepares each report test: the constructor fixes the clock and writes a printer definition whose
 * output goes to a file, and the template helpers write a report's HTML parts into the same print
 * folder. Print builds a fresh CReportPrinter for each command. Printed reads that file back with
 * the trailing page padding cut off, so expectations hold only the content. AnyTempTableLeft looks
 * in the data folder for leftover temporary tables. The clock is installed program-wide until the
 * destructor clears it.
 */
#include "report_fixture.h"

#include "platform/files.h"
#include "print/file_channel.h"

namespace vux::reports::testing {

ReportTest::ReportTest() {
    clock.now = {2005, 3, 7, 9, 5, 7};
    // The pointer is cleared in the destructor, so a later test does not keep reading this
    // fixture's clock.
    SetCurrentClock(&clock);
    // Wide lines and long pages: nothing wraps or breaks unless a test wants it.
    EXPECT_TRUE(files::CreateFolder(device.Host("/my documents/vux/tisk")).ok());
    EXPECT_TRUE(
        files::WriteAll(device.Host("/my documents/vux/tisk/printer.ini"),
                        "interface=\"file\"\ninit=\"@\"\nleftmargin=\"0\"\nrightmargin=\"200\"\n"
                        "topmargin=\"0\"\nbottommargin=\"2700\"\nlinespace=\"45\"\n"
                        "bold_on=ESC\"E\"\nbold_off=ESC\"F\"\n")
            .ok());
}

ReportTest::~ReportTest() {
    SetCurrentClock(nullptr);
}

void ReportTest::WriteTemplate(const std::string& name, const std::string& text) {
    EXPECT_TRUE(files::WriteAll(device.Host("/my documents/vux/tisk/" + name), text).ok());
}

void ReportTest::WriteTemplates(const std::string names[5], const std::string texts[5]) {
    for (int i = 0; i < 5; ++i) WriteTemplate(names[i], texts[i]);
}

bool ReportTest::Print(const std::function<bool(print::CReportPrinter&)>& command) {
    // This answer is consumed by the start question the printer asks; a test that needs more
    // answers queues them itself.
    device.messages().QueueAnswer(true);  // "Prosim pripravi tiskalnik!"
    print::JobSetup setup;
    setup.users = &users;
    print::CReportPrinter printer(std::move(setup));
    return command(printer);
}

std::string ReportTest::Printed() const {
    Result<std::string> out = files::ReadAll(print::CFileChannel::OutputPath());
    if (!out.ok()) return "<none>";
    std::string bytes = *out;
    // At most one closing CR FF is cut, then every trailing CR LF; for example "X\r\n\r\n\r\f"
    // becomes "X".
    if (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\f") == 0) {
        bytes.resize(bytes.size() - 2);
    }
    while (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) {
        bytes.resize(bytes.size() - 2);
    }
    return bytes;
}

bool ReportTest::AnyTempTableLeft() const {
    for (const auto& entry : std::filesystem::directory_iterator(device.DataFolder())) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 is a prefix test, so "glavatmp1.dbf" counts but "xglavatmp" does
        // not.
        if (name.rfind("glavatmp", 0) == 0 || name.rfind("vsebtmp", 0) == 0 ||
            name.rfind("prodaja_tmp", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string Fields(std::initializer_list<std::pair<const char*, int>> fields) {
    std::string text;
    for (const auto& [name, width] : fields) {
        if (!text.empty()) text += "|";
        // For example Fields({{"a", 3}, {"b", 1}}) gives "<a href=\"a\"></a len=3>|<a
        // href=\"b\"></a len=1>".
        text += "<a href=\"" + std::string(name) + "\"></a len=" + std::to_string(width) + ">";
    }
    return text;
}

}  // namespace vux::reports::testing
