#include "app/addpayments.h"

#include "app/commandio.h"

#include <QSaveFile>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/account/accountfile.h"
#include "core/account/statementformat.h"
#include "core/bank/pairing.h"
#include "core/calc/datetext.h"
#include "platform/printinglibrary.h"
#include "platform/printingmodule.h"

namespace cli {

namespace {

namespace bank = korvato::bank;
using korvato::account::Account;

// The file's bytes; nullopt with the reason printed when they cannot be had.
std::optional<std::string> fileBytes(const std::string &name, std::size_t limit) {
    FileBytes read = readBytes(QString::fromLocal8Bit(name.c_str()), limit);
    if (!read.bytes) printError(name + ": " + read.problem);
    return std::move(read.bytes);
}

const bank::Entry &entryOf(const std::vector<bank::StatementFile> &files,
                           const bank::Decision &decision) {
    return files[decision.file].statements[decision.statement].entries[decision.entry];
}

std::string textReport(const std::vector<bank::StatementFile> &files,
                       const bank::PairingResult &result, const std::vector<std::string> &names) {
    std::string text;
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (const std::string &note : files[f].notes) text += names[f] + ": " + note + "\n";
    }
    for (const std::string &account : result.statementAccounts) {
        text += "Výpis je z účtu " + account +
                "; účet věřitele v souboru účtu vyplněn není, proto nebyl zapsán.\n";
    }
    std::size_t added = 0;
    for (const bank::Decision &decision : result.decisions) {
        const bank::Entry &entry = entryOf(files, decision);
        std::string line = korvato::czechDateText(entry.bookingDate) + "  " +
                           (entry.amount ? korvato::account::kcText(*entry.amount)
                                         : entry.amountText + " " + entry.currency);
        if (!entry.variableSymbol.empty()) line += "  VS " + entry.variableSymbol;
        if (decision.verdict == bank::Verdict::Added) {
            ++added;
            line += "  přidáno: " + (decision.invoice ? "faktura " + *decision.invoice
                                                      : std::string("podle zákona"));
        } else {
            line += "  vynecháno: " + decision.reason;
        }
        text += line + "\n";
    }
    text += "Přidáno úhrad: " + std::to_string(added) +
            ", vynecháno položek: " + std::to_string(result.decisions.size() - added) + ".\n";
    return text;
}

std::string jsonReport(const std::vector<bank::StatementFile> &files,
                       const bank::PairingResult &result) {
    nlohmann::ordered_json added = nlohmann::ordered_json::array();
    nlohmann::ordered_json left = nlohmann::ordered_json::array();
    for (const bank::Decision &decision : result.decisions) {
        const bank::Entry &entry = entryOf(files, decision);
        nlohmann::ordered_json item;
        item["datum"] = korvato::isoDateText(entry.bookingDate);
        item["castka"] =
            entry.amount ? korvato::account::moneyText(*entry.amount) : entry.amountText;
        if (decision.verdict == bank::Verdict::Added) {
            item["faktura"] =
                decision.invoice ? nlohmann::ordered_json(*decision.invoice) : nullptr;
            item["reference"] = entry.reference;
            added.push_back(std::move(item));
        } else {
            item["vs"] = entry.variableSymbol.empty()
                             ? nlohmann::ordered_json(nullptr)
                             : nlohmann::ordered_json(entry.variableSymbol);
            item["duvod"] = decision.reason;
            left.push_back(std::move(item));
        }
    }
    nlohmann::ordered_json root;
    root["pridano"] = std::move(added);
    root["vynechano"] = std::move(left);
    return root.dump(2) + "\n";
}

}  // namespace

int runAddPayments(const Invocation &invocation) {
    const std::optional<std::string> accountBytes =
        fileBytes(invocation.file, korvato::account::kMaxAccountFileBytes);
    if (!accountBytes) return kExitRefused;
    korvato::account::AccountFileResult read = korvato::account::readAccountFile(*accountBytes);
    if (!read.ok()) {
        printError(invocation.file + ": " + korvato::account::accountFileErrorText(*read.error));
        return kExitRefused;
    }
    Account account = std::move(*read.account);

    // The readers live in the printing library with libxml2, so that a start maps neither.
    QString unavailable;
    const platform::BankFunctions *const reader = platform::bankFunctions(unavailable);
    if (!reader) {
        printError(unavailable.toStdString());
        return kExitRefused;
    }
    const std::string bankCode = bank::creditorBankCode(account.creditor.bankAccount);
    std::vector<bank::StatementFile> files;
    for (const std::string &name : invocation.moreFiles) {
        const std::optional<std::string> bytes = fileBytes(name, bank::kMaxStatementBytes);
        if (!bytes) return kExitRefused;
        bank::ReadResult statement = reader->readStatement(*bytes, bankCode);
        if (!statement.ok()) {
            printError(name + ": " + reader->describe(*statement.error));
            return kExitRefused;
        }
        files.push_back(std::move(*statement.file));
    }

    const bank::PairingResult result = bank::pairStatements(files, account);
    if (result.refusal) {
        printError(*result.refusal);
        return kExitRefused;
    }
    const std::string report = invocation.format == korvato::account::StatementFormat::Json
                                   ? jsonReport(files, result)
                                   : textReport(files, result, invocation.moreFiles);
    if (invocation.format == korvato::account::StatementFormat::Json) {
        // Said beside the list, which keeps its fixed shape.
        for (std::size_t f = 0; f < files.size(); ++f) {
            for (const std::string &note : files[f].notes) {
                printError(invocation.moreFiles[f] + ": " + note);
            }
        }
        for (const std::string &statementAccount : result.statementAccounts) {
            printError("výpis je z účtu " + statementAccount +
                       "; účet věřitele v souboru účtu vyplněn není, proto nebyl zapsán");
        }
    }

    if (!invocation.dryRun && !result.payments.empty()) {
        account.payments.insert(account.payments.end(), result.payments.begin(),
                                result.payments.end());
        const std::string bytes = korvato::account::writeAccountFile(account);
        QSaveFile file(QString::fromLocal8Bit(invocation.file.c_str()));
        const bool written =
            file.open(QIODevice::WriteOnly) &&
            file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit();
        if (!written) {
            printError(invocation.file +
                       ": účet nelze zapsat: " + file.errorString().toStdString());
            return kExitRefused;
        }
    }
    print(stdout, report);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("výpis nelze zapsat");
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace cli
