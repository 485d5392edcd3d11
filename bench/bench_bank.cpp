// A bank statement in camt.053 of 100 000 entries read alone, and read and paired with an
// account of 10 000 invoices. Pairing looks an entry's invoice up by its variable symbol and,
// where that finds none, by the invoice numbers standing in its message, each by an index: the
// run ends with the ratio of the two, which must stay at most 2×.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/bank/pairing.h"
#include "core/bank/statement.h"

namespace {

namespace bank = korvato::bank;

constexpr int kEntries = 100'000;
constexpr int kInvoices = 10'000;

// Each entry a booked credit in CZK; one in ten names its invoice in the message only, one in
// a hundred is a debit, and every entry has a reference of its own.
const std::string &statementBytes() {
    static const std::string bytes = [] {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
            "<BkToCstmrStmt><GrpHdr><MsgId>B</MsgId><CreDtTm>2026-04-01T06:00:00</CreDtTm>"
            "</GrpHdr><Stmt><Id>S</Id><CreDtTm>2026-04-01T06:00:00</CreDtTm>"
            "<Acct><Id><IBAN>CZ6508000000192000145399</IBAN></Id></Acct>\n";
        for (int i = 0; i < kEntries; ++i) {
            const int invoice = i % kInvoices;
            const bool byMessage = i % 10 == 9;
            xml += "<Ntry><Amt Ccy=\"CZK\">" + std::to_string(100 + i % 900) + ".50</Amt>";
            xml += i % 100 == 99 ? "<CdtDbtInd>DBIT</CdtDbtInd>" : "<CdtDbtInd>CRDT</CdtDbtInd>";
            xml += "<Sts>BOOK</Sts><BookgDt><Dt>2026-03-" + std::to_string(10 + i % 18) +
                   "</Dt></BookgDt><AcctSvcrRef>R" + std::to_string(i) +
                   "</AcctSvcrRef><BkTxCd/><NtryDtls><TxDtls><RmtInf>";
            if (byMessage) {
                xml += "<Ustrd>Platba faktury FV-2026-" + std::to_string(invoice) +
                       ", děkujeme</Ustrd>";
            } else {
                xml += "<Strd><CdtrRefInf><Ref>VS:" + std::to_string(2026'00000 + invoice) +
                       "</Ref></CdtrRefInf></Strd>";
            }
            xml += "</RmtInf></TxDtls></NtryDtls></Ntry>\n";
        }
        return xml + "</Stmt></BkToCstmrStmt></Document>\n";
    }();
    return bytes;
}

const korvato::account::Account &account() {
    static const korvato::account::Account made = [] {
        korvato::account::Account a;
        a.creditor.bankAccount = "19-2000145399/0800";
        a.asOf =
            korvato::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{13}};
        for (int i = 0; i < kInvoices; ++i) {
            korvato::account::Invoice &invoice = a.invoices.emplace_back();
            invoice.number = "FV-2026-" + std::to_string(i);
            invoice.dueDate = a.asOf;
            invoice.amount = 1'000'000;
            invoice.variableSymbol = std::to_string(2026'00000 + i);
        }
        return a;
    }();
    return made;
}

void BM_ReadStatement(benchmark::State &state) {
    for (auto _ : state) {
        bank::ReadResult read = bank::readStatement(statementBytes(), "0800");
        if (!read.ok()) state.SkipWithError(read.error->what.c_str());
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadStatement)->Unit(benchmark::kMillisecond);

void BM_ReadAndPair(benchmark::State &state) {
    for (auto _ : state) {
        bank::ReadResult read = bank::readStatement(statementBytes(), "0800");
        if (!read.ok()) state.SkipWithError(read.error->what.c_str());
        std::vector<bank::StatementFile> files;
        files.push_back(std::move(*read.file));
        const bank::PairingResult pairing = bank::pairStatements(files, account());
        if (pairing.payments.size() != 99'000) state.SkipWithError("unexpected pairing");
        benchmark::DoNotOptimize(pairing);
    }
}
BENCHMARK(BM_ReadAndPair)->Unit(benchmark::kMillisecond);

// CPU time per iteration of each benchmark, the median where repetitions give one.
class Times : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.iterations <= 0 || run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            m_seconds[run.run_name.str()] =
                run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double operator[](const std::string &name) const {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("statement: %d entries, %.1f MB; account: %d invoices\n", kEntries,
                double(statementBytes().size()) / 1e6, kInvoices);
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double read = times["BM_ReadStatement"], paired = times["BM_ReadAndPair"];
    if (read > 0 && paired > 0) {
        std::printf("\nread and paired against read alone: %.2f× (at most 2×)\n", paired / read);
    }
    benchmark::Shutdown();
    return 0;
}
