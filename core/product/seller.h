#pragma once

#include <string_view>

// The seller's data, in one place for every window, the clipboard summary and the printed
// pages. The company is fictional: addresses use the reserved .example domain, and the IČO
// carries a valid check digit so that it reads as a real number would.
namespace korvato::seller {

inline constexpr std::string_view kCompanyLine = "Vendrel veř. obch. spol.";
inline constexpr std::string_view kCompanyFullName = "Vendrel veřejná obchodní společnost";
// The seller's name for its programs, in the status bar and the order wizard's banner.
inline constexpr std::string_view kSoftwareHouse = "Vendrel software";
inline constexpr std::string_view kTelephone = "+420 555 010 203";
inline constexpr std::string_view kWebBase = "https://www.korvato.example";
inline constexpr std::string_view kEmail = "prodej@korvato.example";

// The supplier fields of the order form.
inline constexpr std::string_view kCompanyName = "Vendrel veř. obch. spol.";
inline constexpr std::string_view kStreet = "Ukázková 12";
inline constexpr std::string_view kTown = "Praha 1";
inline constexpr std::string_view kPostcode = "110 00";
inline constexpr std::string_view kContactPerson = "Jan Vendrel";
inline constexpr std::string_view kSupplierTelephone = kTelephone;
inline constexpr std::string_view kIco = "12345679";
inline constexpr std::string_view kDic = "CZ12345679";

}  // namespace korvato::seller
