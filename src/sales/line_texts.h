// The messages of line entry, word for word as the user sees them.
#pragma once

namespace vux::sales::texts {

inline constexpr const char* kConfirmDocumentFirst = "Najprej morate potrditi dokument!";
inline constexpr const char* kChooseArticle = "Izberite artikel!";
inline constexpr const char* kNoStock = "Ni zaloge za ta artikel";
inline constexpr const char* kLineIrregular = "Postavka ni regularna";
inline constexpr const char* kPriceZero = "Cena ne sme biti 0!";
inline constexpr const char* kStockBelowQuantity = "Zaloga je manjsa od kolicine (%.02f)";
inline constexpr const char* kAskMerge = "Tak vnos ze obstaja. Sestejem?";
inline constexpr const char* kCannotSort = "Ne morem urediti po tem polju..";
inline constexpr const char* kStockAndExpiry = "Zaloga: %.02f \nRok:%s";

// A line and its stock movement go together or not at all.
inline constexpr const char* kLineNotWritten = "Postavka ni zapisana, zaloga je nespremenjena.";
inline constexpr const char* kStockNotMoved =
    "Zaloge ni mogoce spremeniti: postavka ni zapisana.";
// Deleting a line gives its stock back, or the line stays.
inline constexpr const char* kStockNotGivenBack =
    "Zaloge ni mogoce spremeniti: postavka ni izbrisana.";
inline constexpr const char* kLineNotDeleted = "Postavka ni izbrisana, zaloga je nespremenjena.";

}  // namespace vux::sales::texts
