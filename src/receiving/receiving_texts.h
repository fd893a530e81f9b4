// The receiving dialog's messages, word for word as the user sees them.
// "%s" and "%d" mark the places of a text and a whole number.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vux::receiving::texts {

inline constexpr const char* kCaption = "Prevzem robe";

// Opening and closing the dialog.
inline constexpr const char* kCannotReadTypeNew = "Ne morem prebrati Splosne tabele";
inline constexpr const char* kCannotReadTypeOpen = "Ne morem prebrati Splosno tabelo!";
inline constexpr const char* kOtherTypeOpen = "Odprt je dokument %s";
inline constexpr const char* kCancelling = "Dokument preklicujem!";
inline constexpr const char* kMustFinish = "Dokument moram zapreti!";

// Header page.
inline constexpr const char* kNoKratica = "V splosni tabeli ni kratice!";
inline constexpr const char* kFinishQuestion = "Zelite zakljuciti dokument?";
inline constexpr const char* kFinishConfirm =
    "Ko je dokument zakljucen, ga ne morete vec popravljati. Nadaljujem?";
inline constexpr const char* kCancelQuestion = "Zelite preklicati dokument?";

// Lines and entry pages.
inline constexpr const char* kCannotOpenTable = "Ne morem odpreti tabele";
inline constexpr const char* kChooseLine = "Izberite postavko!";
inline constexpr const char* kDeleteQuestionStart = "Res zelite brisati ";
inline constexpr const char* kCannotSort = "Ne morem urediti po tem polju..";
inline constexpr const char* kNoEntryAfterImport = "Ta nacin prenosa ni mogoc! Odprite drug dokument..";
inline constexpr const char* kConfirmFirst = "Najprej morate potrditi dokument!";
inline constexpr const char* kChooseArticle = "Izberite artikel!";
inline constexpr const char* kQuantityPositive = "Kolicina mora biti pozitivno st.";
// A quantity the lines' KOLICINA cannot hold: nothing is written.
inline constexpr const char* kQuantityTooLarge = "Kolicina je prevelika!";
inline constexpr const char* kAddUp = "Tak vnos ze obstaja. Sestejem?";

// Import page.
inline constexpr const char* kFinishFirst = "Najprej morate zakljuciti dokument!";
inline constexpr const char* kImportQuestion = "Zelite prenesti zalogo iz tabele?";
inline constexpr const char* kNoTransferTable =
    "Verjetno tabela za prenos ne obstaja! Ste jo prenesli?";
inline constexpr const char* kTransferEmpty = "Tabela za prenos je prazna!";
inline constexpr const char* kLogStart = "Zacetek..";
inline constexpr const char* kLogEnd = "Konec..";
inline constexpr const char* kLogBadQuantity = "Napaka: %s ima kolicino %d";
inline constexpr const char* kLogUnknownArticle = "Napaka: %s ne obstaja v sifrantu";
// A record whose quantity cannot be read as a number, or does not fit the
// lines' KOLICINA, or that could not be written: it is skipped like the
// others, with the quantity as stored.
inline constexpr const char* kLogCannotWrite = "Napaka: %s s kolicino %s ni mogoce zapisati";
inline constexpr const char* kReport = "Prenesel %d artiklov";
inline constexpr const char* kReportWithFailures = "Prenesel %d artiklov, %d neuspesno";

// The pattern with its "%s" and "%d" places filled in order; what is filled
// in is never read as a place itself.
std::string FillText(std::string_view pattern, std::initializer_list<std::string> values);

}  // namespace vux::receiving::texts
