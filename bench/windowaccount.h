#pragma once

#include <chrono>
#include <string>

#include "core/account/account.h"

// The account window's large account, the same in every benchmark that measures it: invoices
// at 8,5 % a year due through 2024, with three payments each naming no invoice, so that each
// goes to the earliest due one still unpaid; computed to 31 Dec 2025.
inline korvato::account::Account makeWindowAccount(int invoices) {
    using namespace std::chrono;
    namespace ka = korvato::account;
    ka::Account account;
    account.creditor.name = "Dodavatel s.r.o.";
    account.debtor.name = "Odběratel a.s.";
    account.asOf = year_month_day{year{2025}, December, day{31}};
    const sys_days first{year_month_day{year{2024}, January, day{1}}};
    for (int i = 0; i < invoices; ++i) {
        ka::Invoice invoice;
        invoice.number = "FA-" + std::to_string(i + 1);
        invoice.dueDate = year_month_day{first + days{i % 366}};
        invoice.amount = 100'000 + (i % 97) * 1'234;
        invoice.rate.statutory = false;
        invoice.rate.value = 8'500'000;  // 8,5 % a year
        invoice.rate.unit = korvato::RateUnit::PercentPerYear;
        account.invoices.push_back(invoice);
        for (int p = 0; p < 3; ++p) {
            ka::Payment payment;
            payment.date = year_month_day{first + days{i % 366 + 30 * (p + 1)}};
            payment.amount = 20'000;
            account.payments.push_back(payment);
        }
    }
    return account;
}
