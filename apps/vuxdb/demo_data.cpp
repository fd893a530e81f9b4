/*
 * Generates the demo device's table contents as rows of field name and text. Each table goes to a
 * DemoSink as Begin with its row count, that many Row calls, then End, and the first failing sink
 * call stops the run and its status is returned. One seeded SplitMix64 generator feeds customers,
 * stock, promotions and the archive in a fixed order, so every run gives the same files. Customers
 * and Articles keep small records that later tables reuse for codes, groups, prices and types, and
 * small tables are built whole in memory first. The file also computes GTIN check digits and the
 * text of the settings file.
 */
#include "demo_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vux::vuxdb {
namespace {

// SplitMix64: tiny and the same everywhere, so demo files never change.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed step and scrambles it, so a value depends only on
    // the seed and on how many calls came before; one draw more or less shifts every later table.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive; the result is the 64-bit draw modulo n, from 0 to n-1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    template <typename T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(static_cast<int>(N))];
    }

  private:
    uint64_t state_;
};

// printf's "%.*f". The shortest text that reads back as a value below 1e9
// with at most `decimals` (up to 6) decimals is that text padded with zeros:
// the value lies far closer to it than half a unit of the last decimal.
// Otherwise to_chars writes printf's text without parsing a format.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    // Fast path: the shortest fixed text of the value, padded with zeros, so 1.5 with 2 decimals
    // gives "1.50" and 12 with 3 gives "12.000", with the point added first.
    if (std::fabs(value) < 1e9 && decimals >= 0 && decimals <= 6) {
        auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        std::string text(buffer, done.ptr);
        const size_t point = text.find('.');
        const size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
        // If the shortest text has more decimals than asked, as 2.345 with 2 does, it is dropped
        // and the value is rounded below instead.
        if (have <= static_cast<size_t>(decimals)) {
            if (decimals > 0 && point == std::string::npos) text.push_back('.');
            text.append(static_cast<size_t>(decimals) - have, '0');
            return text;
        }
    }
    auto done =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars fails only when the text does not fit the 64-byte buffer; snprintf then writes into
    // one large enough for a double's integral digits plus the decimals.
    if (done.ec == std::errc()) return std::string(buffer, done.ptr);
    std::vector<char> wide(400 + static_cast<size_t>(decimals));
    std::snprintf(wide.data(), wide.size(), "%.*f", decimals, value);
    return wide.data();
}

// printf's "%0*lld".
std::string Zero(long long value, int width) {
    char buffer[32];
    // Negative values go through snprintf, whose zero padding counts the sign in the width.
    if (value < 0) {
        std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
        return buffer;
    }
    auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string digits(buffer, done.ptr);
    // Non-negative values are padded on the left only and wider ones stay as they are: Zero(5, 2)
    // is "05", Zero(123, 2) is "123".
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

// One catalogue entry: `vat` is a percentage, `price` the base price per unit, `type` one of
// kTypes, and `pack` the count per package, 1 when there is none.
struct Product {
    const char* name;
    const char* shortName;  // at most 15 characters with the region letter
    const char* unit;
    double vat;
    double price;
    const char* type;
    int pack;
    bool perishable;
};

// 50 entries; with 6 regions they give 300 distinct articles before names need a running number.
const Product kProducts[] = {
    {"Mleko polnomastno 3,5 % 1 l", "Mleko 3,5% 1l", "kos", 9.5, 1.19, "MLECNI", 12, true},
    {"Mleko delno posneto 1,6 % 1 l", "Mleko 1,6% 1l", "kos", 9.5, 1.09, "MLECNI", 12, true},
    {"Jogurt navadni 180 g", "Jogurt 180g", "kos", 9.5, 0.49, "MLECNI", 24, true},
    {"Jogurt sadni jagoda 150 g", "Jog. jagoda", "kos", 9.5, 0.59, "MLECNI", 24, true},
    {"Kefir 500 g", "Kefir 500g", "kos", 9.5, 1.29, "MLECNI", 12, true},
    {"Skuta 250 g", "Skuta 250g", "kos", 9.5, 1.39, "MLECNI", 12, true},
    {"Kisla smetana 200 g", "Smetana 200g", "kos", 9.5, 0.99, "MLECNI", 12, true},
    {"Sir edamec rezine 150 g", "Edamec 150g", "kos", 9.5, 1.89, "MLECNI", 10, true},
    {"Sir gavda", "Gavda", "kg", 9.5, 8.90, "MLECNI", 1, true},
    {"Maslo 250 g", "Maslo 250g", "kos", 9.5, 2.79, "MLECNI", 20, true},
    {"Kruh beli 500 g", "Kruh beli", "kos", 9.5, 1.49, "PEKARNA", 1, true},
    {"Kruh polnozrnati 500 g", "Kruh polnozrn.", "kos", 9.5, 1.99, "PEKARNA", 1, true},
    {"Žemlja 60 g", "Žemlja", "kos", 9.5, 0.25, "PEKARNA", 1, true},
    {"Rogljič masleni 70 g", "Rogljič", "kos", 9.5, 0.65, "PEKARNA", 1, true},
    {"Burek s sirom 200 g", "Burek sir", "kos", 9.5, 1.80, "PEKARNA", 1, true},
    {"Salama zimska", "Salama zimska", "kg", 9.5, 17.50, "MESNI", 1, true},
    {"Pršut narezek 100 g", "Pršut 100g", "kos", 9.5, 3.49, "MESNI", 10, true},
    {"Hrenovke 400 g", "Hrenovke 400g", "kos", 9.5, 2.99, "MESNI", 10, true},
    {"Kranjska klobasa 250 g", "Kranjska 250g", "kos", 9.5, 3.90, "MESNI", 10, true},
    {"Pašteta jetrna 100 g", "Pašteta 100g", "kos", 9.5, 0.89, "MESNI", 24, true},
    {"Šunka kuhana narezek 150 g", "Šunka 150g", "kos", 9.5, 2.29, "MESNI", 10, true},
    {"Mineralna voda 1,5 l", "Min. voda 1,5l", "kos", 22, 0.79, "PIJACE", 6, false},
    {"Sok jabolčni 100 % 1 l", "Sok jabolčni", "kos", 22, 1.49, "PIJACE", 12, false},
    {"Sok pomarančni 1 l", "Sok pomaranča", "kos", 22, 1.59, "PIJACE", 12, false},
    {"Ledeni čaj breskev 1,5 l", "Led. čaj 1,5l", "kos", 22, 1.29, "PIJACE", 6, false},
    {"Pivo svetlo 0,5 l", "Pivo 0,5l", "kos", 22, 1.05, "PIJACE", 24, false},
    {"Vino belo suho 1 l", "Vino belo 1l", "kos", 22, 4.50, "PIJACE", 6, false},
    {"Čokolada mlečna 100 g", "Čokolada 100g", "kos", 9.5, 1.29, "SLADKO", 20, false},
    {"Čokolada z lešniki 100 g", "Čok. lešnik", "kos", 9.5, 1.49, "SLADKO", 20, false},
    {"Piškoti masleni 200 g", "Piškoti 200g", "kos", 9.5, 1.69, "SLADKO", 16, false},
    {"Napolitanke 500 g", "Napolitanke", "kos", 9.5, 2.49, "SLADKO", 12, false},
    {"Bonboni sadni 100 g", "Bonboni 100g", "kos", 9.5, 0.99, "SLADKO", 30, false},
    {"Kava mleta 250 g", "Kava 250g", "kos", 9.5, 3.49, "KAVA", 12, false},
    {"Kava v zrnju 1 kg", "Kava zrnje 1kg", "kos", 9.5, 13.90, "KAVA", 6, false},
    {"Čaj šipek 20 vrečk", "Čaj šipek", "kos", 9.5, 1.19, "KAVA", 12, false},
    {"Čaj kamilica 20 vrečk", "Čaj kamilica", "kos", 9.5, 1.19, "KAVA", 12, false},
    {"Kakav v prahu 400 g", "Kakav 400g", "kos", 9.5, 2.99, "KAVA", 12, false},
    {"Moka bela T-500 1 kg", "Moka T-500", "kos", 9.5, 0.99, "SUHO", 10, false},
    {"Sladkor kristal 1 kg", "Sladkor 1kg", "kos", 9.5, 1.09, "SUHO", 10, false},
    {"Sol morska 1 kg", "Sol 1kg", "kos", 9.5, 0.79, "SUHO", 12, false},
    {"Riž dolgozrnati 1 kg", "Riž 1kg", "kos", 9.5, 1.99, "SUHO", 10, false},
    {"Testenine špageti 500 g", "Špageti 500g", "kos", 9.5, 0.89, "SUHO", 20, false},
    {"Olje sončnično 1 l", "Olje 1l", "kos", 9.5, 2.19, "SUHO", 12, false},
    {"Kis vinski 1 l", "Kis 1l", "kos", 9.5, 0.69, "SUHO", 12, false},
    {"Toaletni papir 10 rol", "WC papir 10", "pak", 22, 3.99, "HIGIENA", 6, false},
    {"Papirnate brisače 2 roli", "Brisače 2", "pak", 22, 1.99, "HIGIENA", 12, false},
    {"Detergent za posodo 1 l", "Det. posoda", "kos", 22, 1.79, "HIGIENA", 12, false},
    {"Milo tekoče 500 ml", "Milo 500ml", "kos", 22, 1.49, "HIGIENA", 12, false},
    {"Zobna pasta 75 ml", "Zobna pasta", "kos", 22, 1.29, "HIGIENA", 24, false},
    {"Vžigalice 10 škatlic", "Vžigalice", "pak", 22, 0.99, "HIGIENA", 20, false},
};
constexpr int kProductCount = sizeof kProducts / sizeof kProducts[0];

// Regional variants multiply the catalogue into realistic sizes.
const char* const kRegions[] = {"",          "Gorenjska", "Štajerska",
                                "Primorska", "Dolenjska", "Prekmurje"};
// Parallel to kRegions; region 0 adds nothing to either name.
const char* const kRegionLetters[] = {"", "G", "Š", "P", "D", "M"};
constexpr int kRegionCount = 6;

// A type's position here sets the RABATNA_SK and MARZNA_SK numbers of its articles, so reordering
// changes those columns.
const char* const kTypes[] = {"MLECNI", "PEKARNA", "MESNI", "PIJACE",
                              "SLADKO", "KAVA",    "SUHO",  "HIGIENA"};

int TypeIndex(const std::string& type) {
    for (int i = 0; i < 8; ++i) {
        if (type == kTypes[i]) return i;
    }
    // An unknown type counts as the first one.
    return 0;
}

// Twelve trades, chosen by (i * 7 + i / 20) % 12; seven of them are hospitality trades whose
// customers go to group GOST.
const char* const kTrades[] = {"Trgovina", "Market",  "Gostilna", "Okrepčevalnica",
                               "Bar",      "Kavarna", "Pekarna",  "Mesnica",
                               "Kiosk",    "Bife",    "Picerija", "Hotel"};
const char* const kSurnames[] = {"Koren",    "Zupančič", "Kovačič", "Horvat", "Krajnc",
                                 "Potočnik", "Mlakar",   "Vidmar",  "Golob",  "Turk",
                                 "Kos",      "Božič",    "Žagar",   "Šuštar", "Čebulj",
                                 "Lesjak",   "Petek",    "Hribar",  "Jerman", "Zorko"};
const char* const kFirstNames[] = {"Janez", "Marija", "Franc", "Ana",   "Jože",
                                   "Mojca", "Marko",  "Špela", "Matej", "Nataša"};
const char* const kPlaces[] = {
    "1000 Ljubljana",   "2000 Maribor",     "3000 Celje",      "4000 Kranj",
    "5000 Nova Gorica", "6000 Koper",       "8000 Novo mesto", "9000 Murska Sobota",
    "1230 Domžale",     "4220 Škofja Loka", "3320 Velenje",    "2250 Ptuj",
    "1360 Vrhnika",     "4260 Bled",        "8250 Brežice",    "6230 Postojna"};
const char* const kStreets[] = {"Tržaška cesta",   "Celovška cesta",    "Šmartinska cesta",
                                "Glavni trg",      "Prešernova ulica",  "Cankarjeva ulica",
                                "Kidričeva cesta", "Partizanska cesta", "Slovenska cesta",
                                "Gorenjska cesta", "Obrtniška ulica",   "Ulica talcev",
                                "Čopova ulica",    "Župančičeva ulica"};

// Customer 0 gets "000100" and customer 13 gets "000113".
std::string CustomerCode(int i) {
    return Zero(100 + i, 6);
}
std::string ArticleCode(int i) {
    return std::to_string(10001 + i);
}

// 383, the article number in nine digits and a check digit: article 1 gives 3830000000017.
std::string Ean13(int article) {
    std::string digits = "383" + Zero(article, 9);
    return digits + GtinCheckDigit(digits);
}

// The package code puts 1 before the first twelve digits of the EAN, leaving out its check digit,
// and adds a new check digit.
std::string Gtin14(const std::string& ean13) {
    std::string digits = "1" + ean13.substr(0, 12);
    return digits + GtinCheckDigit(digits);
}

// Day and month are padded to two digits, giving dd.mm.yyyy.
std::string Date(int day, int month, int year) {
    return Zero(day, 2) + "." + Zero(month, 2) + "." + std::to_string(year);
}

struct Customer {
    std::string code, group;
};

// A table small enough to be made whole before it is handed on.
Status WholeTable(DemoSink& sink, const std::string& name, const std::vector<DemoRow>& rows) {
    // Begin gets the exact number of rows that follow; an empty vector gives a table with no rows.
    if (Status s = sink.Begin(name, rows.size()); !s.ok()) return s;
    for (const DemoRow& row : rows)
        if (Status s = sink.Row(row); !s.ok()) return s;
    return sink.End();
}

// Each customer takes three draws (street, house number, tax number), so the customer count
// decides where the stock table's draws start.
Status Customers(int count, Random& rnd, std::vector<Customer>& out, DemoSink& sink) {
    if (Status s = sink.Begin("kupci", static_cast<size_t>(count)); !s.ok()) return s;
    out.reserve(static_cast<size_t>(count));
    std::string chainHead;
    for (int i = 0; i < count; ++i) {
        const std::string code = CustomerCode(i);
        const std::string surname = kSurnames[i % 20];
        // Every tenth customer heads a chain; its next three branches pay through it.
        const bool head = i % 10 == 0;
        if (head) chainHead = code;
        // Customers 0, 10, 20 and so on are heads, and the three after each are branches whose
        // PLACNIK is the head's code, so customer 13 pays through customer 10.
        const bool branch = !head && i % 10 <= 3;
        const char* trade = kTrades[(i * 7 + i / 20) % 12];
        std::string name, group;
        if (head || branch) {
            // A branch uses its head's surname: customer 13 is "Market Kos PE 3", and its head is
            // "Market Kos".
            name = std::string("Market ") + (head ? surname : kSurnames[(i / 10 * 10) % 20]);
            if (branch) name += " PE " + std::to_string(i % 10);
            group = "VERIGA";
        } else {
            name = std::string(trade) + " " + surname;
            std::string t = trade;
            group = (t == "Gostilna" || t == "Bar" || t == "Kavarna" || t == "Bife" ||
                     t == "Picerija" || t == "Hotel" || t == "Okrepčevalnica")
                        ? "GOST"
                        : (i % 3 == 0 ? "VELE" : "MALO");
        }
        // Above 1000 customers the index is appended to the name, before the cut to 30 characters.
        if (count > 1000) name += " " + std::to_string(i);
        const std::string owner =
            head || branch ? "d.o.o." : std::string(kFirstNames[i % 10]) + " " + surname + " s.p.";
        out.push_back({code, group});
        // ROKPLACILA cycles 0, 8, 15, 30 by i % 4; RABATNA_SK is empty for every fifth customer
        // and MARZNA_SK for every sixth; DAVCNA_ST lies in 10000000..99999998.
        Status s = sink.Row({
            {"KUPEC", code},
            {"NAZIV_K1", name.substr(0, 30)},
            {"NAZIV_K2", owner},
            {"NAZIV_K3", i % 7 == 0 ? "Dostava zadaj" : ""},
            {"NASLOV_K",
             std::string(rnd.Pick(kStreets)) + " " + std::to_string(1 + rnd.Below(120))},
            {"KRAJ_K", kPlaces[(i * 5) % 16]},
            {"ROKPLACILA",
             std::to_string(i % 4 == 0 ? 0 : (i % 4 == 1 ? 8 : (i % 4 == 2 ? 15 : 30)))},
            {"DAVCNA_ST", std::to_string(10000000 + static_cast<int>(rnd.Next() % 89999999))},
            {"RABATNA_SK", i % 5 == 4 ? "" : "R" + std::to_string(1 + i % 3)},
            {"MARZNA_SK", i % 6 == 5 ? "" : "M" + std::to_string(1 + (i / 2) % 3)},
            {"CENIK", std::to_string(1 + (i * 3) % 4)},
            {"TIP_DDV", "1"},
            {"PLACNIK", branch ? chainHead : code},
            {"SKUPINA", group},
        });
        if (!s.ok()) return s;
    }
    return sink.End();
}

struct Article {
    std::string code, type;
    const Product* product;
    double price;
};

// Articles take no draws; article i is product i % 50 in region (i / 50) % 6.
Status Articles(int count, std::vector<Article>& out, DemoSink& sink) {
    if (Status s = sink.Begin("artikli", static_cast<size_t>(count)); !s.ok()) return s;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Product& p = kProducts[i % kProductCount];
        const int region = (i / kProductCount) % kRegionCount;
        std::string name = p.name;
        if (region > 0) name += std::string(" ") + kRegions[region];
        // Beyond 300 articles, product and region repeat, so the index is appended to the full
        // name.
        if (count > kProductCount * kRegionCount) name += " " + std::to_string(i);
        std::string shortName = p.shortName;
        if (region > 0) shortName += std::string(" ") + kRegionLetters[region];
        // Each region adds 4 % to the base price, rounded to cents: product 7 in region 1 costs
        // round(1.89 * 1.04 * 100) / 100 = 1.97.
        const double price = std::round(p.price * (1 + 0.04 * region) * 100) / 100;
        const std::string code = ArticleCode(i);
        // EAN numbers start at 1, so article 0 gets 3830000000017.
        const std::string ean = Ean13(i + 1);
        const int typeIndex = TypeIndex(p.type);
        out.push_back({code, p.type, &p, price});
        // Package codes exist only for packs above one. Price levels 2 to 4 are 97, 94 and 90 % of
        // CENA1, each rounded to cents. HIGIENA articles get RABATNA_SK 0.
        Status s = sink.Row({
            {"ARTIKEL", code},
            {"NAZIV", name.substr(0, 40)},
            {"NAZIV_K", shortName},
            {"KODA", ean},
            {"KODA_PAK", p.pack > 1 ? Gtin14(ean) : ""},
            {"MERA", p.unit},
            {"RABATNA_SK", std::to_string(typeIndex == 7 ? 0 : 1 + typeIndex * 3 % 25)},
            {"MARZNA_SK", std::to_string(1 + typeIndex * 2 + region % 2)},
            {"DAVEK", Fixed(p.vat, 2)},
            {"KOL_V_PAK", std::to_string(p.pack)},
            {"CENA1", Fixed(price, 2)},
            {"CENA2", Fixed(std::round(price * 97) / 100, 2)},
            {"CENA3", Fixed(std::round(price * 94) / 100, 2)},
            {"CENA4", Fixed(std::round(price * 90) / 100, 2)},
            {"TIP_ARTIKL", p.type},
        });
        if (!s.ok()) return s;
    }
    return sink.End();
}

Status Stock(const std::vector<Article>& articles, Random& rnd, DemoSink& sink) {
    // Every tenth article is left out below.
    if (Status s = sink.Begin("zaloga", articles.size() - articles.size() / 10); !s.ok()) return s;
    for (size_t i = 0; i < articles.size(); ++i) {
        // Articles 9, 19, 29 and so on get no stock row, which is n / 10 rows fewer and matches
        // the count given to Begin: 300 articles give 270 rows.
        if (i % 10 == 9) continue;  // some articles are not in the van
        const Article& a = articles[i];
        const bool byWeight = std::string(a.product->unit) == "kg";
        // Articles sold by kg draw 1.000 to 24.999 and others a whole 0 to 149; perishable ones
        // draw two more values for TRAJANJE, with the day at most 28 so every month has it.
        const double quantity =
            byWeight ? (1000 + rnd.Below(24000)) / 1000.0 : static_cast<double>(rnd.Below(150));
        Status s = sink.Row({
            {"ARTIKEL", a.code},
            {"ZALOGA", Fixed(quantity, 3)},
            {"TRAJANJE",
             a.product->perishable ? Date(1 + rnd.Below(28), 1 + rnd.Below(12), 2026) : ""},
        });
        if (!s.ok()) return s;
    }
    return sink.End();
}

// The first customer meets every kind of promotion on the first articles,
// so a new user sees each at once: P (also in dollars, and in pounds, which
// have no rate), K on the type of article 1, M and T for its group.
std::vector<DemoRow> ShowcasePromotions(const std::vector<Customer>& customers,
                                        const std::vector<Article>& articles) {
    // At most six rows: three P rows on articles 0 to 2 in EUR, USD and GBP, one K row on article
    // 0's type, and M and T rows only when articles of a second and a third type exist.
    std::vector<DemoRow> rows;
    // Fewer than three articles, or no customers, give no showcase rows.
    if (customers.empty() || articles.size() < 3) return rows;
    const Customer& c = customers[0];
    const std::string& firstType = articles[0].type;
    // Index 0 can mean "not found" because article 0 always has firstType and is skipped. `other`
    // becomes the first article of another type, and `another` the first one whose type differs
    // from both.
    size_t other = 0, another = 0;
    for (size_t i = 0; i < articles.size() && !another; ++i) {
        if (articles[i].type == firstType) continue;
        if (!other)
            other = i;
        else if (articles[i].type != articles[other].type)
            another = i;
    }
    // MPC here always applies a 10 % margin and 9.5 % VAT to the price, so a price of 1.00 gives
    // 1.20.
    auto add = [&](char kind, const std::string& kupec, const std::string& artikel, double price,
                   double rabat, const char* valuta) {
        rows.push_back({{"ARTIKEL", artikel},
                        {"KUPEC", kupec},
                        {"CENA", Fixed(price, 2)},
                        {"RABAT", Fixed(rabat, 2)},
                        {"MARZA", Fixed(10, 2)},
                        {"OD", Date(1, 1, 2025)},
                        {"DO", Date(31, 12, 2026)},
                        {"MPC", Fixed(std::round(price * 1.1 * 1.095 * 100) / 100, 2)},
                        {"VALUTA", valuta},
                        {"ROK_PLAC", "0"},
                        {"TIP", std::string(1, kind)}});
    };
    add('P', c.code, articles[0].code, std::round(articles[0].price * 90) / 100, 0, "EUR");
    add('P', c.code, articles[1].code, std::round(articles[1].price * 95) / 100, 0, "USD");
    add('P', c.code, articles[2].code, std::round(articles[2].price * 80) / 100, 0, "GBP");
    // The K row's ARTIKEL holds a type rather than an article code; the M and T rows put the
    // customer's group in KUPEC.
    add('K', c.code, firstType, std::round(articles[0].price * 92) / 100, 5, "EUR");
    if (other) add('M', c.group, articles[other].code, std::round(articles[other].price * 88) / 100, 0, "EUR");
    if (another) add('T', c.group, articles[another].type, std::round(articles[another].price * 93) / 100, 2.5, "EUR");
    return rows;
}

// Promotions of all four kinds: P customer + article, K customer + article
// type, M group + article, T group + article type. A few are in dollars.
Status Promotions(int count, const std::vector<Customer>& customers,
                  const std::vector<Article>& articles, Random& rnd, DemoSink& sink) {
    // M and T rows take groups[i / 4 % 4], so the group moves on every four rows: rows 2 and 3 use
    // VERIGA, rows 6 and 7 use GOST.
    const char* const groups[] = {"VERIGA", "GOST", "VELE", "MALO"};
    // A count of zero or less means 24.
    const int total = count > 0 ? count : 24;
    const std::vector<DemoRow> showcase = ShowcasePromotions(customers, articles);
    // Begin counts the showcase rows and the generated ones together.
    if (Status s = sink.Begin("akcije", showcase.size() + static_cast<size_t>(total)); !s.ok())
        return s;
    for (const DemoRow& row : showcase)
        if (Status s = sink.Row(row); !s.ok()) return s;
    for (int i = 0; i < total; ++i) {
        // Kinds rotate P, K, M, T: P and K target a customer and M and T a group, while P and M
        // name an article and K and T an article type.
        const char kind = "PKMT"[i % 4];
        // Each row draws a customer, an article, a price step, a margin step and, for K and T
        // only, a discount step.
        const Customer& c = customers[rnd.Below(static_cast<int>(customers.size()))];
        const Article& a = articles[rnd.Below(static_cast<int>(articles.size()))];
        const bool forCustomer = kind == 'P' || kind == 'K';
        const bool forArticle = kind == 'P' || kind == 'M';
        // Rows 5, 16, 27 and so on are in USD, with the price raised by 1.08.
        const bool dollars = i % 11 == 5;
        const double rate = dollars ? 1.08 : 1.0;
        // The price is 85 to 94 % of the article price, times the rate, rounded to cents: 2.00 at
        // 90 % in EUR gives 1.80.
        const double price = std::round(a.price * (85 + rnd.Below(10)) * rate) / 100;
        const double rabat = kind == 'K' || kind == 'T' ? 5 + rnd.Below(4) * 2.5 : 0;
        const double marza = 10 + rnd.Below(5) * 2.5;
        // MPC adds the margin and the product's VAT: 1.80 with 10 % and 22 % is 1.80 * 1.1 * 1.22
        // = 2.4156, kept as 2.42.
        const double mpc =
            std::round(price * (1 + marza / 100) * (1 + a.product->vat / 100) * 100) / 100;
        Status s = sink.Row({
            {"ARTIKEL", forArticle ? a.code : a.type},
            {"KUPEC", forCustomer ? c.code : groups[i / 4 % 4]},
            {"CENA", Fixed(price, 2)},
            {"RABAT", Fixed(rabat, 2)},
            {"MARZA", Fixed(marza, 2)},
            {"OD", Date(1, 1 + i % 12, 2025)},
            {"DO", Date(28, 1 + i % 12, 2026)},
            {"MPC", Fixed(mpc, 2)},
            {"VALUTA", dollars ? "USD" : "EUR"},
            {"ROK_PLAC", std::to_string(i % 3 * 15)},
            {"TIP", std::string(1, kind)},
        });
        if (!s.ok()) return s;
    }
    return sink.End();
}

// Three rows for classes 1 to 3, keyed prefix plus class; column k holds base * class + step * (k
// % 9), so for marze class 2, column 10 is 8 * 2 + 1.5 * 1 = 17.50.
std::vector<DemoRow> ClassTable(const char* key, const char* prefix, double base, double step,
                                const std::vector<std::string>& columns) {
    std::vector<DemoRow> rows;
    for (int cls = 1; cls <= 3; ++cls) {
        DemoRow row{{key, prefix + std::to_string(cls)}};
        for (size_t k = 0; k < columns.size(); ++k) {
            row.push_back({columns[k], Fixed(base * cls + step * static_cast<double>(k % 9), 2)});
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Columns(bool discount) {
    std::vector<std::string> names;
    for (int k = 1; k <= 25; ++k) {
        // Discount tables name columns 1 and 10 to 25 with R and the rest with M, giving R1,
        // M2..M9, R10..R25; margin tables use M1..M25.
        const bool r = discount && (k == 1 || k >= 10);
        names.push_back((r ? "R" : "M") + std::to_string(k));
    }
    return names;
}

// Finished documents already in the archive, so that reports have data.
void Archive(const std::vector<Customer>& customers, const std::vector<Article>& articles,
             Random& rnd, std::vector<DemoRow>& headers, std::vector<DemoRow>& lines) {
    struct Doc {
        const char* kratica;
        int number;
        const char* payment;
        int day;
    };
    // Five fixed documents: number, payment type and day give fixed numbers and times, while the
    // customer, the lines and the quantities come from the generator.
    const Doc docs[] = {{"RAC", 121, "G", 3},
                        {"RAC", 122, "F", 3},
                        {"RAC", 123, "G", 4},
                        {"DOB", 45, "F", 4},
                        {"PRE", 12, "", 2}};
    for (const Doc& d : docs) {
        // RAC 121 becomes 25RAC000121.
        const std::string number = std::string("25") + d.kratica + Zero(d.number, 6);
        const std::string kupec = customers[rnd.Below(static_cast<int>(customers.size()))].code;
        double total = 0;
        // Two to six lines per document; every third line has a 5 % discount.
        const int count = 2 + rnd.Below(5);
        for (int pos = 1; pos <= count; ++pos) {
            const Article& a = articles[rnd.Below(static_cast<int>(articles.size()))];
            const double quantity = 1 + rnd.Below(12);
            const double rabat = pos % 3 == 0 ? 5 : 0;
            const double marza = 10;
            // Net is the price less the discount, plus the 10 % margin, times the quantity; gross
            // adds VAT. The header total sums the unrounded gross values before formatting.
            const double net = a.price * (100 - rabat) / 100 * (100 + marza) / 100 * quantity;
            const double gross = net * (100 + a.product->vat) / 100;
            total += gross;
            lines.push_back({{"STEVILKA", number},
                             {"KRATICA", d.kratica},
                             {"ARTIKEL", a.code},
                             {"KOLICINA", Fixed(quantity, 3)},
                             {"CENA", Fixed(a.price, 2)},
                             {"RABAT", Fixed(rabat, 2)},
                             {"MARZA", Fixed(marza, 2)},
                             {"MPC", Fixed(gross, 2)},
                             {"DAVEK", Fixed(a.product->vat, 2)},
                             {"POZICIJA", std::to_string(pos)}});
        }
        // The time is hour 8 + number % 9 and minute number % 60, without padding, and the print
        // time is one minute later: RAC 121 gives 12:1 and 12:2.
        headers.push_back(
            {{"STEVILKA", number},
             {"KUPEC", kupec},
             {"DAT_VNOS", std::to_string(d.day) + "/11/2025"},
             {"URA_VNOS", std::to_string(8 + d.number % 9) + ":" + std::to_string(d.number % 60)},
             {"DAT_IZPIS", std::to_string(d.day) + "/11/2025"},
             {"URA_IZPIS",
              std::to_string(8 + d.number % 9) + ":" + std::to_string(d.number % 60 + 1)},
             {"KRATICA", d.kratica},
             {"ZNESEK", Fixed(total, 2)},
             {"TIP_PLAC", d.payment}});
    }
}

}  // namespace

// GTIN check digit: from the right, digits are weighted 3, 1, 3 and so on, and the check digit
// brings the sum to a multiple of ten; 383000000001 sums to 33 and gets 7.
char GtinCheckDigit(const std::string& digits) {
    int sum = 0;
    // Weights 3 and 1 alternate from the rightmost digit.
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[digits.size() - 1 - i] - '0';
        sum += d * (i % 2 == 0 ? 3 : 1);
    }
    // The outer % 10 turns a sum already divisible by ten into 0 rather than 10.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

Status MakeDemoTables(const DemoSizes& sizes, DemoSink& sink) {
    // The order is that of the one random sequence the tables draw from.
    Random rnd(20250611);
    std::vector<Customer> customers;
    std::vector<Article> articles;
    // There is always at least one customer and one article, because promotions, the archive and
    // prenos pick from them with Below(size) or % size.
    Status s = Customers(std::max(1, sizes.customers), rnd, customers, sink);
    if (s.ok()) s = Articles(std::max(1, sizes.articles), articles, sink);
    if (s.ok()) s = Stock(articles, rnd, sink);
    if (s.ok()) s = Promotions(sizes.promotions, customers, articles, rnd, sink);
    // After this point only Archive still draws from the generator; the other tables are fixed or
    // built from customers and articles, and each is made only if all before it succeeded.
    if (s.ok()) s = WholeTable(sink, "marze", ClassTable("MARZNA_SK", "M", 8, 1.5, Columns(false)));
    if (s.ok())
        s = WholeTable(sink, "rabati", ClassTable("RABATNA_SK", "R", 2, 0.5, Columns(true)));
    if (s.ok()) {
        s = WholeTable(
            sink, "tecaj",
            {{{"VAL", "EUR"}, {"TECAJ", "1.000000"}}, {{"VAL", "USD"}, {"TECAJ", "0.925926"}}});
    }
    if (!s.ok()) return s;
    // The KRATICA, PREDPONA and STEVILKA values line up with the archive documents: RAC runs to
    // 000123 after RAC 121 to 123, DOB to 000045 and PRE to 000012.
    s = WholeTable(sink, "splosni",
                   {
                       {{"MENU", "IZD"},
                        {"KRATICA", "RAC"},
                        {"PREDPONA", "25"},
                        {"STEVILKA", "000123"},
                        {"POPR_CENE", "N"},
                        {"V_ZALOGO", "-"},
                        {"LOK_VALUTA", "EUR"},
                        {"OPIS", "Račun"},
                        {"NAZIV", "Račun - dobavnica"}},
                       {{"MENU", "IZD"},
                        {"KRATICA", "VRA"},
                        {"PREDPONA", "25"},
                        {"STEVILKA", "000007"},
                        {"POPR_CENE", "N"},
                        {"V_ZALOGO", "+"},
                        {"LOK_VALUTA", "EUR"},
                        {"OPIS", "Vračilo blaga"},
                        {"NAZIV", "Dobropis za vrnjeno blago"}},
                       {{"MENU", "PRN"},
                        {"KRATICA", "DOB"},
                        {"PREDPONA", "25"},
                        {"STEVILKA", "000045"},
                        {"POPR_CENE", "D"},
                        {"V_ZALOGO", "-"},
                        {"LOK_VALUTA", "EUR"},
                        {"OPIS", "Dobavnica"},
                        {"NAZIV", "Dobavnica brez računa"}},
                       {{"MENU", "PRE"},
                        {"KRATICA", "PRE"},
                        {"PREDPONA", "25"},
                        {"STEVILKA", "000012"},
                        {"POPR_CENE", "N"},
                        {"V_ZALOGO", "+"},
                        {"LOK_VALUTA", "EUR"},
                        {"OPIS", "Prevzem blaga"},
                        {"NAZIV", "Prevzem v vozilo"}},
                   });
    if (s.ok())
        s = WholeTable(
            sink, "login",
            {
                {{"LOGIN", "janez"}, {"IME", "Janez Novak"}, {"GESLO", "1234"}, {"AVTOR", "A"}},
                {{"LOGIN", "mojca"}, {"IME", "Mojca Kovač"}, {"GESLO", "geslo"}, {"AVTOR", "B"}},
            });
    if (!s.ok()) return s;
    std::vector<DemoRow> headers, lines;
    Archive(customers, articles, rnd, headers, lines);
    s = WholeTable(sink, "glavearh", headers);
    if (s.ok()) s = WholeTable(sink, "vseb_arh", lines);
    // The open document tables are created with no rows.
    if (s.ok()) s = WholeTable(sink, "glavedok", {});
    if (s.ok()) s = WholeTable(sink, "vsebdok", {});
    if (!s.ok()) return s;
    std::vector<DemoRow> prenos;
    // Eight transfer rows on articles 0, 7, 14 and so on, wrapped by the article count, with
    // quantities 12, 24 and 36 in turn.
    for (int i = 0; i < 8; ++i) {
        const Article& a = articles[static_cast<size_t>(i * 7) % articles.size()];
        prenos.push_back({{"ARTIKEL", a.code}, {"KOLICINA", Fixed(12.0 * (1 + i % 3), 3)}});
    }
    s = WholeTable(sink, "prenos", prenos);
    if (!s.ok()) return s;
    std::vector<DemoRow> veterin;
    for (const Article& a : articles) {
        if (a.type != "MESNI" && a.type != "MLECNI") continue;
        // Only MESNI and MLECNI articles get a certificate, at most 500 of them, numbered from 101
        // in the order they are found.
        if (veterin.size() >= 500) break;
        veterin.push_back(
            {{"ARTIKEL", a.code},
             {"VELJAVNOST", Date(31, 12, 2026)},
             {"POTRDILO", "VET-2025-" + Zero(static_cast<long long>(veterin.size()) + 101, 5)}});
    }
    return WholeTable(sink, "veterin", veterin);
}

// Each line is key=value and ends with CRLF, the last one included.
std::string DemoSettingsFile() {
    const char* lines[] = {
        "OURCOMP1=Pelorna d.o.o.",
        "OURCOMP2=Tržaška cesta 12",
        "OURCOMP3=1000 Ljubljana",
        "OURCOMP4=ID za DDV: SI12345678",
        "OURCOMP5=Tel.: 01 123 45 67",
        "CUSTCOMP1=Prodajalec: Janez Novak",
        "CUSTCOMP2=Vozilo: LJ 12-34A",
        "BLOCKSIZE=20",
        "UPDATECENA=NE",
        "PRENOS_DIR=\\My documents\\vux\\prenos",
        "LOGIN=DA",
        "POKAZI_ZALOGA=DA",
        "ZALOGA_MINUS=NE",
        "IZRACUN_MPC=DA",
        "BUTTON_HEIGHT=20",
        "ARTIKLI_KLIK=DA",
    };
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

}  // namespace vux::vuxdb
