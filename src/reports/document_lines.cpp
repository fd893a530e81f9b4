/*
 * Turns a document's lines into printout rows and footer values. For each line, AddLineValues
 * positions artikli on the article through FindArticle, looks up the certificate in veterin,
 * computes the amounts with ComputeLineValues, adds them to the job and sums them into the totals.
 * AddFooterValues then writes those totals. Tables are read through their current record, so each
 * value is taken right after its seek.
 */
#include "reports/document_lines.h"

#include "reports/report_output.h"
#include "store/catalogue.h"
#include "store/paths.h"

namespace vux::reports {

namespace {

// Seeks the article; when it is missing the index may be stale, so it is
// rebuilt once and the seek repeated.
bool FindArticle(std::optional<store::DataTable>& artikli, const std::string& artikel) {
    if (artikli->SeekExact("ART_TAG", "ARTIKEL", artikel)) return true;
    // The table is released before the index rebuild and opened again afterwards, so the repeated
    // seek uses the rebuilt index. The rebuild's own result is not checked; only the second seek
    // decides.
    artikli.reset();
    (void)store::DataTable::RebuildIndex(store::TablePath("artikli"), *store::FindLayout("artikli"));
    artikli = OpenDataTable("artikli");
    // When the reopen fails, artikli stays empty and false is returned, so the caller must stop
    // before dereferencing it.
    return artikli && artikli->SeekExact("ART_TAG", "ARTIKEL", artikel);
}

}  // namespace

int AddLineValues(print::CPrintJob& job, LineSources& sources, DocumentTotals& totals) {
    store::DataTable& line = sources.lines;
    int n = 0;
    // The loop starts at the current record, not the first, so the caller positions lines
    // beforehand; a table not on a record gives 0.
    for (bool on = line.OnRecord(); on; on = line.Next()) {
        ++n;
        const std::string artikel = line.Text("ARTIKEL");
        // The rows already added for earlier lines stay in the job when -1 is returned.
        if (!FindArticle(sources.artikli, artikel)) return -1;
        store::DataTable& article = *sources.artikli;
        if (sources.veterin.SeekExact("ART_TAG", "ARTIKEL", artikel)) {
            AddText(job, "vs_st_vet_potrdila", sources.veterin.Text("POTRDILO"));
            AddText(job, "vs_dat_veljavnosti_vet_potrdila", sources.veterin.Text("VELJAVNOST"));
        } else {
            // A line without a certificate gets a single space in both fields.
            job.AddValue("vs_st_vet_potrdila", " ");
            job.AddValue("vs_dat_veljavnosti_vet_potrdila", " ");
        }
        const LineInput in{line.Number("CENA"), line.Number("KOLICINA"), line.Number("RABAT"),
                           line.Number("MARZA"), line.Number("DAVEK")};
        const LineValues v = ComputeLineValues(in);
        job.AddNumber("vs_zap_st", n, 0);
        AddText(job, "vs_sifra", artikel);
        job.AddNumber("vs_kolicina", in.kolicina, 3);
        job.AddNumber("vs_cena_kos", in.cena, 2);
        job.AddNumber("vs_rabat_odstotek", in.rabat, 2);
        job.AddNumber("vs_ddv_odstotek", in.davek, 2);
        job.AddNumber("vs_marza_odstotek", in.marza, 2);
        job.AddNumber("vs_vrednost_brez_ddv", v.vrednostBrezDdv, 2);
        job.AddNumber("vs_marza_na_enoto", v.marzaNaEnoto, 2);
        job.AddNumber("vs_marza_znesek", v.marzaZnesek, 2);
        job.AddNumber("vs_mpc_brez_ddv", v.mpcBrezDdv, 2);
        job.AddNumber("vs_mpc_z_ddv", v.mpcZDdv, 2);
        job.AddNumber("vs_ddv_na_enoto", v.ddvNaEnoto, 2);
        job.AddNumber("vs_maloprodajna_vrednost_brez_ddv", v.maloprodajnaBrezDdv, 2);
        job.AddNumber("vs_maloprodajna_vrednost_z_ddv", v.maloprodajnaZDdv, 2);
        job.AddNumber("vs_ddv_znesek", v.ddvZnesek, 2);
        AddText(job, "vs_naziv", article.Text("NAZIV"));
        AddText(job, "vs_kratki_naziv", article.Text("NAZIV_K"));
        AddText(job, "vs_enota_mere", article.Text("MERA"));
        AddText(job, "vs_koda", article.Text("KODA"));
        AddText(job, "vs_koda_pakiranja", article.Text("KODA_PAK"));
        AddText(job, "vs_tip_artikla", article.Text("TIP_ARTIKL"));
        totals.Add(in, v);
    }
    return n;
}

void AddFooterValues(print::CPrintJob& job, const DocumentTotals& totals) {
    // The VAT amounts are the bases times a fixed rate, not sums of the lines' ddvZnesek. Example:
    // bases 100 and 200 give 8, 38 and 46; the discount total is t1 minus t2.
    job.AddNumber("ng_ddv_8%_osnova", totals.b8, 2);
    job.AddNumber("ng_ddv_19%_osnova", totals.b19, 2);
    job.AddNumber("ng_ddv_8%_znesek_davka", totals.Ddv8(), 2);
    job.AddNumber("ng_ddv_19%_znesek_davka", totals.Ddv19(), 2);
    job.AddNumber("ng_ddv_skupaj", totals.DdvSkupaj(), 2);
    job.AddNumber("ng_skupni_znesek_brez_ddv", totals.t1, 2);
    job.AddNumber("ng_skupni_znesek_brez_ddv_z_rabatom", totals.t2, 2);
    job.AddNumber("ng_rabat_skupaj", totals.RabatSkupaj(), 2);
    job.AddNumber("ng_skupni_znesek_z_ddv", totals.t3, 2);
}

}  // namespace vux::reports
