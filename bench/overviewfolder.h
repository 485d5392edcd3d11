#pragma once

// The folder the overview's figures are measured on: 1 000 account files of 10 invoices and 30
// payments each, written as the program writes them.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/account/accountfile.h"

namespace bench {

namespace ka = korvato::account;

inline constexpr int kFiles = 1'000;
inline constexpr int kInvoicesPerFile = 10;

// The invoices of file `file` with their payments, added to `account`: due through 2024, every
// third at the statutory rate and the rest at 8,5 % a year, each paid in three parts naming it,
// so that each invoice is computed alike whether its file holds 10 invoices or all 10 000.
inline void addInvoices(ka::Account &account, int file) {
    using namespace std::chrono;
    const sys_days first{korvato::Date{year{2024}, January, day{1}}};
    for (int i = 0; i < kInvoicesPerFile; ++i) {
        const int n = file * kInvoicesPerFile + i;
        ka::Invoice invoice;
        invoice.number = "FA-" + std::to_string(file + 1) + "-" + std::to_string(i + 1);
        invoice.dueDate = korvato::Date{first + days{n % 366}};
        invoice.amount = 100'000 + (n % 97) * 1'234;
        if (n % 3 != 0) {
            invoice.rate = ka::InvoiceRate{false, 8'500'000, korvato::RateUnit::PercentPerYear};
        }
        account.invoices.push_back(invoice);
        for (int p = 0; p < 3; ++p) {
            ka::Payment payment;
            payment.date = korvato::Date{first + days{n % 366 + 30 * (p + 1)}};
            payment.amount = 20'000;
            payment.invoice = invoice.number;
            account.payments.push_back(payment);
        }
    }
}

inline ka::Account accountOf(const std::string &debtor) {
    using namespace std::chrono;
    ka::Account account;
    account.creditor.name = "Dodavatel s.r.o.";
    account.debtor.name = debtor;
    account.asOf = korvato::Date{year{2025}, June, day{30}};
    return account;
}

inline void writeAccount(const std::filesystem::path &path, const ka::Account &account) {
    std::ofstream(path, std::ios::binary) << ka::writeAccountFile(account);
}

// The kFiles accounts into `folder`, "ucet-0001.korvato" and on; each file's invoices and
// payments are also added to `all` where it is given.
inline void writeOverviewFolder(const std::filesystem::path &folder, ka::Account *all = nullptr) {
    for (int file = 0; file < kFiles; ++file) {
        ka::Account account = accountOf("Odběratel " + std::to_string(file + 1) + " s.r.o.");
        addInvoices(account, file);
        if (all) addInvoices(*all, file);
        char name[32];
        std::snprintf(name, sizeof name, "ucet-%04d.korvato", file + 1);
        writeAccount(folder / name, account);
    }
}

}  // namespace bench
