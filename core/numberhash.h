#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvato::account {

// The hash the account file's reader and the account engine look invoice numbers up by:
// FNV-1a, its high half folded into the low one that chooses a slot. Numbers are a few
// characters long, and the open-addressed tables that use it probe on from a collision, where a
// library's hash would cost a call for every number.
inline std::size_t invoiceNumberHash(std::string_view number) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : number) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

}  // namespace korvato::account
