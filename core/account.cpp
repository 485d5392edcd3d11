#include "core/account.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include "core/datetext.h"

namespace korvato::account {

namespace {

using namespace std::chrono;

// Products of principal, rate and days, and sums of many figures, are kept in 128 bits: the
// largest product (principal 10^14 haléřů × rate 10^12 millionths × 3.7 · 10^6 days) is below
// 2^119, so nothing here can wrap before it is checked against kMaxFigure.
using Wide = __int128;

// The largest figure of a statement: every total still fits in Money.
constexpr Wide kMaxFigure = std::numeric_limits<Money>::max();

constexpr Wide kMicros = 1'000'000;

// Within these years a day after any date is a date again, as in the statutory rate's reader.
bool isUsableDate(Date date) {
    const int y = static_cast<int>(date.year());
    const unsigned m = static_cast<unsigned>(date.month());
    const unsigned d = static_cast<unsigned>(date.day());
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    // Every month has 28 days; only a later day asks for the month's length.
    return d <= 28 || date.ok();
}

// The interest of `days` days, exactly, rounded once to haléře, half away from zero. The rate is
// in millionths of its unit; a "částka Kč" rate is millionths of a koruna, 1/10 000 of a haléř.
// Every term is non-negative, so half away from zero is half up.
Wide interestFor(Money principal, RateMicros rate, RateUnit unit, std::int64_t days) {
    Wide numerator = Wide(rate) * days;
    Wide divisor = 1;
    switch (unit) {
        case RateUnit::PercentPerDay:
            numerator *= principal;
            divisor = 100 * kMicros;
            break;
        case RateUnit::PercentPerYear:
            numerator *= principal;
            divisor = 36'500 * kMicros;
            break;
        case RateUnit::PermillePerDay:
            numerator *= principal;
            divisor = 1'000 * kMicros;
            break;
        case RateUnit::PermillePerYear:
            numerator *= principal;
            divisor = 365'000 * kMicros;
            break;
        case RateUnit::SumPerDay: divisor = kMicros / 100; break;
        case RateUnit::SumPerYear: divisor = 365 * kMicros / 100; break;
    }
    // Most products fit 64 bits, where the division costs a fraction of a 128-bit one.
    constexpr Wide kNarrow = Wide{1} << 62;
    if (numerator < kNarrow && divisor < kNarrow) {
        const auto narrow = static_cast<std::uint64_t>(numerator);
        const auto by = static_cast<std::uint64_t>(divisor);
        return (2 * narrow + by) / (2 * by);
    }
    return (2 * numerator + divisor) / (2 * divisor);
}

// A statutory rate is hundredths of a percent per year; the formulas take millionths.
constexpr RateMicros kMicrosPerHundredth = 10'000;

// Positions of invoices and payments stay below 2^31 (checked first), so 32 bits hold them and
// keep the records the engine sweeps small. The periods and payment parts a statement holds
// grow with its invoices and payments; 2^32 of them would need far more memory than a machine
// has for the account itself.
using Position = std::uint32_t;
constexpr std::size_t kMaxItems = std::size_t{1} << 31;
constexpr Position kNone = std::numeric_limits<Position>::max();

// A rate of the invoice's own, not a statutory one.
constexpr Position kContractual = kNone;
static_assert(kContractual == PeriodRate::kContractual);

// How far ahead the loops over a large account ask for the memory they will need: far enough
// for it to arrive in time, near enough for it to be still cached when it is used.
constexpr std::size_t kLookAhead = 16;

// One period as the engine cuts it, with its invoice. The periods of all invoices go into one
// list in the order they are cut, which is the order of the payment days, and are put invoice
// by invoice only at the end. A period carries everything the statement shows of it, so that
// putting it in place reads nothing else: the invoices it belongs to are scattered by then.
struct Cut {
    Period period;  // its rate's statutory basis still into Engine::m_statutory
    Position invoice = 0;
};

// What the payments' loop needs of an invoice, and nothing else, in one cache line: a large
// account's payments jump between thousands of invoices, and each jump reads one line. The
// invoices themselves, with their strings, are not read there.
struct InvoiceState {
    std::int32_t due = 0;      // days since 1 Jan 1970
    std::int32_t nextDay = 0;  // the first day not yet cut into periods
    Money principal = 0;
    Money interestAccrued = 0;  // kept within kMaxFigure as it grows
    Money interestPaid = 0;
    Money costsPaid = 0;
    RateMicros rateValue = 0;  // a contractual rate
    // A statutory rate of a fixed regime for the whole delay, or of a regime that follows the
    // half-years the rate of the first one: into Engine::m_statutory.
    Position statutory = kContractual;
    Position periodCount = 0;
    RateUnit rateUnit = RateUnit::PercentPerYear;
    bool halfYearly = false;
    bool dueDateIsDelayDay = false;  // the account's offset "1"
    bool costsArisen = false;
    bool costsClaimed = false;

    sys_days dueDay() const { return sys_days{days{due}}; }
    // The day after the due date: it chooses the statutory rate.
    sys_days firstDelayDay() const { return dueDay() + days{1}; }
    // The first day of interest.
    sys_days firstDay() const { return dueDateIsDelayDay ? dueDay() : firstDelayDay(); }
    sys_days next() const { return sys_days{days{nextDay}}; }
    void setNext(sys_days day) {
        nextDay = static_cast<std::int32_t>(day.time_since_epoch().count());
    }
    Money costs() const { return costsClaimed ? kRecoveryCosts : 0; }

    Wide unpaid() const {
        return Wide(costs() - costsPaid) + interestAccrued - interestPaid + principal;
    }
};
static_assert(sizeof(InvoiceState) <= 64);

// The rate that runs after "ke dni" and the interest of one more day, while principal remains.
struct Running {
    Position statutory = kContractual;
    Money interestPerFurtherDay = 0;
};

// Invoice numbers to their indices: open addressing over one array, so that an account of
// 100 000 invoices costs one allocation rather than one per invoice, and a look-up compares
// stored hashes before it reads an invoice's number. A slot is 8 bytes: the smaller the table,
// the more of it the cache holds while the named payments are looked up.
class NumberIndex {
public:
    void reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
    }

    static std::size_t hashOf(std::string_view number) {
        return std::hash<std::string_view>{}(number);
    }

    // Asks the processor for the slot a look-up of `hash` starts at, a few look-ups ahead: on a
    // large account the table does not fit the nearest cache, and every look-up would wait.
    void prefetch(std::size_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // Adds invoice `index` under `number`; returns the invoice already there under it, if any.
    std::optional<Position> add(std::string_view number, std::size_t hash, Position index,
                                const std::vector<Invoice> &invoices) {
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot &slot = m_slots[at];
            if (slot.index == kNone) {
                slot = Slot{static_cast<std::uint32_t>(hash), index};
                return std::nullopt;
            }
            if (matches(slot, hash, number, invoices)) return slot.index;
        }
    }

    std::optional<Position> find(std::string_view number, std::size_t hash,
                                 const std::vector<Invoice> &invoices) const {
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot &slot = m_slots[at];
            if (slot.index == kNone) return std::nullopt;
            if (matches(slot, hash, number, invoices)) return slot.index;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;  // the low half of the number's hash
        Position index = kNone;
    };

    static bool matches(const Slot &slot, std::size_t hash, std::string_view number,
                        const std::vector<Invoice> &invoices) {
        return slot.hash == static_cast<std::uint32_t>(hash) &&
               invoices[slot.index].number == number;
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// Sorts `items` by the day `dayOf` gives, keeping the order they come in within a day. Two
// counting passes of 11 bits each cover every usable date (fewer than 2^22 days), so a large
// account costs linear time where a comparison sort would grow by a logarithm and jump about
// memory as it goes.
template <typename Item, typename DayOf>
void sortByDay(std::vector<Item> &items, DayOf dayOf) {
    if (items.size() < 2) return;
    sys_days low = dayOf(items.front()), high = low;
    for (const Item &item : items) {
        low = std::min(low, dayOf(item));
        high = std::max(high, dayOf(item));
    }
    const auto range = static_cast<std::uint64_t>((high - low).count());
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::vector<Item> sorted(items.size());
    for (int shift = 0; (range >> shift) != 0; shift += kBits) {
        auto bucket = [&](const Item &item) {
            return (static_cast<std::uint64_t>((dayOf(item) - low).count()) >> shift) &
                   (kBuckets - 1);
        };
        std::array<std::size_t, kBuckets> start{};
        for (const Item &item : items) ++start[bucket(item)];
        std::size_t sum = 0;
        for (std::size_t &at : start) sum += std::exchange(at, sum);
        for (const Item &item : items) sorted[start[bucket(item)]++] = item;
        items.swap(sorted);
    }
}

class Engine {
public:
    Engine(const Account &account, const RateTable &rates) : m_account(account), m_rates(rates) {}

    StatementResult run();

private:
    // A payment as the loop takes it: what the loop needs travels with it through the sort, so
    // that the loop reads the payments in one sweep rather than jumping about the account's list.
    struct Due {
        sys_days day;
        Position position;  // in the account's list
        Position named;     // the invoice the payment names, or kNone
        Money amount;
    };
    struct ByDueDate {
        sys_days due;
        Position invoice;
    };
    // Where a payment's parts lie in m_parts.
    struct PartsOf {
        Position first = 0;
        Position count = 0;
    };

    bool validate();
    bool accrue(Position index, sys_days day);
    bool credit(Position index, sys_days day, Money &left);
    bool creditUnnamed(sys_days day, Money &left);
    bool rateOn(Position index, sys_days day, sys_days until, Position &statutory,
                std::optional<sys_days> &next);
    bool statutoryOn(Position index, sys_days day, Position &statutory);
    // A rate's value and unit, without the statutory rate's basis.
    std::pair<RateMicros, RateUnit> rateOf(const InvoiceState &state, Position statutory) const;
    PeriodRate periodRate(const InvoiceState &state, Position statutory) const;

    // Asks for an invoice's state ahead of its use, where the loop would otherwise wait for it.
    void prefetchState(std::size_t index) const {
        if (index < m_states.size()) __builtin_prefetch(&m_states[index], 1);
    }

    bool refuse(std::optional<std::size_t> invoice, std::string reason) {
        m_refusal = Refusal{invoice, std::move(reason)};
        return false;
    }
    bool refuseInvoice(std::size_t index, std::string_view why) {
        return refuse(index, "Fakturu „" + m_account.invoices[index].number +
                                 "“ nelze spočítat: " + std::string(why) + ".");
    }
    bool refuseOverflow(std::size_t index) {
        return refuseInvoice(index,
                             "úrok nebo součet by přesáhl největší částku, kterou program "
                             "počítá");
    }

    const Account &m_account;
    const RateTable &m_rates;
    sys_days m_asOf;
    std::vector<InvoiceState> m_states;
    std::vector<ByDueDate> m_byDueDate;  // the order unnamed payments go in
    std::size_t m_nextUnpaid = 0;        // into m_byDueDate: the ones before are paid in full
    NumberIndex m_byNumber;
    // The payments to take, read once from the account as they are checked; and the ones dated
    // after "ke dni", which are not counted.
    std::vector<Due> m_order;
    std::vector<Position> m_afterAsOf;
    std::vector<Cut> m_cuts;
    std::vector<PaymentPart> m_parts;  // in the order the payments are taken
    // Every statutory rate the account meets, once: an account's invoices share a few due dates
    // and half-years, and the table is searched and the decree copied once for each of them,
    // not once per period. Keyed by the due date and the half-year the rate is for.
    std::vector<StatutoryRate> m_statutory;
    std::unordered_map<std::int64_t, Position> m_statutoryFound;
    std::optional<Refusal> m_refusal;
};

bool Engine::validate() {
    const Account &account = m_account;
    if (!isUsableDate(account.asOf)) return refuse(std::nullopt, "Den „ke dni“ není platné datum.");
    m_asOf = sys_days{account.asOf};
    if (account.invoices.size() >= kMaxItems || account.payments.size() >= kMaxItems) {
        return refuse(std::nullopt, "Účet má víc faktur nebo úhrad, než program spočítá.");
    }
    m_states.reserve(account.invoices.size());
    m_byNumber.reserve(account.invoices.size());
    // The numbers' hashes are worked out kLookAhead invoices early and their slots fetched.
    std::array<std::size_t, kLookAhead> hashes{};
    const auto invoiceHash = [&](std::size_t i) {
        if (i >= account.invoices.size()) return;
        const std::size_t hash = NumberIndex::hashOf(account.invoices[i].number);
        m_byNumber.prefetch(hash);
        hashes[i % kLookAhead] = hash;
    };
    for (std::size_t i = 0; i < kLookAhead; ++i) invoiceHash(i);
    for (Position i = 0; i < account.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        const std::size_t hash = hashes[i % kLookAhead];
        invoiceHash(i + kLookAhead);
        if (m_byNumber.add(invoice.number, hash, i, account.invoices)) {
            return refuse(i, "Číslo faktury „" + invoice.number + "“ je v účtu dvakrát.");
        }
        if (!isUsableDate(invoice.dueDate)) {
            return refuseInvoice(i, "datum splatnosti není platné datum");
        }
        if (invoice.amount < 0 || invoice.amount > kMaxAmount) {
            return refuseInvoice(i, "částka leží mimo 0 až 999 999 999 999,99 Kč");
        }
        if (!invoice.rate.statutory &&
            (invoice.rate.value < 0 || invoice.rate.value > kMaxRateMicros)) {
            return refuseInvoice(i, "sazba leží mimo 0 až 999 999,999999");
        }
        // Usable dates lie within ±3 million days of 1970: 32 bits hold them.
        InvoiceState &state = m_states.emplace_back();
        state.due = static_cast<std::int32_t>(sys_days{invoice.dueDate}.time_since_epoch().count());
        state.dueDateIsDelayDay = account.dueDateIsDelayDay;
        state.setNext(state.firstDay());
        state.principal = invoice.amount;
        state.rateValue = invoice.rate.value;
        state.rateUnit = invoice.rate.unit;
        if (invoice.rate.statutory) {
            // The rate of the first day of delay: the one the whole delay bears, or under the
            // half-yearly regime the first of its rates.
            if (!statutoryOn(i, state.firstDelayDay(), state.statutory)) return false;
            state.halfYearly = changesEveryHalfYear(m_statutory[state.statutory]);
        }
    }
    m_order.reserve(account.payments.size());
    const auto paymentHash = [&](std::size_t p) {
        if (p >= account.payments.size() || !account.payments[p].invoice) return;
        const std::size_t hash = NumberIndex::hashOf(*account.payments[p].invoice);
        m_byNumber.prefetch(hash);
        hashes[p % kLookAhead] = hash;
    };
    for (std::size_t p = 0; p < kLookAhead; ++p) paymentHash(p);
    for (Position p = 0; p < account.payments.size(); ++p) {
        const Payment &payment = account.payments[p];
        const std::size_t hash = hashes[p % kLookAhead];
        paymentHash(p + kLookAhead);
        auto which = [p] { return "Úhrada č. " + std::to_string(p + 1); };
        if (!isUsableDate(payment.date)) {
            return refuse(std::nullopt, which() + " nemá platné datum.");
        }
        if (payment.amount < 0 || payment.amount > kMaxAmount) {
            return refuse(std::nullopt, which() + ": částka leží mimo 0 až 999 999 999 999,99 Kč.");
        }
        Position named = kNone;
        if (payment.invoice) {
            const auto found = m_byNumber.find(*payment.invoice, hash, account.invoices);
            if (!found) {
                return refuse(std::nullopt, which() + " ze dne " + czechDateText(payment.date) +
                                                " jmenuje fakturu „" + *payment.invoice +
                                                "“, která v účtu není.");
            }
            named = *found;
        }
        const sys_days day{payment.date};
        if (day > m_asOf) {
            m_afterAsOf.push_back(p);
        } else if (payment.amount != 0) {  // it credits nothing, so it closes no period either
            m_order.push_back(Due{day, p, named, payment.amount});
        }
    }
    // Payments of one day are taken in the order listed.
    sortByDay(m_order, [](const Due &due) { return due.day; });
    m_byDueDate.resize(m_states.size());
    for (Position i = 0; i < m_states.size(); ++i) {
        m_byDueDate[i] = ByDueDate{m_states[i].dueDay(), i};
    }
    sortByDay(m_byDueDate, [](const ByDueDate &entry) { return entry.due; });
    return true;
}

// The statutory rate invoice `index` bears on `day`, looked up in the table once per due date
// and half-year.
bool Engine::statutoryOn(Position index, sys_days day, Position &statutory) {
    const InvoiceState &state = m_states[index];
    // A day before the delay began takes the rate of its first day; the next 1 Jan or 1 Jul
    // names the half-year.
    const sys_days halfYear{nextHalfYearStart(Date{std::max(day, state.firstDelayDay())})};
    const std::int64_t key = std::int64_t{state.due} * (std::int64_t{1} << 32) +
                             std::int64_t{halfYear.time_since_epoch().count()};
    if (const auto known = m_statutoryFound.find(key); known != m_statutoryFound.end()) {
        statutory = known->second;
        return true;
    }
    StatutoryRateResult found =
        statutoryRateOn(m_rates, m_account.invoices[index].dueDate, Date{day});
    if (!found.ok()) return refuseInvoice(index, rateUnknownReason(*found.unknown));
    statutory = static_cast<Position>(m_statutory.size());
    m_statutory.push_back(std::move(*found.rate));
    m_statutoryFound.emplace(key, statutory);
    return true;
}

// The rate of invoice `index` on `day`, and the first later day up to `until` it changes on
// (none: it stays). Half-years after `until` are not looked at: a delay paid off long ago must
// not need rates the table does not have yet.
bool Engine::rateOn(Position index, sys_days day, sys_days until, Position &statutory,
                    std::optional<sys_days> &next) {
    const InvoiceState &state = m_states[index];
    next.reset();
    statutory = state.statutory;
    if (!state.halfYearly) return true;
    if (!statutoryOn(index, day, statutory)) return false;
    const int value = m_statutory[statutory].rate;
    // A half-year whose repo rate gives the same rate is no change: the period runs on.
    sys_days boundary{nextHalfYearStart(Date{std::max(day, state.firstDelayDay())})};
    while (boundary <= until) {
        Position then = kContractual;
        if (!statutoryOn(index, boundary, then)) return false;
        if (m_statutory[then].rate != value) {
            next = boundary;
            return true;
        }
        boundary = sys_days{nextHalfYearStart(Date{boundary})};
    }
    return true;
}

std::pair<RateMicros, RateUnit> Engine::rateOf(const InvoiceState &state,
                                               Position statutory) const {
    if (statutory == kContractual) return {state.rateValue, state.rateUnit};
    return {RateMicros{m_statutory[statutory].rate} * kMicrosPerHundredth,
            RateUnit::PercentPerYear};
}

PeriodRate Engine::periodRate(const InvoiceState &state, Position statutory) const {
    const auto [value, unit] = rateOf(state, statutory);
    return PeriodRate{value, unit, statutory};
}

// Cuts the invoice's interest into periods up to and including `day`.
bool Engine::accrue(Position index, sys_days day) {
    InvoiceState &state = m_states[index];
    if (day < state.firstDay()) return true;
    if (!state.costsArisen) {
        state.costsArisen = true;
        state.costsClaimed = m_account.claimRecoveryCosts && state.principal > 0;
    }
    if (state.principal == 0) {
        state.setNext(std::max(state.next(), day + days{1}));
        return true;
    }
    while (state.next() <= day) {
        const sys_days from = state.next();
        Position statutory = kContractual;
        std::optional<sys_days> next;
        if (!rateOn(index, from, day, statutory, next)) return false;
        const sys_days to = next ? *next - days{1} : day;
        const std::int64_t count = (to - from).count() + 1;
        const auto [value, unit] = rateOf(state, statutory);
        const Wide interest = interestFor(state.principal, value, unit, count);
        const Wide accrued = state.interestAccrued + interest;
        if (accrued > kMaxFigure) return refuseOverflow(index);
        state.interestAccrued = static_cast<Money>(accrued);
        m_cuts.push_back(
            Cut{Period{Date{from}, Date{to}, static_cast<int>(count), state.principal,
                       PeriodRate{value, unit, statutory}, static_cast<Money>(interest)},
                index});
        ++state.periodCount;
        state.setNext(to + days{1});
    }
    return true;
}

// Credits what is `left` of a payment to one invoice: costs, then interest accrued up to and
// including the payment day, then principal. Before the first day of interest only the
// principal exists.
bool Engine::credit(Position index, sys_days day, Money &left) {
    if (!accrue(index, day)) return false;
    InvoiceState &state = m_states[index];
    PaymentPart part{index, 0, 0, 0};
    part.costs = std::min(left, state.costs() - state.costsPaid);
    left -= part.costs;
    state.costsPaid += part.costs;
    part.interest = std::min(left, state.interestAccrued - state.interestPaid);
    left -= part.interest;
    state.interestPaid += part.interest;
    part.principal = std::min(left, state.principal);
    left -= part.principal;
    state.principal -= part.principal;
    if (part.costs != 0 || part.interest != 0 || part.principal != 0) m_parts.push_back(part);
    return true;
}

// An invoice paid in full stays paid: with no principal it bears no interest, and costs arise
// only on an invoice that still has principal on its first day of interest. So the invoices
// passed over here are never looked at again.
bool Engine::creditUnnamed(sys_days day, Money &left) {
    while (left > 0 && m_nextUnpaid < m_byDueDate.size()) {
        const Position index = m_byDueDate[m_nextUnpaid].invoice;
        if (!accrue(index, day)) return false;
        if (m_states[index].unpaid() == 0) {
            ++m_nextUnpaid;
            continue;
        }
        if (!credit(index, day, left)) return false;
    }
    return true;
}

StatementResult Engine::run() {
    if (!validate()) return StatementResult{std::nullopt, m_refusal};
    const Account &account = m_account;
    Statement statement;
    statement.payments.resize(account.payments.size());

    for (const Position p : m_afterAsOf) statement.payments[p].counted = false;

    // Most invoices end with a few periods. A payment's parts all pay their invoices in full
    // but its last, and an invoice once paid in full stays so: there are at most as many parts
    // as payments and invoices together, and the list never moves as it grows.
    m_cuts.reserve(3 * account.invoices.size());
    m_parts.reserve(m_order.size() + m_states.size());
    std::vector<PartsOf> partsOf(account.payments.size());
    Wide overpayment = 0;
    for (std::size_t k = 0; k < m_order.size(); ++k) {
        const Due &due = m_order[k];
        // The invoice a later payment names is fetched while this one is credited.
        if (k + kLookAhead < m_order.size()) {
            prefetchState(m_order[k + kLookAhead].named);
        }
        const auto first = static_cast<Position>(m_parts.size());
        Money left = due.amount;
        if (due.named != kNone && !credit(due.named, due.day, left)) {
            return StatementResult{std::nullopt, m_refusal};
        }
        if (!creditUnnamed(due.day, left)) return StatementResult{std::nullopt, m_refusal};
        partsOf[due.position] = PartsOf{first, static_cast<Position>(m_parts.size()) - first};
        if (left != 0) statement.payments[due.position].overpayment = left;
        overpayment += left;
    }

    // Every invoice up to "ke dni", and what runs after it.
    std::vector<Running> running(m_states.size());
    for (Position i = 0; i < m_states.size(); ++i) {
        prefetchState(i + kLookAhead);
        if (!accrue(i, m_asOf)) return StatementResult{std::nullopt, m_refusal};
        const InvoiceState &state = m_states[i];
        if (state.principal == 0) continue;
        std::optional<sys_days> next;
        const sys_days day = std::max(m_asOf, state.firstDay());
        if (!rateOn(i, day, day, running[i].statutory, next)) {
            return StatementResult{std::nullopt, m_refusal};
        }
        const auto [value, unit] = rateOf(state, running[i].statutory);
        const Wide perDay = interestFor(state.principal, value, unit, 1);
        if (perDay > kMaxFigure) {
            refuseOverflow(i);
            return StatementResult{std::nullopt, m_refusal};
        }
        running[i].interestPerFurtherDay = static_cast<Money>(perDay);
    }

    // The payments' parts stay in the order the payments were taken: each payment's lie
    // together, and its slice finds them.
    for (std::size_t p = 0; p < partsOf.size(); ++p) {
        statement.payments[p].parts = Slice{partsOf[p].first, partsOf[p].count};
    }
    statement.parts = std::move(m_parts);

    // The periods were cut in the order of the payment days; each invoice's are put together,
    // in one pass that writes every period once.
    statement.periods.resize(m_cuts.size());
    std::vector<Position> next(m_states.size());
    for (Position i = 0, sum = 0; i < m_states.size(); ++i) {
        next[i] = sum;
        sum += m_states[i].periodCount;
    }
    // The statement keeps the statutory rates its periods and running rates bear, each once, in
    // the order they are first met; the engine also looked up rates it only compared.
    std::vector<Position> kept(m_statutory.size(), kNone);
    const auto keep = [&](PeriodRate rate) {
        if (!rate.isStatutory()) return rate;
        Position &at = kept[rate.statutory];
        if (at == kNone) {
            at = static_cast<Position>(statement.statutoryRates.size());
            statement.statutoryRates.push_back(m_statutory[rate.statutory]);
        }
        rate.statutory = at;
        return rate;
    };
    {
        for (std::size_t k = 0; k < m_cuts.size(); ++k) {
            if (k + kLookAhead < m_cuts.size()) {
                const char *at = reinterpret_cast<const char *>(
                    &statement.periods[next[m_cuts[k + kLookAhead].invoice]]);
                __builtin_prefetch(at, 1);
                __builtin_prefetch(at + sizeof(Period) - 1, 1);
            }
            const Cut &cut = m_cuts[k];
            Period &period = statement.periods[next[cut.invoice]++];
            period = cut.period;
            period.rate = keep(period.rate);
        }
    }

    Totals totals;
    Wide principal = 0, interest = 0, costs = 0;
    // Each invoice's figures are written once, here: a list sized up front would be cleared
    // first and written again, twice the memory traffic on a large account.
    statement.invoices.reserve(account.invoices.size());
    for (Position i = 0, first = 0; i < account.invoices.size(); ++i) {
        const InvoiceState &state = m_states[i];
        InvoiceStatement &out = statement.invoices.emplace_back();
        out.periods = Slice{first, state.periodCount};
        first += state.periodCount;
        out.interestAccrued = state.interestAccrued;
        out.interestPaid = state.interestPaid;
        out.interestRemaining = out.interestAccrued - out.interestPaid;
        out.principalRemaining = state.principal;
        out.principalPaid = account.invoices[i].amount - state.principal;
        out.costsClaimed = state.costs();
        out.costsPaid = state.costsPaid;
        out.costsRemaining = out.costsClaimed - state.costsPaid;
        if (state.principal > 0) {
            out.interestPerFurtherDay = running[i].interestPerFurtherDay;
            out.runningRate =
                RunningRate{keep(periodRate(state, running[i].statutory)), state.halfYearly};
        }
        principal += out.principalRemaining;
        interest += out.interestRemaining;
        costs += out.costsRemaining;
    }
    if (principal + interest + costs > kMaxFigure || overpayment > kMaxFigure) {
        return StatementResult{
            std::nullopt,
            Refusal{std::nullopt,
                    "Součet účtu by přesáhl největší částku, kterou program počítá."}};
    }
    totals.principal = static_cast<Money>(principal);
    totals.interest = static_cast<Money>(interest);
    totals.costs = static_cast<Money>(costs);
    totals.total = static_cast<Money>(principal + interest + costs);
    statement.totals = totals;
    statement.overpayment = static_cast<Money>(overpayment);
    return StatementResult{std::move(statement), std::nullopt};
}

}  // namespace

StatementResult computeStatement(const Account &account, const RateTable &rates) {
    return Engine(account, rates).run();
}

}  // namespace korvato::account
