// Reading printer definition files, and the channel a definition chooses.
#include "print/printer_definition.h"

#include "print/file_channel.h"
#include "print/serial_channel.h"
#include "print_test_support.h"

namespace vux::print {
namespace {

using namespace std::string_literals;

// Each case parses one definition text and looks up one key, and std::nullopt means the key is not
// found. Tokens of a value run together: ESC gives 0x1b. N with decimal digits gives one byte from
// the low eight bits, so N300 gives 300 - 256 = 44 = 0x2c. $ with hex digits does the same, so
// $1FF is 511 and keeps 0xff. Quoted or apostrophe text is copied.
TEST(PrinterDefinitionParseTest, ValuesByteForByte) {
    struct Case {
        std::string file;
        std::string key;
        std::optional<std::string> value;
    };
    // The ESC"E" result is split into two literals because "\x1bE" would be read as a single hex
    // escape. The N0 case uses the s suffix so its embedded NUL stays in the std::string.
    const Case cases[] = {
        {"init=ESC\"E\"\n", "init",
         "\x1b"
         "E"},
        {"init=N0,N65\n", "init", "\0A"s},
        {"init=N300\n", "init", "\x2c"},                   // low eight bits
        {"init=N99999999999999999999\n", "init", "\xff"},  // (10^20 - 1) mod 256
        {"init=$1b$41 $ff\n", "init", "\x1b\x41\xff"},
        {"init=$1FF\n", "init", "\xff"},
        {"init='A' 'b'\n", "init", "Ab"},
        {"init='A\n", "init", ""},    // no closing apostrophe: both dropped
        {"init='AB'\n", "init", ""},  // 'A dropped, B a stray, the last ' alone
        {"init=ESCN64\"x y\"\n", "init", "\x1b@x y"},
        {"init=\"a#b\"\n", "init", "a"},    // a comment cuts quotes too
        {"init=\"open\n", "init", "open"},  // unclosed quote: to the end of the line
        {"init=\"\"\n", "init", ""},
        {"init=N\n", "init", ""},  // N without digits is a stray
        {"init=E S C\n", "init", ""},
        {"init=\"abc\"\r\n", "init", "abc"},
        {"  Bold_On=ESC\n", "bold_on", "\x1b"},
        {"bold_on =ESC\n", "bold_on", std::nullopt},  // blank before "=" belongs to the key
        {"a=N1\na=N2\n", "a", "\x01"},                // the first one counts
        {"# comment\n=N1\n\nx\ny=N3", "y", "\x03"},
        {"leftmargin=\"3\"", "leftmargin", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CPrinterDefinition definition;
        definition.Parse(c.file);
        // loaded() holds after every Parse in this table, including texts whose value comes out
        // empty.
        EXPECT_TRUE(definition.loaded());
        // A lookup of "bold_on" finds a line written "  Bold_On", so leading blanks and letter
        // case of a key do not separate keys. Lines with no key or no "=" are skipped, and the
        // last line needs no newline.
        EXPECT_EQ(definition.LookupKey(c.key), c.value);
    }
}

// A 5000-byte quoted value is cut to kMaxValueBytes. The N1 after it does not push the value past
// that bound, and the next line is still read as its own key.
TEST(PrinterDefinitionParseTest, LongValuesAreBounded) {
    CPrinterDefinition definition;
    definition.Parse("init=\"" + std::string(5000, 'x') + "\" N1\nname=\"P\"");
    ASSERT_TRUE(definition.LookupKey("init"));
    EXPECT_EQ(definition.LookupKey("init")->size(), CPrinterDefinition::kMaxValueBytes);
    EXPECT_EQ(definition.LookupKey("name"), "P");
}

// LookupNumber skips leading blanks, takes a minus sign and decimal digits, and stops at the first
// other character, so "  -12x" gives -12. Text without digits and an empty value both give 0.
// 99999999999 exceeds the int range and is clamped to 2147483647.
TEST(PrinterDefinitionParseTest, NumbersReadAsDecimalIntegers) {
    struct Case {
        std::string value;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"\"3\"", 3}, {"\"  -12x\"", -12}, {"\"x\"", 0}, {"", 0}, {"\"99999999999\"", 2147483647},
    };
    for (const Case& c : cases) {
        CPrinterDefinition definition;
        definition.Parse("linespace=" + c.value);
        EXPECT_EQ(definition.LookupNumber("linespace"), c.number) << c.value;
        // An absent key yields std::nullopt, unlike a present key whose value is not a number.
        EXPECT_EQ(definition.LookupNumber("topmargin"), std::nullopt);
    }
}

class DefinitionFileTest : public testing::PrintFixture {};

// A missing file and a file one byte over kMaxFileBytes are refused alike: LoadDeviceDefinition
// returns false, loaded() is false, and exactly one error box is shown. The last part shows that
// device paths match regardless of letter case.
TEST_F(DefinitionFileTest, MissingOrHugeFileIsNotLoaded) {
    WriteDeviceFile("/big.ini", std::string(CPrinterDefinition::kMaxFileBytes + 1, 'x'));
    for (const char* path : {"/none.ini", "/big.ini"}) {
        messages.Clear();
        CPrinterDefinition definition;
        EXPECT_FALSE(definition.LoadDeviceDefinition(path));
        EXPECT_FALSE(definition.loaded());
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Ne morem odpreti datoteke tiskalnika"});
        EXPECT_EQ(messages.shown()[0].box.caption, "Napaka");
    }
    WriteDeviceFile("/My Documents/VUX/tisk/printer.ini", "name=\"P40\"\n");
    CPrinterDefinition definition;
    EXPECT_TRUE(definition.LoadDeviceDefinition("/my documents/vux/tisk/printer.ini"));
    EXPECT_EQ(definition.LookupKey("name"), "P40");
}

// "FILE" and "file" both pick the file channel, while "usb" and a text with no interface key give
// serial on COM1:. Flow-control names match regardless of case, and "ack/nack" gives AckNak. An
// unknown name such as "rts" falls back to None and shows one error box.
TEST_F(DefinitionFileTest, InterfaceAndFlowControlChooseTheChannel) {
    struct Case {
        std::string file;
        bool fileChannel;
        std::string port;
        FlowControlMode mode;
        bool unknownMode;
    };
    const Case cases[] = {
        {"", false, "COM1:", FlowControlMode::None, false},
        {"interface=\"FILE\"", true, "", FlowControlMode::None, false},
        {"interface=\"serial\"\nflowcontrol=\"XON/XOFF\"", false, "COM1:", FlowControlMode::XonXoff,
         false},
        {"interface=\"usb\"\nflowcontrol=\"ack/nack\"", false, "COM1:", FlowControlMode::AckNak,
         false},
        {"flowcontrol=\"Dtr\"", false, "COM1:", FlowControlMode::Dtr, false},
        {"interface=\"file\"\nflowcontrol=\"rts\"", true, "", FlowControlMode::None, true},
        {"flowcontrol=\"none\"", false, "COM1:", FlowControlMode::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.Clear();
        CPrinterDefinition definition;
        definition.Parse(c.file);
        std::unique_ptr<CPrinterChannel> channel = CreateChannel(definition);
        EXPECT_EQ(channel->flowControlMode(), c.mode);
        EXPECT_EQ(dynamic_cast<CFileChannel*>(channel.get()) != nullptr, c.fileChannel);
        // The port is compared only for serial channels, so the empty port in the file-channel
        // cases is never checked.
        if (auto* serial = dynamic_cast<CSerialChannel*>(channel.get())) {
            EXPECT_EQ(serial->portName(), c.port);
        }
        if (c.unknownMode) {
            ASSERT_EQ(messages.Texts(),
                      std::vector<std::string>{"Neznan nadzor prenosa za tiskanlik!"});
            EXPECT_EQ(messages.shown()[0].box.caption, "Napaka!");
        } else {
            EXPECT_TRUE(messages.shown().empty());
        }
    }
    CPrinterDefinition irda;
    irda.Parse("interface=\"IrDA\"");
    EXPECT_EQ(InterfaceKindOf(irda), InterfaceKind::IrDA);
}

}  // namespace
}  // namespace vux::print
