// The template language, template by template, byte by byte.
#include "print/template_renderer.h"

#include <gtest/gtest.h>

namespace vux::print {
namespace {

using namespace std::string_literals;

const char kDefinition[] =
    "bold_on=ESC\"E\"\nbold_off=ESC\"F\"\nwide_on=N14\nwide_off=N20\nunderline_on=\"U\"\n"
    "italic_on=\"I\"\nitalic_off=\"i\"\nstrong_on=\"S\"\nstrong_off=\"s\"\n";

struct Rendered {
    std::string bytes;
    int column;
};

Rendered Render(const std::string& text, size_t occurrence = 0,
                PageGeometry geometry = PageGeometry{}) {
    CPrinterDefinition definition;
    definition.Parse(kDefinition);
    CPlaceholderTable values;
    values.AddValue("q", "2.000");
    values.AddValue("long", "abcdef");
    values.AddValue("v", "r0");
    values.AddValue("v", "r1");
    values.AddValue("name", "Ana");
    values.AddValue(std::string(kMaxPlaceholderName, 'n'), "Z");
    CPrintPage page(geometry);
    RenderTemplate(text, occurrence, page, definition, values);
    return {page.bytes(), page.column};
}

TEST(TemplateRendererTest, TagsAndTextByteForByte) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string del = "\x7f";
    const Case cases[] = {
        // Outside the body only the tags act.
        {"abc<b>def</b><u><i>",
         "\x1b"
         "E\x1b"
         "FUI"},
        // Each tag sends its own key's sequence.
        {"<i></i><strong></strong><I><STRONG>", "IiSsIS"},
        {"ab<body>c</body>d", "c"},
        // Source line ends never print; only tags break lines.
        {"<body>ab\r\ncd\n</body>", "abcd"},
        {"<body>a<br>b<BR>c< br >d", "a\r\nb\r\nc\r\nd"},
        {"<body>a<br/>b", "ab"},
        // Placeholders: the sample text gives the width.
        {"<body><a href=\"x\">12345</a>", "Ni de"},
        {"<body><a href=\"x\">123456789012345</a>", "Ni definirano  "},
        {"<body><a right><a href=\"q\">0000000.000</a>", "      2.000"},
        {"<body><a right><a href=\"long\">123</a>", "def"},
        {"<body><a href=\"long\">123</a>", "abc"},
        {"<body><a href=\"q\"></a len=7>|", "2.000  |"},
        {"<body><a right><a href=\"q\">1</a len=7>", "  2.000"},
        {"<body><a href=\"q\">12</a len=x>", "2."},
        // A later alignment tag replaces the earlier one.
        {"<body><a right><a left><a href=\"q\">1234567</a>|", "2.000  |"},
        // Only the sample inside the body counts towards the width.
        {"<body><a href=\"q\">12</body>345<body></a>|", "2.|"},
        // Names are cut at 255 characters.
        {"<body><a href=\"" + std::string(300, 'n') + "\">x</a>", "Z"},
        {"<body><a href=\"q\">12</a len=-3>|", "|"},
        {"<body><a right><a href=\"q\"></a>|", "|"},
        {"<BODY><A HREF=\"Name\">xxx</A>", "Ana"},
        {"<body><a href=\"name\">x<b>x</a>",
         "\x1b"
         "EAn"},                                  // nested tags act, are not counted
        {"<body><a href=\"name>xxx</a>", "Ana"},  // the name ends at the tag end
        {"<body></a>x", "x"},                     // no pending name: ignored
        // Columns.
        {"<body>12345678901234<pos=10>x", "12345678901234" + del + del + del + del + "x"},
        {"<body><pos=5>x", "     x"},
        {"<body><pos=20><rpos=5>x", std::string(25, ' ') + "x"},
        {"<body><pos=20><br><rpos=5>x", std::string(20, ' ') + "\r\n     x"},
        {"<body><pos=10><hr><rpos=5>x",
         std::string(10, ' ') + std::string(66, '-') + "\r\n     x"},
        {"<body><pos=10><hrb><rpos=5>x",
         std::string(10, ' ') + std::string(66, '=') + "\r\n     x"},
        {"<body>ab<pos=76>c<pos=-1>d<pos=>e", "abcde"},
        {"<body><wide><pos=3>x", "\x0e  " + del + "x"},
        // Wide text and rules.
        {"<body><wide>ab</wide>c",
         "\x0e"
         "ab\x14"
         "c"},
        {"<body>ab<hr>", "ab" + std::string(74, '-') + "\r\n"},
        {"<body><hrb>", std::string(76, '=') + "\r\n"},
        // Damaged templates: stop at the zero byte or at a tag left open.
        {"<body>ab\0cd"s, "ab"},
        {"<body>ab<b", "ab"},
        {"<body>ab<" + std::string(6000, 'b') + ">c", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Render(c.text).bytes, c.expected) << c.text.substr(0, 80);
    }
}

TEST(TemplateRendererTest, RowsReadTheirOwnOccurrence) {
    const std::string row = "<body><a href=\"v\">xx</a><br>";
    EXPECT_EQ(Render(row, 0).bytes, "r0\r\n");
    EXPECT_EQ(Render(row, 1).bytes, "r1\r\n");
    EXPECT_EQ(Render(row, 2).bytes, "Ni\r\n");
}

TEST(TemplateRendererTest, PosBackStepsLeaveTheColumnThere) {
    Rendered r = Render("<body>12345678901234<pos=10>");
    EXPECT_EQ(r.column, 10);
}

TEST(TemplateRendererTest, AnEmptyFieldKeepsTheTextModeOfTheLastText) {
    // The header ends in wide mode; a rule after a field that writes nothing
    // is still filled with wide cells: 10 of them on a 20-column line.
    const std::string labels[] = {
        "<body><a href=\"x\"></a><hr>",
        "<body><a right><a href=\"x\"></a><hr>",
        "<body><a href=\"x\">abc</a len=0><hr>",
    };
    for (const std::string& label : labels) {
        CPrinterDefinition definition;
        CPlaceholderTable values;
        CPrintPage page(PageGeometry{45, 0, 20, 360, 3600});
        RenderTemplate("<body><wide>W<br>", 0, page, definition, values);
        const size_t headerEnd = page.length();
        RenderTemplate(label, 0, page, definition, values);
        EXPECT_EQ(page.bytes().substr(headerEnd), std::string(10, '-') + "\r\n") << label;
    }
}

TEST(TemplateRendererTest, HugeFieldWidthsAreBounded) {
    Rendered r = Render("<body><a href=\"q\"></a len=2000000000>");
    EXPECT_LE(r.bytes.size(), 2u * kMaxFieldWidth);
}

TEST(CountLineBreaksTest, OnlyTheExactLowerCaseTagCounts) {
    struct Case {
        std::string text;
        int count;
    };
    const Case cases[] = {
        {"", 0},
        {"<br><BR><br/><br >x<br>", 2},
        {"<br><br><br>", 3},
        {"<br>\0<br>"s, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CountLineBreaks(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace vux::print
