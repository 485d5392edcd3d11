#include "core/account.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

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
    return date.ok() && date.year() >= year{1} && date.year() <= year{9999};
}

// "13. 12. 2026", as Czech prose writes dates.
std::string czechText(Date date) {
    return std::to_string(static_cast<unsigned>(date.day())) + ". " +
           std::to_string(static_cast<unsigned>(date.month())) + ". " +
           std::to_string(static_cast<int>(date.year()));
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
    return (2 * numerator + divisor) / (2 * divisor);
}

// A statutory rate is hundredths of a percent per year; the formulas take millionths.
PeriodRate periodRateOf(const StatutoryRate &rate) {
    return PeriodRate{RateMicros{rate.rate} * 10'000, RateUnit::PercentPerYear, rate};
}

struct InvoiceState {
    sys_days due;
    sys_days firstDay;       // the first day of interest
    sys_days firstDelayDay;  // the day after the due date: it chooses the statutory rate
    sys_days nextDay;        // the first day not yet cut into periods
    bool costsArisen = false;
    Money principal = 0;
    Wide interestAccrued = 0;
    Money interestPaid = 0;
    Money costsClaimed = 0;
    Money costsPaid = 0;
    std::vector<Period> periods;

    Wide unpaid() const {
        return Wide(costsClaimed - costsPaid) + interestAccrued - interestPaid + principal;
    }
};

class Engine {
public:
    Engine(const Account &account, const RateTable &rates) : m_account(account), m_rates(rates) {}

    StatementResult run();

private:
    bool validate();
    bool accrue(std::size_t index, sys_days day);
    bool credit(std::size_t index, sys_days day, Money &left, PaymentStatement &payment);
    bool creditUnnamed(sys_days day, Money &left, PaymentStatement &payment);
    bool rateOn(std::size_t index, sys_days day, sys_days until, PeriodRate &rate,
                std::optional<sys_days> &next);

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
    std::vector<std::size_t> m_byDueDate;  // the order unnamed payments go in
    std::size_t m_nextUnpaid = 0;          // into m_byDueDate: the ones before are paid in full
    std::unordered_map<std::string_view, std::size_t> m_byNumber;
    std::optional<Refusal> m_refusal;
};

bool Engine::validate() {
    const Account &account = m_account;
    if (!isUsableDate(account.asOf)) return refuse(std::nullopt, "Den „ke dni“ není platné datum.");
    m_asOf = sys_days{account.asOf};
    m_states.resize(account.invoices.size());
    m_byNumber.reserve(account.invoices.size());
    for (std::size_t i = 0; i < account.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        if (!m_byNumber.emplace(invoice.number, i).second) {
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
        if (invoice.rate.statutory) {
            const StatutoryRateResult rate = statutoryRateFor(m_rates, invoice.dueDate);
            if (!rate.ok()) return refuseInvoice(i, rateUnknownReason(*rate.unknown));
        }
        InvoiceState &state = m_states[i];
        state.due = sys_days{invoice.dueDate};
        state.firstDelayDay = state.due + days{1};
        state.firstDay = account.dueDateIsDelayDay ? state.due : state.firstDelayDay;
        state.nextDay = state.firstDay;
        state.principal = invoice.amount;
    }
    for (std::size_t p = 0; p < account.payments.size(); ++p) {
        const Payment &payment = account.payments[p];
        const std::string which = "Úhrada č. " + std::to_string(p + 1);
        if (!isUsableDate(payment.date)) return refuse(std::nullopt, which + " nemá platné datum.");
        if (payment.amount < 0 || payment.amount > kMaxAmount) {
            return refuse(std::nullopt, which + ": částka leží mimo 0 až 999 999 999 999,99 Kč.");
        }
        if (payment.invoice && !m_byNumber.contains(*payment.invoice)) {
            return refuse(std::nullopt, which + " ze dne " + czechText(payment.date) +
                                            " jmenuje fakturu „" + *payment.invoice +
                                            "“, která v účtu není.");
        }
    }
    m_byDueDate.resize(account.invoices.size());
    std::iota(m_byDueDate.begin(), m_byDueDate.end(), std::size_t{0});
    std::stable_sort(m_byDueDate.begin(), m_byDueDate.end(), [&](std::size_t a, std::size_t b) {
        return m_states[a].due < m_states[b].due;
    });
    return true;
}

// The rate of invoice `index` on `day`, and the first later day up to `until` it changes on
// (none: it stays). Half-years after `until` are not looked at: a delay paid off long ago must
// not need rates the table does not have yet.
bool Engine::rateOn(std::size_t index, sys_days day, sys_days until, PeriodRate &rate,
                    std::optional<sys_days> &next) {
    const Invoice &invoice = m_account.invoices[index];
    next.reset();
    if (!invoice.rate.statutory) {
        rate = PeriodRate{invoice.rate.value, invoice.rate.unit, std::nullopt};
        return true;
    }
    const StatutoryRateResult found = statutoryRateOn(m_rates, invoice.dueDate, Date{day});
    if (!found.ok()) return refuseInvoice(index, rateUnknownReason(*found.unknown));
    rate = periodRateOf(*found.rate);
    if (!changesEveryHalfYear(*found.rate)) return true;
    // A half-year whose repo rate gives the same rate is no change: the period runs on.
    const InvoiceState &state = m_states[index];
    sys_days boundary{nextHalfYearStart(Date{std::max(day, state.firstDelayDay)})};
    while (boundary <= until) {
        const StatutoryRateResult then = statutoryRateOn(m_rates, invoice.dueDate, Date{boundary});
        if (!then.ok()) return refuseInvoice(index, rateUnknownReason(*then.unknown));
        if (then.rate->rate != found.rate->rate) {
            next = boundary;
            return true;
        }
        boundary = sys_days{nextHalfYearStart(Date{boundary})};
    }
    return true;
}

// Cuts the invoice's interest into periods up to and including `day`.
bool Engine::accrue(std::size_t index, sys_days day) {
    InvoiceState &state = m_states[index];
    if (day < state.firstDay) return true;
    if (!state.costsArisen) {
        state.costsArisen = true;
        if (m_account.claimRecoveryCosts && state.principal > 0) {
            state.costsClaimed = kRecoveryCosts;
        }
    }
    if (state.principal == 0) {
        state.nextDay = std::max(state.nextDay, day + days{1});
        return true;
    }
    while (state.nextDay <= day) {
        PeriodRate rate;
        std::optional<sys_days> next;
        if (!rateOn(index, state.nextDay, day, rate, next)) return false;
        const sys_days to = next ? *next - days{1} : day;
        const std::int64_t count = (to - state.nextDay).count() + 1;
        const Wide interest = interestFor(state.principal, rate.value, rate.unit, count);
        state.interestAccrued += interest;
        if (state.interestAccrued > kMaxFigure) return refuseOverflow(index);
        state.periods.push_back(Period{Date{state.nextDay}, Date{to}, static_cast<int>(count),
                                       state.principal, std::move(rate),
                                       static_cast<Money>(interest)});
        state.nextDay = to + days{1};
    }
    return true;
}

// Credits what is `left` of a payment to one invoice: costs, then interest accrued up to and
// including the payment day, then principal. Before the first day of interest only the
// principal exists.
bool Engine::credit(std::size_t index, sys_days day, Money &left, PaymentStatement &payment) {
    if (!accrue(index, day)) return false;
    InvoiceState &state = m_states[index];
    PaymentPart part{index, 0, 0, 0};
    part.costs = std::min(left, state.costsClaimed - state.costsPaid);
    left -= part.costs;
    state.costsPaid += part.costs;
    part.interest =
        static_cast<Money>(std::min(Wide(left), state.interestAccrued - state.interestPaid));
    left -= part.interest;
    state.interestPaid += part.interest;
    part.principal = std::min(left, state.principal);
    left -= part.principal;
    state.principal -= part.principal;
    if (part.costs != 0 || part.interest != 0 || part.principal != 0) {
        payment.parts.push_back(part);
    }
    return true;
}

// An invoice paid in full stays paid: with no principal it bears no interest, and costs arise
// only on an invoice that still has principal on its first day of interest. So the invoices
// passed over here are never looked at again.
bool Engine::creditUnnamed(sys_days day, Money &left, PaymentStatement &payment) {
    while (left > 0 && m_nextUnpaid < m_byDueDate.size()) {
        const std::size_t index = m_byDueDate[m_nextUnpaid];
        if (!accrue(index, day)) return false;
        if (m_states[index].unpaid() == 0) {
            ++m_nextUnpaid;
            continue;
        }
        if (!credit(index, day, left, payment)) return false;
    }
    return true;
}

StatementResult Engine::run() {
    if (!validate()) return StatementResult{std::nullopt, m_refusal};
    const Account &account = m_account;
    Statement statement;
    statement.payments.resize(account.payments.size());

    // Payments of one day are taken in the order listed.
    std::vector<std::size_t> order;
    order.reserve(account.payments.size());
    for (std::size_t p = 0; p < account.payments.size(); ++p) {
        if (sys_days{account.payments[p].date} <= m_asOf) {
            order.push_back(p);
        } else {
            statement.payments[p].counted = false;
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sys_days{account.payments[a].date} < sys_days{account.payments[b].date};
    });

    Wide overpayment = 0;
    for (const std::size_t p : order) {
        const Payment &payment = account.payments[p];
        PaymentStatement &out = statement.payments[p];
        const sys_days day{payment.date};
        Money left = payment.amount;
        if (payment.invoice) {
            if (!credit(m_byNumber.at(*payment.invoice), day, left, out)) {
                return StatementResult{std::nullopt, m_refusal};
            }
        }
        if (!creditUnnamed(day, left, out)) return StatementResult{std::nullopt, m_refusal};
        out.overpayment = left;
        overpayment += left;
    }

    Totals totals;
    Wide principal = 0, interest = 0, costs = 0;
    statement.invoices.resize(account.invoices.size());
    for (std::size_t i = 0; i < account.invoices.size(); ++i) {
        if (!accrue(i, m_asOf)) return StatementResult{std::nullopt, m_refusal};
        InvoiceState &state = m_states[i];
        InvoiceStatement &out = statement.invoices[i];
        out.interestAccrued = static_cast<Money>(state.interestAccrued);
        out.interestPaid = state.interestPaid;
        out.interestRemaining = out.interestAccrued - out.interestPaid;
        out.principalRemaining = state.principal;
        out.principalPaid = account.invoices[i].amount - state.principal;
        out.costsClaimed = state.costsClaimed;
        out.costsPaid = state.costsPaid;
        out.costsRemaining = state.costsClaimed - state.costsPaid;
        if (state.principal > 0) {
            RunningRate running;
            std::optional<sys_days> next;
            const sys_days day = std::max(m_asOf, state.firstDay);
            if (!rateOn(i, day, day, running.rate, next)) {
                return StatementResult{std::nullopt, m_refusal};
            }
            running.changesEveryHalfYear =
                running.rate.statutory && changesEveryHalfYear(*running.rate.statutory);
            const Wide perDay =
                interestFor(state.principal, running.rate.value, running.rate.unit, 1);
            if (perDay > kMaxFigure) {
                refuseOverflow(i);
                return StatementResult{std::nullopt, m_refusal};
            }
            out.interestPerFurtherDay = static_cast<Money>(perDay);
            out.runningRate = std::move(running);
        }
        out.periods = std::move(state.periods);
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
