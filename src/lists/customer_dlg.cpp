/*
 * Lets the user pick a customer from the kupci table, either by search text or by scrolling a grid
 * ordered by a tag, and starts a document for the chosen row. List rebinds the grid each time,
 * filtered on the combo's field or ordered by orderTag_. Clicks record selectedRow_ and
 * selectedColumn_; header clicks change the order, and data-row clicks fill the detail labels.
 * Open refuses while glavedok has a record, then picks the document type unless
 * typeChosenByButton_ is set, and hands the row's fields to a new sales document or a new
 * receiving.
 */
#include "lists/customer_dlg.h"

#include "lists/new_receiving.h"
#include "platform/codepage.h"
#include "sales/open_document.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"
#include "xbase/literal.h"

namespace vux::lists {
namespace {

// Fields of kupci by position.
enum : int {
    kKupec = 1, kNazivK1 = 2, kNazivK2 = 3, kNazivK3 = 4, kNaslovK = 6, kKrajK = 7,
    kRokPlacila = 8, kDavcnaSt = 9, kRabatnaSk = 10, kMarznaSk = 11, kCenik = 12,
    kPlacnik = 17, kSkupina = 18,
};

const char* const kSearchFields[] = {"KUPEC", "NAZIV_K1", "NASLOV_K", "KRAJ_K"};

constexpr const char* kDocumentOpen = "Najprej morate zaključiti dokument št. ";
constexpr const char* kCannotOpenKupci = "Ne morem odpreti tabele kupci";
constexpr const char* kCannotOrder = "Ne morem urediti po tem polju..";

}  // namespace

CCustomerDlg::CCustomerDlg(std::string menu, std::string kratica)
    : Dialog("CCustomerDlg", window::Form("Izbira kupca")),
      menu_(std::move(menu)),
      kratica_(std::move(kratica)) {
    window::Form& f = form();
    f.AddEdit(IDC_SEARCH_TEXT, {4, 4, 96, 20});
    f.AddCombo(IDC_SEARCH_FIELD, {102, 4, 64, 20});
    f.AddButton(IDC_SEARCH, "!", {168, 4, 22, 20});
    f.AddButton(IDC_OPEN, "Odpri", {192, 4, 44, 20});
    f.AddGrid(IDC_GRID, {4, 28, 232, 146}, &grid_);
    f.AddGroupBox(IDC_CUSTOMER_GROUP, "Kupec", {4, 176, 232, 76});
    f.AddLabel(IDC_K1, "k1", {10, 190, 222, 14});
    f.AddLabel(IDC_K2, "k2", {10, 204, 222, 14});
    f.AddLabel(IDC_K3, "k3", {10, 218, 222, 14});
    f.AddLabel(IDC_K4, "k4", {10, 232, 222, 14});
    // Caption, value: DAVCNA_ST holds 20 characters and gets a line of its own.
    const struct {
        const char* caption;
        int id;
        window::Rect captionRect, valueRect;
    } details[] = {
        {"Dav.st.:", IDC_K5, {4, 254, 58, 15}, {62, 254, 174, 15}},
        {"Rab.sk.:", IDC_K7, {4, 269, 58, 15}, {62, 269, 56, 15}},
        {"Mar.sk.:", IDC_K8, {120, 269, 58, 15}, {178, 269, 58, 15}},
        {"Cenik:", IDC_K9, {4, 284, 58, 15}, {62, 284, 56, 15}},
        {"Placnik:", IDC_K10, {120, 284, 58, 15}, {178, 284, 58, 15}},
        {"Rok plac:", IDC_K11, {4, 299, 58, 15}, {62, 299, 56, 15}},
    };
    // Captions take consecutive ids from IDC_FIRST_CAPTION, and each value label's placeholder
    // text is numbered by its id's distance from IDC_K1.
    int captionId = IDC_FIRST_CAPTION;
    for (const auto& d : details) {
        f.AddLabel(captionId++, d.caption, d.captionRect);
        f.AddLabel(d.id, "k" + std::to_string(d.id - IDC_K1 + 1), d.valueRect);
    }
}

void CCustomerDlg::OnInit() {
    grid_.ResetFieldLayout();
    // Hides these kupci fields while the others keep the layout's default; the layout has to be
    // set before List attaches the table.
    for (int field : {3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        grid_.SetFieldShown(grid::GridTable::Main, field, false);
    orderTag_ = "NAZIV_TAG";
    List(true);
    grid_.ResetLogFile(kLogFile);
    form().SetItems(IDC_SEARCH_FIELD, {"sifra", "naziv", "naslov", "kraj"});
    form().SetSelected(IDC_SEARCH_FIELD, 0);
    form().SetFocus(IDC_SEARCH_TEXT);
}

// The user's text keeps the beginning match of `=`, written as a literal
// that no character of it can end.
void CCustomerDlg::List(bool openSingleHit) {
    // Closes the previous binding before the new attach; if that attach fails, the grid stays
    // unbound.
    grid_.DetachTable();
    const std::string text = form().Text(IDC_SEARCH_TEXT);
    if (!text.empty()) {
        int choice = form().Selected(IDC_SEARCH_FIELD);
        // With no selection (-1) or an unknown index, the search falls back to the first field,
        // KUPEC.
        if (choice < 0 || choice > 3) choice = 0;
        grid_.AttachTable(kCustomers, {},
                          std::string(kSearchFields[choice]) + " = " +
                              xbase::QuoteLiteral(CurrentCodePage().FromUtf8(text)));
    } else {
        // Without search text the whole table is listed in orderTag_ order; while text is present
        // the tag is not used.
        grid_.AttachTable(kCustomers, orderTag_);
    }
    grid_.SetColumnWidth(0, 50);
    form().SetGrid(IDC_GRID, &grid_);
    // A search that finds exactly one customer opens it at once as grid row 1, the first data row;
    // callers passing false skip this.
    if (!text.empty() && openSingleHit && grid_.RecordCount() == 1) {
        selectedRow_ = 1;
        Open();
    }
}

void CCustomerDlg::ReleaseCustomerList() {
    grid_.DetachTable();
    form().SetGrid(IDC_GRID, &grid_);
}

void CCustomerDlg::ShowDetails(int row) {
    std::vector<std::string> f;
    // Reading fields 1..kPlacnik (17) covers every field shown below, because kPlacnik is the
    // highest of them.
    if (!grid_.ReadRowFields(row, kPlacnik, f)) return;
    const std::pair<int, int> shown[] = {
        {IDC_K1, kNazivK2},    {IDC_K2, kNaslovK},   {IDC_K3, kKrajK},
        {IDC_K4, kNazivK3},    {IDC_K5, kDavcnaSt},  {IDC_K7, kRabatnaSk},
        {IDC_K8, kMarznaSk},   {IDC_K9, kCenik},     {IDC_K10, kPlacnik},
        {IDC_K11, kRokPlacila},
    };
    // As read: numbers keep their leading blanks (right-aligned); trailing
    // blanks show nothing.
    for (const auto& [id, field] : shown)
        form().SetText(id, store::TrimRight(f[field]));
}

bool CCustomerDlg::OnCommand(int id) {
    if (id == IDC_SEARCH) {
        List(true);
        return true;
    }
    if (id == IDC_OPEN) {
        Open();
        return true;
    }
    return Dialog::OnCommand(id);
}

bool CCustomerDlg::OnKey(int id, const window::KeyPress& key) {
    (void)id;
    // Enter is always consumed: with search text it searches, otherwise it opens the clicked row
    // if there is one.
    if (key.key != window::Key::Enter) return false;
    if (!form().Text(IDC_SEARCH_TEXT).empty()) {
        List(true);
    } else if (selectedRow_ >= 1) {
        Open();
    }
    return true;
}

void CCustomerDlg::OnGridClick(int id, int row, int col) {
    if (id != IDC_GRID) return;
    selectedRow_ = row;
    selectedColumn_ = col;
    if (row == 0) {
        // Only the first two columns have tags: column 0 orders by KUPEC_TAG and column 1 by
        // NAZIV_TAG. While search text is present the list stays filtered and the tag waits.
        if (col == 0 || col == 1) {
            orderTag_ = col == 0 ? "KUPEC_TAG" : "NAZIV_TAG";
            List(true);
        } else {
            window::CurrentMessages().Show(kCannotOrder);
        }
        return;
    }
    if (IsDataRow(row)) ShowDetails(row);
}

void CCustomerDlg::OnGridDoubleClick(int id, int row, int col) {
    if (id != IDC_GRID) return;
    selectedRow_ = row;
    selectedColumn_ = col;
    if (IsDataRow(row)) Open();
}

bool CCustomerDlg::OpenDocumentNumber(std::string& number) {
    auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true);
    // A glavedok that does not open, or has no record, counts as no open document, and false lets
    // Open go on.
    if (!glavedok || !glavedok->First()) return false;
    number = glavedok->TextAt(1);
    (void)glavedok->Close();  // only read: nothing to store
    // The customer grid is then rebuilt. If kupci cannot be opened, the grid stays unbound but
    // true is still returned, and Open tells the two cases apart through grid_.bound().
    grid_.DetachTable();
    auto kupci = store::DataTable::Open(kCustomers);
    if (!kupci.ok()) {
        window::CurrentMessages().Show(kCannotOpenKupci);
        return true;
    }
    (void)kupci->Close();  // only opened to see that it opens
    // false keeps a single search hit from calling Open again from inside Open.
    List(false);
    return true;
}

void CCustomerDlg::Open() {
    if (!IsDataRow(selectedRow_)) return;
    const int row = selectedRow_;
    std::string openNumber;
    if (OpenDocumentNumber(openNumber)) {
        if (!grid_.bound()) return;  // kupci could not be opened: told already
        window::CurrentMessages().Show(kDocumentOpen + CurrentCodePage().ToUtf8(openNumber));
        return;
    }
    std::string menu = menu_, kratica = kratica_;
    if (!typeChosenByButton_) {
        const int chosen = sales::ChooseDocumentType(types_);
        // A negative or out-of-range choice starts nothing.
        if (chosen < 0 || chosen >= static_cast<int>(types_.size())) return;
        menu = types_[chosen].menu;
        kratica = types_[chosen].kratica;
    }
    // The grid gives its texts in UTF-8 already.
    auto field = [&](int f) { return store::TrimRight(grid_.ReadRowField(row, f)); };
    // IZD and PRN start a sales document from trimmed fields, PRE starts a receiving, and any
    // other menu does nothing.
    if (menu == "IZD" || menu == "PRN") {
        const std::string number = store::NextDocumentNumber(menu, kratica);
        // Nothing is started without a document number.
        if (number.empty()) return;
        sales::NewDocument doc;
        doc.numberText = number;
        doc.kupec = field(kKupec);
        doc.rabatnaSk = field(kRabatnaSk);
        doc.marznaSk = field(kMarznaSk);
        doc.placnik = field(kPlacnik);
        doc.priceList = sales::PriceListFromCenik(field(kCenik));
        doc.nazivK1 = field(kNazivK1);
        doc.naslovK = field(kNaslovK);
        doc.krajK = field(kKrajK);
        doc.kratica = kratica;
        doc.skupina = field(kSkupina);
        sales::OpenNewDocument(doc);
        EndDialog(0);
    } else if (menu == "PRE") {
        const std::string number = store::NextDocumentNumber("PRE", kratica);
        if (number.empty()) return;
        // The receiving gets the fields as stored, trailing blanks included, unlike the sales
        // document above.
        auto stored = [&](int f) { return grid_.ReadRowField(row, f); };
        NewReceiving receipt{number, stored(kKupec), stored(kNazivK1), stored(kNaslovK),
                             stored(kKrajK), kratica};
        // The dialog closes only when the receiving starts, whereas the sales path closes it after
        // OpenNewDocument regardless.
        if (StartNewReceiving(receipt)) EndDialog(0);
    }
}

}  // namespace vux::lists
