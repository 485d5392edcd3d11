#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/account/account.h"

namespace korvato::account {

// Invoice numbers to their places in a list of invoices, for the account file's reader and the
// account engine: open addressing over one array, so that an account of 100 000 invoices costs
// one allocation rather than one per invoice, no number is copied, and a look-up compares
// stored hashes before it reads an invoice's number. A slot is 8 bytes: the smaller the table,
// the more of it the cache holds while the named payments are looked up.
class InvoiceNumberIndex {
public:
    using Place = std::uint32_t;
    static constexpr Place kNone = std::numeric_limits<Place>::max();

    // Room for `count` numbers, added without the table growing.
    void reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        m_count = 0;
    }

    // FNV-1a, its high half folded into the low one that chooses a slot. Numbers are a few
    // characters long, where a library's hash would cost a call for every number.
    static std::size_t hashOf(std::string_view number) {
        std::uint64_t hash = 0xcbf29ce484222325;
        for (const char c : number) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }

    // Asks the processor for the slot a look-up of `hash` starts at, a few look-ups ahead: on a
    // large account the table does not fit the nearest cache, and every look-up would wait.
    void prefetch(std::size_t hash) const {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & m_mask]);
    }

    // Adds invoice `place` under `number` (of hash `hash`); returns the place of the invoice
    // already there under it, if any.
    std::optional<Place> add(std::string_view number, std::size_t hash, Place place,
                             const std::vector<Invoice> &invoices) {
        if (2 * (m_count + 1) > m_slots.size()) grow();
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot &slot = m_slots[at];
            if (slot.place == kNone) {
                slot = Slot{static_cast<std::uint32_t>(hash), place};
                ++m_count;
                return std::nullopt;
            }
            if (matches(slot, hash, number, invoices)) return slot.place;
        }
    }

    std::optional<Place> find(std::string_view number, std::size_t hash,
                              const std::vector<Invoice> &invoices) const {
        if (m_slots.empty()) return std::nullopt;
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot &slot = m_slots[at];
            if (slot.place == kNone) return std::nullopt;
            if (matches(slot, hash, number, invoices)) return slot.place;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;  // the low half of the number's hash: a table is smaller
        Place place = kNone;
    };

    static bool matches(const Slot &slot, std::size_t hash, std::string_view number,
                        const std::vector<Invoice> &invoices) {
        return slot.hash == static_cast<std::uint32_t>(hash) &&
               invoices[slot.place].number == number;
    }

    // Twice the room; the slots move by their stored hashes, no number is read again.
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * m_slots.size()));
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.place == kNone) continue;
            std::size_t at = slot.hash & m_mask;
            while (m_slots[at].place != kNone) at = (at + 1) & m_mask;
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

}  // namespace korvato::account
