/*
 * Describes every table the program opens: a name, a role, its field layouts and its index tags,
 * all built once by Build into one static list. Catalogue hands out that list, FindLayout looks a
 * table up by name regardless of case, and RequiredTables picks the master-data and document
 * tables out of it. Tables holding the same kind of rows share helper functions, so the archive,
 * open-document and temporary headers and lines have identical fields.
 */
#include "store/catalogue.h"

#include <cctype>

namespace vux::store {
namespace {

// Every tag in the catalogue carries this same filter.
constexpr const char* F = kLiveRecordsFilter;

// Shared by glavearh, glavedok and glavatmp, so a header copied between them finds every field;
// ArchiveHeader copies these nine by name.
std::vector<FieldLayout> HeaderFields() {
    return {{"STEVILKA", 'C', 12, 0}, {"KUPEC", 'C', 6, 0},      {"DAT_VNOS", 'C', 10, 0},
            {"URA_VNOS", 'C', 8, 0},  {"DAT_IZPIS", 'C', 10, 0}, {"URA_IZPIS", 'C', 8, 0},
            {"KRATICA", 'C', 5, 0},   {"ZNESEK", 'N', 10, 2},    {"TIP_PLAC", 'C', 1, 0}};
}

std::vector<TagLayout> HeaderTags() {
    return {{"STEV_TAG", "STEVILKA", F}, {"KUPEC_TAG", "KUPEC", F}};
}

// Shared by vseb_arh, vsebdok and vsebtmp; ArchiveLines copies these ten by name, three as text
// and seven as numbers.
std::vector<FieldLayout> LineFields() {
    return {{"STEVILKA", 'C', 12, 0}, {"KRATICA", 'C', 5, 0}, {"ARTIKEL", 'C', 16, 0},
            {"KOLICINA", 'N', 10, 3}, {"CENA", 'N', 10, 2},   {"RABAT", 'N', 5, 2},
            {"MARZA", 'N', 5, 2},     {"MPC", 'N', 10, 2},    {"DAVEK", 'N', 5, 2},
            {"POZICIJA", 'N', 3, 0}};
}

// Used by zaloga and prodaja_tmp.
std::vector<FieldLayout> StockFields() {
    return {{"ARTIKEL", 'C', 16, 0}, {"ZALOGA", 'N', 10, 3}, {"TRAJANJE", 'C', 10, 0}};
}

// Class tables: the key column, then 25 percentages read by position.
std::vector<FieldLayout> ClassFields(const char* key, const std::vector<std::string>& names) {
    // The key field comes first, then one 'N' field per name, so 25 names give 26 fields in all.
    std::vector<FieldLayout> fields{{key, 'C', 4, 0}};
    for (const std::string& n : names) fields.push_back({n, 'N', 5, 2});
    return fields;
}

std::vector<std::string> MarginColumnNames() {
    std::vector<std::string> names;
    // M1 to M25.
    for (int k = 1; k <= 25; ++k) names.push_back("M" + std::to_string(k));
    return names;
}

// The discount table's columns carry these names in the host's files; they
// are read by position, so the odd ones do not matter.
std::vector<std::string> DiscountColumnNames() {
    // R1, then M2 to M9, then R10 to R25: 1 + 8 + 16 = 25 names, the same count as the margin
    // table.
    std::vector<std::string> names{"R1"};
    for (int k = 2; k <= 9; ++k) names.push_back("M" + std::to_string(k));
    for (int k = 10; k <= 25; ++k) names.push_back("R" + std::to_string(k));
    return names;
}

std::vector<TableLayout> Build() {
    std::vector<TableLayout> t;
    // Matches the 18 layouts pushed below.
    t.reserve(18);
    t.push_back({"akcije",
                 TableRole::MasterData,
                 {{"ARTIKEL", 'C', 16, 0},
                  {"KUPEC", 'C', 30, 0},
                  {"CENA", 'N', 10, 2},
                  {"RABAT", 'N', 5, 2},
                  {"MARZA", 'N', 5, 2},
                  {"OD", 'C', 10, 0},
                  {"DO", 'C', 10, 0},
                  {"MPC", 'N', 10, 2},
                  {"VALUTA", 'C', 3, 0},
                  {"FORMULA", 'C', 3, 0},
                  {"ROK_PLAC", 'N', 3, 0},
                  {"TIP", 'C', 1, 0}},
                 {{"ARTIKEL_TA", "ARTIKEL", F}, {"KUPEC_TAG", "KUPEC", F}}});
    // ARTIKEL is indexed twice, under ARTIKEL_TA and ART_TAG.
    t.push_back({"artikli",
                 TableRole::MasterData,
                 {{"ARTIKEL", 'C', 16, 0},
                  {"NAZIV", 'C', 40, 0},
                  {"NAZIV_K", 'C', 15, 0},
                  {"KODA", 'C', 13, 0},
                  {"KODA_PAK", 'C', 14, 0},
                  {"MERA", 'C', 3, 0},
                  {"RABATNA_SK", 'N', 2, 0},
                  {"MARZNA_SK", 'N', 2, 0},
                  {"DAVEK", 'N', 5, 2},
                  {"KOL_V_PAK", 'N', 5, 0},
                  {"CENA1", 'N', 10, 2},
                  {"CENA2", 'N', 10, 2},
                  {"CENA3", 'N', 10, 2},
                  {"CENA4", 'N', 10, 2},
                  {"TIP_ARTIKL", 'C', 8, 0}},
                 {{"ARTIKEL_TA", "ARTIKEL", F},
                  {"NAZIV_TAG", "NAZIV", F},
                  {"NAZIV_K_TA", "NAZIV_K", F},
                  {"ART_TAG", "ARTIKEL", F}}});
    // Headers of the archive and of the open documents share one layout and the same two tags.
    t.push_back({"glavearh", TableRole::Document, HeaderFields(), HeaderTags()});
    t.push_back({"glavedok", TableRole::Document, HeaderFields(), HeaderTags()});
    t.push_back({"kupci",
                 TableRole::MasterData,
                 {{"KUPEC", 'C', 6, 0},
                  {"NAZIV_K1", 'C', 30, 0},
                  {"NAZIV_K2", 'C', 30, 0},
                  {"NAZIV_K3", 'C', 30, 0},
                  {"NAZIV_K4", 'C', 30, 0},
                  {"NASLOV_K", 'C', 60, 0},
                  {"KRAJ_K", 'C', 35, 0},
                  {"ROKPLACILA", 'N', 3, 0},
                  {"DAVCNA_ST", 'N', 20, 0},
                  {"RABATNA_SK", 'C', 4, 0},
                  {"MARZNA_SK", 'C', 4, 0},
                  {"CENIK", 'C', 1, 0},
                  {"SUPER_RABA", 'C', 5, 2},
                  {"TIP_RABATA", 'C', 1, 0},
                  {"TIP_DOK", 'C', 30, 0},
                  {"TIP_DDV", 'C', 1, 0},
                  {"PLACNIK", 'C', 6, 0},
                  {"SKUPINA", 'C', 8, 0}},
                 {{"KUPEC_TAG", "KUPEC", F}, {"NAZIV_TAG", "NAZIV_K1", F}}});
    // Its AVTOR column is the value the session keeps for the signed-in user.
    t.push_back(
        {"login",
         TableRole::MasterData,
         {{"LOGIN", 'C', 15, 0}, {"IME", 'C', 25, 0}, {"GESLO", 'C', 15, 0}, {"AVTOR", 'C', 1, 0}},
         {{"LOGIN_TAG", "LOGIN", F}}});
    // The margin and discount tables are each indexed on their key column; the margin tag differs
    // from its field by a trailing underscore, while the discount tag has its field's name.
    t.push_back({"marze",
                 TableRole::MasterData,
                 ClassFields("MARZNA_SK", MarginColumnNames()),
                 {{"MARZNA_SK_", "MARZNA_SK", F}}});
    t.push_back({"rabati",
                 TableRole::MasterData,
                 ClassFields("RABATNA_SK", DiscountColumnNames()),
                 {{"RABATNA_SK", "RABATNA_SK", F}}});
    t.push_back({"splosni",
                 TableRole::MasterData,
                 {{"MENU", 'C', 3, 0},
                  {"KRATICA", 'C', 9, 0},
                  {"PREDPONA", 'C', 6, 0},
                  {"STEVILKA", 'C', 6, 0},
                  {"POPR_CENE", 'C', 1, 0},
                  {"V_ZALOGO", 'C', 1, 0},
                  {"LOK_VALUTA", 'C', 3, 0},
                  {"OPIS", 'C', 20, 0},
                  {"NAZIV", 'C', 30, 0}},
                 {{"KRAT_TAG", "KRATICA", F}, {"MENU_TAG", "MENU", F}}});
    t.push_back({"tecaj",
                 TableRole::MasterData,
                 {{"VAL", 'C', 3, 0}, {"TECAJ", 'N', 12, 6}},
                 {{"VAL_TAG", "VAL", F}}});
    // One tag set for vseb_arh and vsebdok; vsebtmp below has the same tags except that ARTIKEL is
    // indexed as ART_TAG rather than ARTIKEL_TA.
    const std::vector<TagLayout> lineTags = {{"STEV_TAG", "STEVILKA", F},
                                             {"KRATICA_TA", "KRATICA", F},
                                             {"ARTIKEL_TA", "ARTIKEL", F},
                                             {"CENA_TAG", "CENA", F}};
    t.push_back({"vseb_arh", TableRole::Document, LineFields(), lineTags});
    t.push_back({"vsebdok", TableRole::Document, LineFields(), lineTags});
    t.push_back({"zaloga", TableRole::MasterData, StockFields(), {{"ART_TAG", "ARTIKEL", F}}});

    // Transfer tables, like the temporary ones after them, are left out of RequiredTables.
    t.push_back({"prenos",
                 TableRole::Transfer,
                 {{"ARTIKEL", 'C', 16, 0}, {"KOLICINA", 'N', 10, 3}},
                 {{"ART_TAG", "ARTIKEL", F}}});
    t.push_back({"veterin",
                 TableRole::Transfer,
                 {{"ARTIKEL", 'C', 16, 0}, {"VELJAVNOST", 'C', 10, 0}, {"POTRDILO", 'C', 16, 0}},
                 {{"ART_TAG", "ARTIKEL", F}}});

    // glavatmp takes the header layout and tags unchanged.
    t.push_back({"glavatmp", TableRole::Temporary, HeaderFields(), HeaderTags()});
    t.push_back({"vsebtmp",
                 TableRole::Temporary,
                 LineFields(),
                 {{"STEV_TAG", "STEVILKA", F},
                  {"KRATICA_TA", "KRATICA", F},
                  {"ART_TAG", "ARTIKEL", F},
                  {"CENA_TAG", "CENA", F}}});
    t.push_back({"prodaja_tmp", TableRole::Temporary, StockFields(), {{"ART_TAG", "ARTIKEL", F}}});
    return t;
}

// Compares byte by byte through tolower, after the lengths match; "GLAVEDOK" finds "glavedok".
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<TableLayout>& Catalogue() {
    // Built once on first call; the vector is const and never resized, so pointers into it stay
    // valid for the rest of the run.
    static const std::vector<TableLayout> catalogue = Build();
    return catalogue;
}

const TableLayout* FindLayout(std::string_view table) {
    // Returns the first layout with that name, case ignored; all 18 names differ, so at most one
    // can match, and an unknown name gives null.
    for (const TableLayout& layout : Catalogue()) {
        if (EqualNoCase(layout.name, table)) return &layout;
    }
    return nullptr;
}

std::vector<const TableLayout*> RequiredTables() {
    std::vector<const TableLayout*> required;
    for (const TableLayout& layout : Catalogue()) {
        // Master data and document tables: 13 of the 18, leaving out prenos, veterin and the three
        // temporary tables.
        if (layout.role == TableRole::MasterData || layout.role == TableRole::Document) {
            required.push_back(&layout);
        }
    }
    return required;
}

}  // namespace vux::store
