#include "core/account/account.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include "core/account/invoicenumbers.h"
#include "core/calc/datetext.h"

namespace korvato::account {

namespace {

using namespace std::chrono;

// Products of principal, rate and days, and sums of many figures, are kept in 128 bits: the
// largest product (principal 10^14 haléřů × rate 10^12 millionths × 3.7 · 10^6 days) is below
// 2^119, so nothing here can wrap before it is checked against kMaxFigure.
using Wide = __int128;

// The largest figure of a statement: every total still fits in Money.
constexpr Wide kMaxFigure = std::numeric_limits<Money>::max();

// Within these years a day after any date is a date again, as in the statutory rate's reader.
bool isUsableDate(Date date) {
    const int y = static_cast<int>(date.year());
    const unsigned m = static_cast<unsigned>(date.month());
    const unsigned d = static_cast<unsigned>(date.day());
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    // Every month has 28 days; only a later day asks for the month's length.
    return d <= 28 || date.ok();
}

// `numerator / divisor`, rounded half up. Most products fit 64 bits, and a divisor known when
// compiling turns the division there into a multiplication.
template <std::uint64_t Divisor>
Wide roundedDiv(Wide numerator) {
    constexpr Wide kNarrow = Wide{1} << 62;
    if (numerator < kNarrow) {
        return (2 * static_cast<std::uint64_t>(numerator) + Divisor) / (2 * Divisor);
    }
    return (2 * numerator + Wide{Divisor}) / (2 * Wide{Divisor});
}

constexpr std::uint64_t kMicros = 1'000'000;

// The interest of `days` days, exactly, rounded once to haléře, half away from zero. The rate is
// in millionths of its unit; a "částka Kč" rate is millionths of a koruna, 1/10 000 of a haléř.
// Every term is non-negative, so half away from zero is half up.
inline Wide interestFor(Money principal, RateMicros rate, RateUnit unit, std::int64_t days) {
    const Wide perPrincipal = Wide(rate) * days;
    switch (unit) {
        case RateUnit::PercentPerDay: return roundedDiv<100 * kMicros>(perPrincipal * principal);
        case RateUnit::PercentPerYear:
            return roundedDiv<36'500 * kMicros>(perPrincipal * principal);
        case RateUnit::PermillePerDay: return roundedDiv<1'000 * kMicros>(perPrincipal * principal);
        case RateUnit::PermillePerYear:
            return roundedDiv<365'000 * kMicros>(perPrincipal * principal);
        case RateUnit::SumPerDay: return roundedDiv<kMicros / 100>(perPrincipal);
        case RateUnit::SumPerYear: return roundedDiv<365 * kMicros / 100>(perPrincipal);
    }
    return roundedDiv<1>(perPrincipal);  // no unit the program knows: never from a file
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

// One period as the engine cuts it. The periods of all invoices go into one list in the order
// they are cut, which is the order of the payment days; each invoice chains its own, and they
// are put invoice by invoice only at the end, when the statement is written in one sweep. The
// rate's value and unit are the invoice's own or its statutory basis's, so the cut does not
// carry them: two cuts fill one cache line.
struct Cut {
    std::int32_t from = 0;  // days since 1 Jan 1970, both included
    std::int32_t to = 0;
    Money principal = 0;
    Money interest = 0;
    Position statutory = kContractual;  // into Engine::m_statutory
    Position next = kNone;              // the invoice's next cut
};
static_assert(sizeof(Cut) == 32);

// What the payments' loop needs of an invoice, and nothing else, in one cache line: a large
// account's payments jump between thousands of invoices, and each jump reads one line. The
// invoices themselves, with their strings, are not read there.
struct InvoiceState {
    std::int32_t due = 0;      // days since 1 Jan 1970
    std::int32_t nextDay = 0;  // the first day not yet cut into periods
    Money principal = 0;
    Money interestAccrued = 0;  // kept within kMaxFigure as it grows
    Money interestPaid = 0;
    RateMicros rateValue = 0;    // a contractual rate
    std::int32_t costsPaid = 0;  // never more than the recovery costs
    // A statutory rate of a fixed regime for the whole delay, or of a regime that follows the
    // half-years the rate of the first one: into Engine::m_statutory.
    Position statutory = kContractual;
    // The invoice's periods, chained through Engine::m_cuts.
    Position firstCut = kNone;
    Position lastCut = kNone;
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
    void setNext(sys_days day) { nextDay = dayNumber(day); }
    Money costs() const { return costsClaimed ? kRecoveryCosts : 0; }

    // Nothing is paid beyond what is owed, so every part of the debt is settled exactly when
    // their sum is: no wide sum needs to be formed for each payment.
    bool paidInFull() const {
        return principal == 0 && interestPaid == interestAccrued && costsPaid == costs();
    }

    // Usable dates lie within ±3 million days of 1970: 32 bits hold them.
    static std::int32_t dayNumber(sys_days day) {
        return static_cast<std::int32_t>(day.time_since_epoch().count());
    }
};
static_assert(sizeof(InvoiceState) <= 64);
static_assert(kRecoveryCosts <= std::numeric_limits<std::int32_t>::max());

// The days of a list as it is read: their range, whether they already come in order, and how
// many fall on each day counted modulo kSpan. A list whose days span fewer than kSpan days (a
// ledger's payments of a year or two) is then sorted in one pass that writes every item once.
class DayCounts {
public:
    static constexpr int kBits = 11;
    static constexpr std::uint32_t kSpan = std::uint32_t{1} << kBits;

    void add(std::int32_t day) {
        if (m_count == 0) m_low = m_high = m_last = day;
        m_low = std::min(m_low, day);
        m_high = std::max(m_high, day);
        m_inOrder = m_inOrder && day >= m_last;
        m_last = day;
        ++m_counts[bucket(day)];
        ++m_count;
    }

    bool inOrder() const { return m_inOrder; }

    // Sorts `items`, counted here one by one as they were added, by the day `dayOf` gives,
    // keeping the order they come in within a day. Returns `items` or `scratch`, whichever
    // holds them sorted.
    template <typename Item, typename DayOf>
    Item *sort(Item *items, Item *scratch, DayOf dayOf) const {
        if (m_inOrder) return items;
        const auto range = static_cast<std::uint64_t>(std::int64_t{m_high} - m_low);
        if (range < kSpan) {
            std::array<std::uint32_t, kSpan> start;
            std::uint32_t sum = 0;
            for (std::uint32_t k = 0; k < kSpan; ++k) {
                const std::uint32_t at = bucket(m_low + static_cast<std::int32_t>(k));
                start[at] = sum;
                sum += m_counts[at];
            }
            for (std::size_t k = 0; k < m_count; ++k) {
                scratch[start[bucket(dayOf(items[k]))]++] = items[k];
            }
            return scratch;
        }
        // Wider: passes of kBits bits each over the day's distance from the lowest cover every
        // usable date (fewer than 2^22 days) in linear time, where a comparison sort would grow
        // by a logarithm and jump about memory as it goes.
        for (int shift = 0; (range >> shift) != 0; shift += kBits) {
            auto bucketOf = [&](const Item &item) {
                return (static_cast<std::uint64_t>(std::int64_t{dayOf(item)} - m_low) >> shift) &
                       (kSpan - 1);
            };
            std::array<std::uint32_t, kSpan> start{};
            for (std::size_t k = 0; k < m_count; ++k) ++start[bucketOf(items[k])];
            std::uint32_t sum = 0;
            for (std::uint32_t &at : start) sum += std::exchange(at, sum);
            for (std::size_t k = 0; k < m_count; ++k)
                scratch[start[bucketOf(items[k])]++] = items[k];
            std::swap(items, scratch);
        }
        return items;
    }

private:
    static std::uint32_t bucket(std::int32_t day) {
        return static_cast<std::uint32_t>(day) & (kSpan - 1);
    }

    std::array<std::uint32_t, kSpan> m_counts{};
    std::size_t m_count = 0;
    std::int32_t m_low = 0;
    std::int32_t m_high = 0;
    std::int32_t m_last = 0;
    bool m_inOrder = true;
};

// A payment as the loop takes it: what the loop needs travels with it through the sort, so that
// the loop reads the payments in one sweep rather than jumping about the account's list. Nothing
// here is set before it is written: the lists of them are not cleared first.
struct Due {
    Money amount;
    std::int32_t day;
    Position position;  // in the account's list
    Position named;     // the invoice the payment names, or kNone
};

}  // namespace

struct PaymentSchedule::Data {
    // Made for these, and taken again only for them.
    bool made = false;
    std::uint64_t key = 0;
    Date asOf;
    std::size_t payments = 0;
    std::size_t invoices = 0;
    // The payments to take, read once from the account as they are checked, and sorted by day:
    // `order` points into `taken`, of `room` records; `scratch` is there only while they are
    // sorted.
    std::unique_ptr<Due[]> taken;
    std::unique_ptr<Due[]> scratch;
    std::size_t room = 0;
    std::size_t takenCount = 0;
    Due *order = nullptr;
    // For each payment, its place in `order`, or kNone for one that credits nothing.
    std::vector<Position> placeOf;
    // The payments that credit nothing, of nothing or dated after "ke dni"; and of those, the
    // ones dated after it, which are not counted.
    std::vector<Position> untaken;
    std::vector<Position> afterAsOf;

    bool fits(const Account &account, std::uint64_t forKey) const {
        return made && key == forKey && asOf == account.asOf &&
               payments == account.payments.size() && invoices == account.invoices.size();
    }
};

PaymentSchedule::PaymentSchedule() = default;
PaymentSchedule::~PaymentSchedule() = default;
PaymentSchedule::PaymentSchedule(PaymentSchedule &&) noexcept = default;
PaymentSchedule &PaymentSchedule::operator=(PaymentSchedule &&) noexcept = default;

namespace {

class Engine {
public:
    Engine(const Account &account, const RateTable &rates, PaymentSchedule::Data &schedule,
           std::uint64_t key, std::span<const std::size_t> amountsChanged)
        : m_account(account),
          m_rates(rates),
          m_schedule(schedule),
          m_key(key),
          m_amountsChanged(amountsChanged) {}

    StatementResult run();

private:
    // Where a payment's parts lie in m_parts.
    struct PartsOf {
        Position first;
        Position count;
    };

    bool validate();
    // Reads, checks and sorts the payments into m_schedule.
    bool schedulePayments();
    // Takes the new amounts of the payments whose amount alone changed into m_schedule; false
    // when one of them asks for the payments to be read again.
    bool takeChangedAmounts();
    // Cuts the invoice's interest into periods up to and including `day`. Most calls find
    // nothing to cut (a payment's invoice was cut on the same day), and they stay here.
    bool accrue(Position index, sys_days day) {
        const InvoiceState &state = m_states[index];
        const std::int32_t number = InvoiceState::dayNumber(day);
        // The days before nextDay are cut already, and a day before the first day of interest
        // is one of them.
        if (number < state.nextDay && (state.costsArisen || day < state.firstDay())) return true;
        return cut(index, day);
    }
    bool cut(Position index, sys_days day);
    bool credit(Position index, sys_days day, Money &left) {
        if (!accrue(index, day)) return false;
        take(index, left);
        return true;
    }
    void take(Position index, Money &left);
    bool creditUnnamed(sys_days day, Money &left);
    // Most rates stay the same for the whole delay, and are answered here.
    bool rateOn(Position index, sys_days day, sys_days until, Position &statutory,
                std::optional<sys_days> &next) {
        const InvoiceState &state = m_states[index];
        next.reset();
        statutory = state.statutory;
        return !state.halfYearly || halfYearlyRateOn(index, day, until, statutory, next);
    }
    bool halfYearlyRateOn(Position index, sys_days day, sys_days until, Position &statutory,
                          std::optional<sys_days> &next);
    bool statutoryOn(Position index, sys_days day, Position &statutory);
    // A rate's value and unit, without the statutory rate's basis.
    std::pair<RateMicros, RateUnit> rateOf(const InvoiceState &state, Position statutory) const;
    // The statement's place for a statutory rate the engine uses, given on first use.
    Position keep(Position statutory);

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
    DayCounts m_dues;  // of the invoices, as they are checked
    // The invoices in the order unnamed payments go in: by due date, in the account's order
    // within a day.
    std::unique_ptr<Position[]> m_byDueDate;
    std::unique_ptr<Position[]> m_byDueDateScratch;
    const Position *m_unnamedOrder = nullptr;
    std::size_t m_nextUnpaid = 0;  // into m_unnamedOrder: the ones before are paid in full
    InvoiceNumberIndex m_byNumber;
    // The payments to take, as the caller kept them or as read here.
    PaymentSchedule::Data &m_schedule;
    std::uint64_t m_key;
    std::span<const std::size_t> m_amountsChanged;
    DayCounts m_paymentDays;
    // For each payment in the account's order, written once: when it is checked if it is not
    // taken, else when it is taken. A small list written out of order, so that the statement's
    // larger one is written in order.
    std::unique_ptr<PartsOf[]> m_partsOf;
    std::vector<std::pair<Position, Money>> m_overpaid;  // the payments that exceeded every debt
    std::vector<Cut> m_cuts;
    std::vector<PaymentPart> m_parts;  // in the order the payments are taken
    // Every statutory rate the account meets, once: an account's invoices share a few due dates
    // and half-years, and the table is searched and the decree copied once for each of them,
    // not once per period. Keyed by the due date and the half-year the rate is for.
    std::vector<StatutoryRate> m_statutory;
    std::unordered_map<std::int64_t, Position> m_statutoryFound;
    // The statement keeps the statutory rates its periods and running rates bear, each once, in
    // the order they are first met; the engine also looks up rates it only compares.
    std::vector<Position> m_kept;  // for each of m_statutory: its place in m_keptRates or kNone
    std::vector<StatutoryRate> m_keptRates;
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
    // Payments scheduled for these invoices were scheduled after their numbers were found to
    // differ, and the numbers are as they were then: no number is looked for or up.
    const bool scheduled = m_schedule.fits(account, m_key) && takeChangedAmounts();
    if (!scheduled) m_byNumber.reserve(account.invoices.size());
    // The numbers' hashes are worked out kLookAhead invoices early and their slots fetched.
    std::array<std::size_t, kLookAhead> hashes{};
    const auto invoiceHash = [&](std::size_t i) {
        if (scheduled || i >= account.invoices.size()) return;
        const std::size_t hash = InvoiceNumberIndex::hashOf(account.invoices[i].number);
        m_byNumber.prefetch(hash);
        hashes[i % kLookAhead] = hash;
    };
    for (std::size_t i = 0; i < kLookAhead; ++i) invoiceHash(i);
    for (Position i = 0; i < account.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        const std::size_t hash = hashes[i % kLookAhead];
        invoiceHash(i + kLookAhead);
        if (!scheduled && m_byNumber.add(invoice.number, hash, i, account.invoices)) {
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
        InvoiceState &state = m_states.emplace_back();
        state.due = InvoiceState::dayNumber(sys_days{invoice.dueDate});
        m_dues.add(state.due);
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
    m_partsOf.reset(new PartsOf[account.payments.size()]);
    if (scheduled) {
        for (const Position p : m_schedule.untaken) m_partsOf[p] = PartsOf{0, 0};
    } else if (!schedulePayments()) {
        return false;
    }
    // Without a payment nothing is credited, and the order is not needed.
    if (m_schedule.takenCount != 0) {
        const std::size_t count = m_states.size();
        m_byDueDate.reset(new Position[count]);
        for (Position i = 0; i < count; ++i) m_byDueDate[i] = i;
        m_unnamedOrder = m_byDueDate.get();
        if (!m_dues.inOrder()) {
            m_byDueDateScratch.reset(new Position[count]);
            m_unnamedOrder = m_dues.sort(m_byDueDate.get(), m_byDueDateScratch.get(),
                                         [this](Position i) { return m_states[i].due; });
        }
    }
    return true;
}

bool Engine::takeChangedAmounts() {
    for (const std::size_t p : m_amountsChanged) {
        if (p >= m_account.payments.size()) return false;
        const Money amount = m_account.payments[p].amount;
        const Position at = m_schedule.placeOf[p];
        // A payment that credits nothing, or will, changes which are taken; one out of range is
        // refused where the payments are read.
        if (at == kNone || amount <= 0 || amount > kMaxAmount) return false;
        m_schedule.order[at].amount = amount;
    }
    return true;
}

bool Engine::schedulePayments() {
    const Account &account = m_account;
    PaymentSchedule::Data &schedule = m_schedule;
    schedule.made = false;
    schedule.takenCount = 0;
    schedule.untaken.clear();
    schedule.afterAsOf.clear();
    // Due records are written before they are read: allocated without being cleared, and
    // kept for the next schedule.
    if (schedule.room < account.payments.size()) {
        schedule.taken.reset(new Due[account.payments.size()]);
        schedule.scratch.reset();
        schedule.room = account.payments.size();
    }
    std::array<std::size_t, kLookAhead> hashes{};
    const auto paymentHash = [&](std::size_t p) {
        if (p >= account.payments.size() || !account.payments[p].invoice) return;
        const std::size_t hash = InvoiceNumberIndex::hashOf(*account.payments[p].invoice);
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
        if (day <= m_asOf && payment.amount != 0) {
            const std::int32_t number = InvoiceState::dayNumber(day);
            schedule.taken[schedule.takenCount++] = Due{payment.amount, number, p, named};
            m_paymentDays.add(number);
        } else {  // a payment of nothing credits nothing, so it closes no period either
            if (day > m_asOf) schedule.afterAsOf.push_back(p);
            schedule.untaken.push_back(p);
            m_partsOf[p] = PartsOf{0, 0};
        }
    }
    // Payments of one day are taken in the order listed.
    schedule.order = schedule.taken.get();
    if (!m_paymentDays.inOrder()) {
        if (!schedule.scratch) schedule.scratch.reset(new Due[schedule.room]);
        schedule.order = m_paymentDays.sort(schedule.taken.get(), schedule.scratch.get(),
                                            [](const Due &due) { return due.day; });
        // Only the sorted list is kept between computations.
        if (schedule.order == schedule.scratch.get()) std::swap(schedule.taken, schedule.scratch);
        schedule.scratch.reset();
    }
    schedule.placeOf.assign(account.payments.size(), kNone);
    for (std::size_t k = 0; k < schedule.takenCount; ++k) {
        schedule.placeOf[schedule.order[k].position] = static_cast<Position>(k);
    }
    schedule.key = m_key;
    schedule.asOf = account.asOf;
    schedule.payments = account.payments.size();
    schedule.invoices = account.invoices.size();
    schedule.made = true;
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
    m_kept.push_back(kNone);
    m_statutoryFound.emplace(key, statutory);
    return true;
}

// The rate of invoice `index` on `day`, and the first later day up to `until` it changes on
// (none: it stays). Half-years after `until` are not looked at: a delay paid off long ago must
// not need rates the table does not have yet.
bool Engine::halfYearlyRateOn(Position index, sys_days day, sys_days until, Position &statutory,
                              std::optional<sys_days> &next) {
    const InvoiceState &state = m_states[index];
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

Position Engine::keep(Position statutory) {
    Position &at = m_kept[statutory];
    if (at == kNone) {
        at = static_cast<Position>(m_keptRates.size());
        m_keptRates.push_back(m_statutory[statutory]);
    }
    return at;
}

bool Engine::cut(Position index, sys_days day) {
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
        const auto at = static_cast<Position>(m_cuts.size());
        m_cuts.push_back(Cut{InvoiceState::dayNumber(from), InvoiceState::dayNumber(to),
                             state.principal, static_cast<Money>(interest), statutory, kNone});
        (state.lastCut == kNone ? state.firstCut : m_cuts[state.lastCut].next) = at;
        state.lastCut = at;
        // The statement lists its statutory rates in the order the periods are cut.
        if (statutory != kContractual) keep(statutory);
        state.setNext(to + days{1});
    }
    return true;
}

// Credits what is `left` of a payment to one invoice, accrued up to the payment day: costs, then
// interest, then principal. Before the first day of interest only the principal exists.
void Engine::take(Position index, Money &left) {
    InvoiceState &state = m_states[index];
    PaymentPart part{index, 0, 0, 0};
    part.costs = std::min(left, state.costs() - state.costsPaid);
    left -= part.costs;
    state.costsPaid += static_cast<std::int32_t>(part.costs);
    part.interest = std::min(left, state.interestAccrued - state.interestPaid);
    left -= part.interest;
    state.interestPaid += part.interest;
    part.principal = std::min(left, state.principal);
    left -= part.principal;
    state.principal -= part.principal;
    if (part.costs != 0 || part.interest != 0 || part.principal != 0) m_parts.push_back(part);
}

// An invoice paid in full stays paid: with no principal it bears no interest, and costs arise
// only on an invoice that still has principal on its first day of interest. So the invoices
// passed over here are never looked at again.
bool Engine::creditUnnamed(sys_days day, Money &left) {
    while (left > 0 && m_nextUnpaid < m_states.size()) {
        const Position index = m_unnamedOrder[m_nextUnpaid];
        if (!accrue(index, day)) return false;
        if (m_states[index].paidInFull()) {
            ++m_nextUnpaid;
            continue;
        }
        take(index, left);
    }
    return true;
}

StatementResult Engine::run() {
    if (!validate()) return StatementResult{std::nullopt, m_refusal};
    const Account &account = m_account;
    Statement statement;

    // Most invoices end with a few periods. A payment's parts all pay their invoices in full
    // but its last, and an invoice once paid in full stays so: there are at most as many parts
    // as payments and invoices together, and the list never moves as it grows.
    m_cuts.reserve(3 * account.invoices.size());
    m_parts.reserve(m_schedule.takenCount + m_states.size());
    Wide overpayment = 0;
    const Due *const order = m_schedule.order;
    const std::size_t taken = m_schedule.takenCount;
    for (std::size_t k = 0; k < taken; ++k) {
        const Due &due = order[k];
        // The invoice a later payment names is fetched while this one is credited.
        if (k + kLookAhead < taken) prefetchState(order[k + kLookAhead].named);
        const auto first = static_cast<Position>(m_parts.size());
        const sys_days day{days{due.day}};
        Money left = due.amount;
        if (due.named != kNone && !credit(due.named, day, left)) {
            return StatementResult{std::nullopt, m_refusal};
        }
        if (!creditUnnamed(day, left)) return StatementResult{std::nullopt, m_refusal};
        m_partsOf[due.position] = PartsOf{first, static_cast<Position>(m_parts.size()) - first};
        if (left != 0) m_overpaid.emplace_back(due.position, left);
        overpayment += left;
    }
    statement.payments.reserve(account.payments.size());
    for (std::size_t p = 0; p < account.payments.size(); ++p) {
        statement.payments.push_back(
            PaymentStatement{true, Slice{m_partsOf[p].first, m_partsOf[p].count}, 0});
    }
    for (const Position p : m_schedule.afterAsOf) statement.payments[p].counted = false;
    for (const auto &[p, left] : m_overpaid) statement.payments[p].overpayment = left;
    // The payments' parts stay in the order the payments were taken: each payment's lie
    // together, and its slice finds them.
    statement.parts = std::move(m_parts);

    // Every invoice up to "ke dni", what runs after it, and its figures, in one sweep: its
    // periods, cut in the order of the payment days, are put together here, each written once.
    // A statutory running rate keeps the engine's place of it until every period is cut.
    Wide principal = 0, interest = 0, costs = 0;
    const std::int32_t asOfNumber = InvoiceState::dayNumber(m_asOf);
    statement.invoices.reserve(account.invoices.size());
    statement.periods.reserve(m_cuts.size() + account.invoices.size());
    for (Position i = 0; i < account.invoices.size(); ++i) {
        prefetchState(i + kLookAhead);
        // The periods cut while the payments were taken lie scattered: the first of an invoice
        // a few ahead, whose state has arrived by now, is fetched.
        if (i + kLookAhead / 2 < m_states.size()) {
            const Position ahead = m_states[i + kLookAhead / 2].firstCut;
            if (ahead != kNone) __builtin_prefetch(&m_cuts[ahead]);
        }
        if (!accrue(i, m_asOf)) return StatementResult{std::nullopt, m_refusal};
        const InvoiceState &state = m_states[i];
        // The record starts as a copy of an empty one: clearing it in place costs a string
        // instruction's start-up for each invoice.
        static const InvoiceStatement kEmpty;
        InvoiceStatement &out = statement.invoices.emplace_back(kEmpty);
        if (state.principal > 0) {
            Position statutory = kContractual;
            std::optional<sys_days> next;
            const sys_days day = std::max(m_asOf, state.firstDay());
            if (!rateOn(i, day, day, statutory, next)) {
                return StatementResult{std::nullopt, m_refusal};
            }
            const auto [value, unit] = rateOf(state, statutory);
            const Wide perDay = interestFor(state.principal, value, unit, 1);
            if (perDay > kMaxFigure) {
                refuseOverflow(i);
                return StatementResult{std::nullopt, m_refusal};
            }
            out.interestPerFurtherDay = static_cast<Money>(perDay);
            out.runningRate = RunningRate{PeriodRate{value, unit, statutory}, state.halfYearly};
        }
        const auto first = static_cast<Position>(statement.periods.size());
        for (Position c = state.firstCut; c != kNone;) {
            const Cut &cut = m_cuts[c];
            const auto [value, unit] = rateOf(state, cut.statutory);
            const PeriodRate rate{
                value, unit, cut.statutory == kContractual ? kContractual : m_kept[cut.statutory]};
            // As the invoice's record: copied from an empty one, then written field by field.
            static const Period kNoPeriod{};
            Period &period = statement.periods.emplace_back(kNoPeriod);
            period.from = Date{sys_days{days{cut.from}}};
            // Every invoice still unpaid ends its last period on "ke dni".
            period.to = cut.to == asOfNumber ? account.asOf : Date{sys_days{days{cut.to}}};
            period.days = cut.to - cut.from + 1;
            period.principal = cut.principal;
            period.rate = rate;
            period.interest = cut.interest;
            c = cut.next;
        }
        out.periods = Slice{first, static_cast<Position>(statement.periods.size()) - first};
        out.interestAccrued = state.interestAccrued;
        out.interestPaid = state.interestPaid;
        out.interestRemaining = out.interestAccrued - out.interestPaid;
        out.principalRemaining = state.principal;
        out.principalPaid = account.invoices[i].amount - state.principal;
        out.costsClaimed = state.costs();
        out.costsPaid = state.costsPaid;
        out.costsRemaining = out.costsClaimed - state.costsPaid;
        principal += out.principalRemaining;
        interest += out.interestRemaining;
        costs += out.costsRemaining;
    }
    // The running rates' statutory bases follow every period's in the statement's list.
    if (!m_statutory.empty()) {
        for (InvoiceStatement &out : statement.invoices) {
            if (out.runningRate && out.runningRate->rate.isStatutory()) {
                out.runningRate->rate.statutory = keep(out.runningRate->rate.statutory);
            }
        }
    }
    statement.statutoryRates = std::move(m_keptRates);

    Totals totals;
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
    PaymentSchedule::Data once;
    return Engine(account, rates, once, 0, {}).run();
}

StatementResult computeStatement(const Account &account, const RateTable &rates,
                                 PaymentSchedule &schedule, std::uint64_t key,
                                 std::span<const std::size_t> amountsChanged) {
    if (!schedule.m_data) schedule.m_data = std::make_unique<PaymentSchedule::Data>();
    return Engine(account, rates, *schedule.m_data, key, amountsChanged).run();
}

}  // namespace korvato::account
