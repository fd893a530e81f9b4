/*
 * Fills the customer block of a document printout from kupci. The customer's record is read first;
 * when its payer is a different customer found in kupci, the customer prints as the branch and the
 * payer's record as the customer. Read copies the fields of whatever record kupci is on, so each
 * call must follow its seek.
 */
#include "reports/customer_values.h"

#include "reports/report_output.h"

namespace vux::reports {

namespace {

struct CustomerRecord {
    std::string kupec, naziv, naslov, kraj, davcna, rokPlacila, placnik;
};

CustomerRecord Read(const store::DataTable& kupci) {
    return {kupci.Text("KUPEC"),     kupci.Text("NAZIV_K1"),  kupci.Text("NASLOV_K"),
            kupci.Text("KRAJ_K"),    kupci.Text("DAVCNA_ST"), kupci.Text("ROKPLACILA"),
            kupci.Text("PLACNIK")};
}

}  // namespace

bool AddCustomerValues(print::CPrintJob& job, store::DataTable& kupci, const std::string& kupec) {
    if (!kupci.SeekExact("KUPEC_TAG", "KUPEC", kupec)) return false;
    const CustomerRecord customer = Read(kupci);
    CustomerRecord shown = customer;
    const bool ownPayer = store::Trim(customer.placnik) == store::Trim(customer.kupec);
    // This second seek moves kupci onto the payer, which is why the customer's fields were copied
    // before it. Example: K2 with PLACNIK K1 prints K2 as the branch and K1, with K1's payment
    // term, as the customer.
    const bool isBranch =
        !ownPayer && kupci.SeekExact("KUPEC_TAG", "KUPEC", store::Trim(customer.placnik));
    if (isBranch) {
        shown = Read(kupci);
        AddText(job, "gl_sifra_poslovalnice", kupec);
        AddText(job, "gl_naziv_poslovalnice", customer.naziv);
        AddText(job, "gl_naslov_poslovalnice", customer.naslov);
        AddText(job, "gl_kraj_poslovalnice", customer.kraj);
        AddText(job, "gl_ds_poslovalnice", customer.davcna);
    } else {
        // Without a branch the five branch keys are still added, empty, so on success every
        // gl_*_poslovalnice key has a value.
        for (const char* name : {"gl_sifra_poslovalnice", "gl_naziv_poslovalnice",
                                 "gl_naslov_poslovalnice", "gl_kraj_poslovalnice",
                                 "gl_ds_poslovalnice"}) {
            job.AddValue(name, "");
        }
    }
    AddText(job, "gl_sifra_kupca", shown.kupec);
    AddText(job, "gl_naziv_kupca", shown.naziv);
    AddText(job, "gl_naslov_kupca", shown.naslov);
    AddText(job, "gl_kraj_kupca", shown.kraj);
    AddText(job, "gl_ds_kupca", shown.davcna);
    AddText(job, "gl_rok_placila", shown.rokPlacila);
    return true;
}

}  // namespace vux::reports
