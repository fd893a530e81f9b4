#include "shell/help_text.h"

#include <gtest/gtest.h>

namespace vux::shell {
namespace {

TEST(HelpText, HtmlBecomesWrappedLines) {
    struct Case {
        const char* html;
        size_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"<p>Ena</p><p>Dva</p>", 20, {"Ena", "Dva"}},
        {"a<br>b<BR/>c", 20, {"a", "b", "c"}},
        // Scripts and styles never reach the text, whatever their case.
        {"<SCRIPT>alert('x')</script>vidno<style>p{}</STYLE>", 20, {"vidno"}},
        {"&lt;b&gt; &amp; &quot;x&quot;&nbsp;y", 30, {"<b> & \"x\" y"}},
        {"&#269;rka &#x17E;aba",
         20,
         {"\xC4\x8Drka \xC5\xBE"
          "aba"}},
        // Broken entities stay as written.
        {"&#xZZ; &bogus; & a", 30, {"&#xZZ; &bogus; & a"}},
        {"ena dva tri stiri", 8, {"ena dva", "tri", "stiri"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},                          // a long word is cut
        {"\xC4\x8D\xC4\x8D\xC4\x8D", 2, {"\xC4\x8D\xC4\x8D", "\xC4\x8D"}},  // by characters
        {"<p>a</p><p></p><p></p><p>b</p>", 10, {"a", "b"}},                 // no empty lines
        {"  vec   presledkov\n\r\tin vrstic ", 40, {"vec presledkov in vrstic"}},
        {"konec <b nedokoncano", 20, {"konec"}},
        {"", 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlToLines(c.html, c.width), c.lines) << c.html;
}

}  // namespace
}  // namespace vux::shell
