#pragma once

#include <string_view>

// How a statement's format is told: by its first characters, never by the file's name. An XML
// document (after a UTF-8 BOM and white space, or with a UTF-16 BOM) is for the camt.053 reader,
// which checks the root's namespace; text whose first line is a GPC record is for the GPC
// reader. A file that starts with another GPC record than 074 goes to that reader too, which
// says what is missing. Blank lines may come before it, but no blanks at the start of its line.
// Header only, so that the windows can look at a dropped file without linking the readers.
namespace korvato::bank {

enum class Looks { Xml, Gpc, Empty, Other };

inline Looks looksAs(std::string_view bytes) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string_view head = bytes;
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return Looks::Xml;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    while (!head.empty() && blank(head.front())) head.remove_prefix(1);
    if (head.empty()) return Looks::Empty;
    if (head.front() == '<') return Looks::Xml;
    const std::string_view record = bytes.substr(bytes.find_first_not_of("\r\n"), 3);
    for (const std::string_view type : {"074", "075", "076", "078", "079"}) {
        if (record == type) return Looks::Gpc;
    }
    return Looks::Other;
}

// Whether a file that begins with `firstBytes` (a few hundred bytes are enough) is one the
// readers take: a dropped file is offered to them only then.
inline bool looksLikeStatement(std::string_view firstBytes) {
    const Looks looks = looksAs(firstBytes);
    return looks == Looks::Xml || looks == Looks::Gpc;
}

}  // namespace korvato::bank
