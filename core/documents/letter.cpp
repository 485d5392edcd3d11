/*
 * Turns an account and its computed statement into the texts of a demand letter or a pre-action
 * notice. composeLetter first checks the options against the account's "ke dni", then fills the
 * letter part by part. It builds the heading and address lines, then one table row per invoice
 * still owing, with a total row. Next come one running-interest sentence per group of invoices
 * whose terms read alike, the costs and the total. Last come the payment lines and the QR payment
 * code, but only when the creditor's account passes its check digits. Statement invoices are
 * matched to account invoices by position.
 */
#include "core/documents/letter.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "core/account/statementformat.h"
#include "core/documents/checksums.h"
#include "core/documents/spayd.h"

namespace korvato::letter {

namespace {

using namespace korvato::account;

// Goes through sys_days, so months and years roll over: 2024-01-31 plus 1 day is 2024-02-01.
Date addDays(Date date, int days) {
    return Date{std::chrono::sys_days{date} + std::chrono::days{days}};
}

std::string trimmed(std::string_view text) {
    // Newlines are not stripped here; addressLines splits on them before it trims.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool allDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string rateWithUnit(const PeriodRate &rate) {
    // Sums per day or per year are named in Kč; every other unit takes its wording from
    // rateUnitText.
    switch (rate.unit) {
        case RateUnit::SumPerDay: return czechRateText(rate.value) + " Kč denně";
        case RateUnit::SumPerYear: return czechRateText(rate.value) + " Kč ročně";
        default: return czechRateText(rate.value) + " " + std::string(rateUnitText(rate.unit));
    }
}

// What the sentence on the interest that keeps running after "ke dni" says after its invoices:
// what a creditor may claim "do zaplacení" in a lawsuit, from `from`. A rate that changes every
// half-year cannot be given as one figure, so the sentence names the decree that sets it and the
// rate in force on `rateDay`, the day the statement took it on. A sum a day or a year is owed on
// each invoice, which a sentence of `several` says.
std::string runningTerms(const RunningRate &running, const StatutoryRate *basis, Date from,
                         Date rateDay, bool several) {
    const std::string period = " od " + czechDateText(from) + " do zaplacení";
    // Without a statutory basis the rate is contractual. Only a sum rate gains "z každé z nich",
    // since a percentage already applies to each principal.
    if (!basis) {
        const bool sum =
            running.rate.unit == RateUnit::SumPerDay || running.rate.unit == RateUnit::SumPerYear;
        return "smluvní úrok z prodlení " + rateWithUnit(running.rate) +
               (several && sum ? " z každé z nich" : "") + period + ".";
    }
    if (running.changesEveryHalfYear) {
        return "zákonný úrok z prodlení" + period + " podle " + basis->decree +
               ", jehož sazba se mění každé kalendářní pololetí (repo sazba ČNB platná pro "
               "jeho první den zvýšená o " +
               czechRateText(static_cast<RateMicros>(basis->points) * 10'000) +
               " procentních bodů); ke dni " + czechDateText(rateDay) + " činí " +
               rateWithUnit(running.rate) + ".";
    }
    return "zákonný úrok z prodlení " + rateWithUnit(running.rate) + " (" + basis->decree + ")" +
           period + ".";
}

// The invoices whose interest runs on in the same words: one sentence names them all.
struct RunningGroup {
    std::size_t first = 0;  // the first invoice's place, whose terms the sentence gives
    std::vector<std::string> numbers;
    // The remaining principal of all the group's invoices, which the sentence states as one
    // figure.
    Money principal = 0;
};

// "1", "1 a 2", "1, 2 a 3".
std::string listed(const std::vector<std::string> &items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == items.size() ? " a " : ", ") + items[k];
    }
    return text;
}

std::string titleOf(LetterKind kind) {
    return kind == LetterKind::PreAction ? "Předžalobní výzva" : "Výzva k úhradě";
}

// The payment code's message: the invoices it pays, cut by the code's own rule.
std::string paymentMessage(const Account &account, const std::vector<std::size_t> &owing) {
    // Singular or plural by the count, then the numbers joined by ", ", as in "Faktury 12, 13".
    std::string message = owing.size() == 1 ? "Faktura " : "Faktury ";
    for (std::size_t k = 0; k < owing.size(); ++k) {
        message += (k ? ", " : "") + account.invoices[owing[k]].number;
    }
    return message;
}

}  // namespace

// Splits at a newline or at ", ", whichever comes first, trims each part and drops empty ones:
// "Dlouhá 5, 110 00 Praha\nCZ" gives three lines. The loop ends after the part with no separator
// behind it; a trailing separator leaves an empty last part, which is dropped.
std::vector<std::string> addressLines(const std::string &address) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= address.size()) {
        std::size_t end = address.size();
        std::size_t skip = 0;
        if (const std::size_t line = address.find('\n', start); line != std::string::npos) {
            end = line;
            skip = 1;
        }
        if (const std::size_t comma = address.find(", ", start); comma < end) {
            end = comma;
            skip = 2;
        }
        std::string part = trimmed(std::string_view(address).substr(start, end - start));
        if (!part.empty()) lines.push_back(std::move(part));
        if (skip == 0) break;
        start = end + skip;
    }
    return lines;
}

std::optional<std::string> optionsProblem(const LetterOptions &options) {
    // An empty variable symbol passes, since allDigits of nothing is true.
    if (!options.date.ok()) return "Datum výzvy není platné.";
    if (options.daysToPay < 1 || options.daysToPay > kMaxDaysToPay) {
        return "Lhůta k úhradě musí být 1 až " + std::to_string(kMaxDaysToPay) + " dní.";
    }
    if (options.kind == LetterKind::PreAction && options.daysToPay < kPreActionMinDays) {
        return "Předžalobní výzva musí dát dlužníkovi alespoň 7 dní: žalobu lze podat nejdříve "
               "7 dní po jejím odeslání (§ 142a občanského soudního řádu).";
    }
    if (options.variableSymbol.size() > kSpaydMaxVariableSymbol ||
        !allDigits(options.variableSymbol)) {
        return "Variabilní symbol smí mít nejvýše 10 číslic a nic jiného.";
    }
    return std::nullopt;
}

// The letter's date may equal asOf; only an earlier date is refused.
std::optional<std::string> optionsProblem(const LetterOptions &options, Date asOf) {
    if (std::optional<std::string> problem = optionsProblem(options)) return problem;
    // The figures are those of "ke dni": a letter dated before it would claim the interest of
    // days that had not yet come on its date.
    if (options.date < asOf) {
        return "Výzva nemůže mít datum " + czechDateText(options.date) +
               ": účet je spočítán ke dni " + czechDateText(asOf) +
               " a výzva by žádala úrok i za dny, které ještě nenastaly.";
    }
    return std::nullopt;
}

// 31.5.2024 with 14 days to pay gives 14.6.2024.
Date payByDate(const LetterOptions &options) { return addDays(options.date, options.daysToPay); }

std::string letterVariableSymbol(const Account &account, const LetterOptions &options) {
    // A single invoice's own symbol overrides the one in the options. With several invoices, or
    // one without a symbol, the options' symbol is used, which may be empty.
    if (account.invoices.size() == 1 && !account.invoices.front().variableSymbol.empty()) {
        return account.invoices.front().variableSymbol;
    }
    return options.variableSymbol;
}

LetterResult composeLetter(const Account &account, const Statement &statement,
                           const LetterOptions &options) {
    // Nothing is built when an option is wrong; the result carries only the reason.
    if (std::optional<std::string> problem = optionsProblem(options, account.asOf)) {
        return {std::nullopt, std::move(problem)};
    }
    Letter letter;
    letter.title = titleOf(options.kind);
    letter.payBy = payByDate(options);
    // The amount demanded is taken from the statement's totals, not summed from the table rows
    // below.
    letter.amount = statement.totals.total;
    letter.variableSymbol = letterVariableSymbol(account, options);
    const std::string asOf = czechDateText(account.asOf);

    if (!account.creditor.name.empty()) letter.creditorHeading.push_back(account.creditor.name);
    for (std::string &line : addressLines(account.creditor.address)) {
        letter.creditorHeading.push_back(std::move(line));
    }
    if (!account.creditor.ico.empty())
        letter.creditorHeading.push_back("IČO " + account.creditor.ico);
    if (!account.debtor.name.empty()) letter.debtorAddress.push_back(account.debtor.name);
    for (std::string &line : addressLines(account.debtor.address)) {
        letter.debtorAddress.push_back(std::move(line));
    }

    const std::string place = trimmed(options.place);
    letter.placeAndDate = (place.empty() ? "" : place + " ") + czechDateText(options.date);
    letter.subject = options.kind == LetterKind::PreAction
                         ? "Věc: Předžalobní výzva k úhradě dlužné částky"
                         : "Věc: Výzva k úhradě dlužné částky";
    letter.salutation = "Vážení,";
    letter.introduction = "ke dni " + asOf +
                          " evidujeme tyto Vaše neuhrazené závazky z faktur a úrok z prodlení "
                          "z nich:";

    letter.tableHeader = {"Faktura",  "VS",    "Splatnost",     "Jistina",
                          "Uhrazeno", "Zbývá", "Úrok k " + asOf};
    // The interest runs on from the day after "ke dni", or where an invoice's interest had not
    // begun by then from its first day; the statement took the rate on that first day, or on
    // "ke dni".
    const auto runningTermsOf = [&](std::size_t i, bool several) {
        const Date dueDate = account.invoices[i].dueDate;
        const Date firstDay = account.dueDateIsDelayDay ? dueDate : addDays(dueDate, 1);
        const RunningRate &running = *statement.invoices[i].runningRate;
        return runningTerms(running, statement.statutoryRate(running.rate),
                            std::max(addDays(account.asOf, 1), firstDay),
                            std::max(account.asOf, firstDay), several);
    };
    std::vector<RunningGroup> groups;
    // Invoices whose sentences would say the same after their principal share one: the words
    // carry every term that tells them apart (the rate, its basis, the days).
    std::map<std::string, std::size_t> groupByTerms;
    std::vector<std::size_t> owing;
    Money principal = 0, paid = 0, remaining = 0, interest = 0;
    // Walks only as far as both lists reach, so an invoice the statement does not cover is left
    // out.
    for (std::size_t i = 0; i < account.invoices.size() && i < statement.invoices.size(); ++i) {
        const Invoice &invoice = account.invoices[i];
        const InvoiceStatement &s = statement.invoices[i];
        if (s.principalRemaining == 0 && s.interestRemaining == 0 && s.costsRemaining == 0) {
            continue;  // paid in full: nothing to demand
        }
        owing.push_back(i);
        letter.tableRows.push_back(
            {invoice.number, invoice.variableSymbol, czechDateText(invoice.dueDate),
             czechMoneyText(invoice.amount, true), czechMoneyText(s.principalPaid, true),
             czechMoneyText(s.principalRemaining, true),
             czechMoneyText(s.interestRemaining, true)});
        // The totals add up only the owing invoices, so the total row matches the rows shown.
        principal += invoice.amount;
        paid += s.principalPaid;
        remaining += s.principalRemaining;
        interest += s.interestRemaining;
        // The key is the sentence as written for one invoice. try_emplace keeps the group made
        // first, so each distinct sentence appears once, in order of first use. An invoice whose
        // principal is fully paid gets no running sentence, even if interest remains.
        if (s.runningRate && s.principalRemaining > 0) {
            const auto [place, added] =
                groupByTerms.try_emplace(runningTermsOf(i, false), groups.size());
            if (added) groups.push_back({i, {}, 0});
            groups[place->second].numbers.push_back(invoice.number);
            groups[place->second].principal += s.principalRemaining;
        }
    }
    // A group of one names its principal and its number. A larger group lists the numbers and
    // renders the first invoice's terms with several set, which can add "z každé z nich".
    for (const RunningGroup &group : groups) {
        const std::string amount = kcText(group.principal);
        letter.runningInterest.push_back(
            group.numbers.size() == 1
                ? "Z jistiny " + amount + " faktury č. " + group.numbers.front() + " běží dále " +
                      runningTermsOf(group.first, false)
                : "Z jistin faktur č. " + listed(group.numbers) + ", celkem " + amount +
                      ", běží dále " + runningTermsOf(group.first, true));
    }
    letter.tableTotal = {"Celkem",
                         "",
                         "",
                         czechMoneyText(principal, true),
                         czechMoneyText(paid, true),
                         czechMoneyText(remaining, true),
                         czechMoneyText(interest, true)};
    if (account.claimRecoveryCosts) {
        letter.costs =
            "Náklady spojené s uplatněním pohledávek (§ 3 nařízení vlády č. 351/2013 "
            "Sb.): " +
            kcText(statement.totals.costs);
    }
    letter.total = "Celkem dlužíte ke dni " + asOf + ": " + kcText(letter.amount);

    // The account, checked by its check digits: a letter never asks for a payment to a number
    // with a typing error in it.
    const std::string &accountText = account.creditor.bankAccount;
    // There are three outcomes: no account, an account that fails its check digits (the checker's
    // reason is quoted), or a valid account stored as the electronic IBAN. Only the last sets
    // letter.iban and leads to payment lines.
    if (trimmed(accountText).empty()) {
        letter.qrProblem =
            "Věřitel nemá zadaný bankovní účet, proto výzva nemá QR kód pro platbu ani "
            "platební údaje.";
    } else if (const IbanResult iban = ibanFromAccountText(accountText); !iban.ok()) {
        letter.qrProblem = "Bankovní účet věřitele „" + trimmed(accountText) + "“ není platný (" +
                           *iban.error +
                           "), proto výzva nemá QR kód pro platbu ani platební údaje.";
    } else {
        letter.iban = *iban.iban;
    }

    // The sentence ends with a colon only when payment lines follow it.
    letter.demand = "Vyzýváme Vás, abyste celou dlužnou částku " + kcText(letter.amount) +
                    " uhradili nejpozději do " + czechDateText(letter.payBy) +
                    (letter.iban ? " na tento účet:" : ".");
    if (letter.iban) {
        // The national form is shown only for a Czech IBAN whose account passes the Czech rule;
        // any other shows the IBAN alone.
        if (const CzechAccountResult czech = czechAccountFromIban(*letter.iban); czech.ok()) {
            letter.payment.push_back({"Číslo účtu:", formatCzechAccount(*czech.account)});
        }
        letter.payment.push_back({"IBAN:", formatIbanPrinted(*letter.iban)});
        if (!letter.variableSymbol.empty()) {
            letter.payment.push_back({"Variabilní symbol:", letter.variableSymbol});
        }
        letter.payment.push_back({"Částka:", kcText(letter.amount)});
        letter.payment.push_back({"Splatnost:", czechDateText(letter.payBy)});

        const SpaydResult code = buildSpayd(
            {*letter.iban, letter.amount, letter.variableSymbol, paymentMessage(account, owing)});
        // A failed code leaves the printed payment lines in place and only explains why the QR
        // code is missing.
        if (code.ok()) {
            letter.spayd = *code.text;
        } else {
            letter.qrProblem = "QR kód pro platbu nelze vytvořit: " + *code.error;
        }
    }

    if (options.kind == LetterKind::PreAction) {
        letter.lawsuit =
            "Tato výzva je předžalobní výzvou podle § 142a zákona č. 99/1963 Sb., občanského "
            "soudního řádu. Nebude-li dlužná částka uhrazena ve stanovené lhůtě, podáme na Vás "
            "bez dalšího upozornění žalobu a budeme po Vás požadovat také náhradu nákladů "
            "soudního řízení.";
    }
    letter.closing = "S pozdravem";
    letter.signature = account.creditor.name;
    // The title alone, or the title, a dash and the debtor's name when there is one.
    letter.documentName =
        letter.title + (account.debtor.name.empty() ? "" : " – " + account.debtor.name);
    return {std::move(letter), std::nullopt};
}

}  // namespace korvato::letter
