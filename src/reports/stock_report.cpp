/*
 * Prints every stock row whose quantity is not zero, together with its article's fields. The
 * article table is read once into an ArticleIndex, and the walk over the stock rows queries it by
 * each row's code. A code with no article asks the user whether to skip that row or stop the
 * report. Rows are numbered as they are added, and the templates load only after the tables are
 * closed.
 */
#include <cstdlib>
#include <unordered_map>

#include "platform/codepage.h"
#include "print/print_messages.h"
#include "reports/report_common.h"
#include "reports/reports.h"
#include "window/messages.h"

namespace vux::reports {

namespace {

struct ArticleFields {
    std::string naziv, nazivK, koda, kodaPak, mera, tip;
    double kolVPak = 0;
};

// Copies the fields the report prints, so the index still holds them after the article table's
// cursor moves on.
ArticleFields Read(const store::DataTable& a) {
    return {a.Text("NAZIV"), a.Text("NAZIV_K"),    a.Text("KODA"), a.Text("KODA_PAK"),
            a.Text("MERA"),  a.Text("TIP_ARTIKL"), a.Number("KOL_V_PAK")};
}

// The number an article code reads as: leading blanks, a sign and digits up
// to the first other character (none: 0).
long long CodeValue(std::string_view code) {
    // The string copy gives strtoll the terminating zero that a string_view need not have.
    return std::strtoll(std::string(code).c_str(), nullptr, 10);
}

// Plain digits only: a sign, a point or an inner blank makes the code non-numeric, so it is looked
// up by its whole text.
bool IsNumber(const std::string& trimmed) {
    if (trimmed.empty()) return false;
    for (char c : trimmed) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The articles found by the stock rows' codes: a numeric code finds the
// first article (in stored order) whose code has the same value, so 00042
// finds 42; any other code finds its article by the whole code only.
class ArticleIndex {
  public:
    explicit ArticleIndex(store::DataTable& artikli) {
        for (bool on = artikli.First(); on; on = artikli.Next()) {
            const std::string code = artikli.Text("ARTIKEL");
            const std::string trimmed = store::Trim(code);
            // try_emplace keeps the first article for each value and each trimmed code, so a later
            // duplicate, such as 042 after 42, never replaces it.
            byValue_.try_emplace(CodeValue(code), Read(artikli));
            byCode_.try_emplace(trimmed, Read(artikli));
        }
    }
    const ArticleFields* Find(const std::string& stockCode) const {
        const std::string trimmed = store::Trim(stockCode);
        // A numeric stock code is looked up by value only; when no article has that value, the
        // code is not tried as text.
        if (IsNumber(trimmed)) {
            auto it = byValue_.find(CodeValue(trimmed));
            return it == byValue_.end() ? nullptr : &it->second;
        }
        auto it = byCode_.find(trimmed);
        return it == byCode_.end() ? nullptr : &it->second;
    }

  private:
    std::unordered_map<long long, ArticleFields> byValue_;
    std::unordered_map<std::string, ArticleFields> byCode_;
};

bool ContinueWithoutArticle(const std::string& artikel) {
    window::MessageBoxSpec box;
    box.text = "V zalogi je artikel \"" + CurrentCodePage().ToUtf8(store::TrimRight(artikel)) +
               "\" ki ga ni v artikli.dbf\nZelite vseeno nadaljevati z izpisom?";
    box.caption = "Napaka";
    box.icon = window::Icon::Error;
    box.buttons = window::Buttons::YesNo;
    box.topmost = true;
    return window::CurrentMessages().Run(box);
}

}  // namespace

bool PrintStockReport(print::CReportPrinter& printer, Output output) {
    print::CPrintJob& job = printer.job();
    if (!job.StartJob()) return false;
    AddReportDate(job);
    int rows = 0;
    {
        std::optional<store::DataTable> artikli = OpenDataTable("artikli");
        std::optional<store::DataTable> zaloga = OpenDataTable("zaloga");
        if (!artikli || !zaloga) {
            print::ShowError("Ne morem odpreti vseh potrebnih dbf datotek!", "Napaka!");
            return false;
        }
        const ArticleIndex articles(*artikli);
        for (bool on = zaloga->First(); on; on = zaloga->Next()) {
            const double quantity = zaloga->Number("ZALOGA");
            // Zero rows are skipped before any lookup, so they never ask about a missing article.
            if (quantity == 0) continue;
            const std::string artikel = zaloga->Text("ARTIKEL");
            const ArticleFields* a = articles.Find(artikel);
            if (!a) {
                // Yes skips this row and goes on; No ends the report without printing.
                if (ContinueWithoutArticle(artikel)) continue;
                return false;
            }
            // Numbered only after the article is found, so skipped rows leave no gap in vs_zap_st.
            ++rows;
            job.AddNumber("vs_zap_st", rows, 0);
            AddText(job, "vs_sifra", artikel);
            job.AddNumber("vs_zaloga", quantity, 3);
            AddText(job, "vs_trajanje", zaloga->Text("TRAJANJE"));
            AddText(job, "vs_naziv", a->naziv);
            AddText(job, "vs_kratki_naziv", a->nazivK);
            AddText(job, "vs_koda", a->koda);
            AddText(job, "vs_koda_pakiranja", a->kodaPak);
            AddText(job, "vs_enota_mere", a->mera);
            job.AddNumber("vs_kolicina_v_pakiranju", a->kolVPak, 3);
            AddText(job, "vs_tip_artikla", a->tip);
        }
    }
    if (!LoadReportTemplates(job, {"glava_zaloga.html", "glava2_zaloga.html",
                                   "vsebina_zaloga_labels.html", "vsebina_zaloga_values.html",
                                   "noga_zaloga.html"})) {
        return false;
    }
    return FinishPrintout(job, rows, output);
}

}  // namespace vux::reports
