// A device with a file printer, templates written by the test, a fixed
// clock (7 March 2005, 09:05:07) and the user "Ana Novak", for printing
// documents and reports and reading back the bytes of "/printer_out.txt".
#pragma once

#include <functional>
#include <string>

#include "platform/clock.h"
#include "print/printjob.h"
#include "support/test_device.h"

namespace vux::reports::testing {

class FixedUsers : public print::UserDirectory {
  public:
    Result<std::string> UserName(const std::string&) override { return std::string("Ana"); }
};

class ReportTest : public ::testing::Test {
  protected:
    ReportTest();
    ~ReportTest() override;

    // Writes "/my documents/vux/tisk/<name>".
    void WriteTemplate(const std::string& name, const std::string& text);
    // The five templates of a report at once: "<prefix><part>" for the
    // parts given in the order header, continuation, labels, row, footer.
    void WriteTemplates(const std::string names[5], const std::string texts[5]);

    // Runs one print command as the program does: a CReportPrinter made for
    // it, the start question answered OK.
    bool Print(const std::function<bool(print::CReportPrinter&)>& command);
    // The bytes of "/printer_out.txt" without the page's closing padding
    // (the line ends that fill the page and its final CR FF); "<none>" when
    // nothing was printed.
    std::string Printed() const;
    // Files of the data folder named like the temporary tables.
    bool AnyTempTableLeft() const;

    vux::testing::TestDevice device;
    FakeClock clock;
    FixedUsers users;
};

// "<a href="name"></a len=W>" for each (name, width), joined by "|".
std::string Fields(std::initializer_list<std::pair<const char*, int>> fields);

}  // namespace vux::reports::testing
