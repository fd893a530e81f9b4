// The messages and labels of pricing, word for word as the user sees them.
#pragma once

namespace vux::pricing::texts {

inline constexpr const char* kQuantityNotPositive = "Kolicina mora biti pozitivno st.";
// Spelled as the system has always shown it.
inline constexpr const char* kCannotOpenPromotions = "N be morem odpreti tabele";
inline constexpr const char* kNoRate = "Ni tecaja za ";
inline constexpr const char* kCannotOpenTable = "Ne morem odpreti tabele";
inline constexpr const char* kRegular = ">>>Redna<<<";
inline constexpr const char* kStock = "Zaloga: %.02f";
inline constexpr const char* kNoStock = "Zaloga: brez";
// A number the line's field cannot hold ("%s" the field, "%s" its largest value).
inline constexpr const char* kTooLarge = "Stevilo je preveliko za polje %s (najvec %s)";

}  // namespace vux::pricing::texts
