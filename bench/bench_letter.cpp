// The demand letter: its words and figures for an account of 1, 10 and 100 invoices, and its
// page drawn on an A4 image at 300 dpi (the layout, the text and the QR code's modules), which
// the PDF and the preview draw alike.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "core/documents/letter.h"
#include "core/documents/qrcode.h"
#include "letter/letterpage.h"

namespace {

using namespace korvato::account;

korvato::Date day(int y, unsigned m, unsigned d) {
    return korvato::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

struct Sample {
    Account account;
    Statement statement;
};

Sample sample(int invoices) {
    Sample s;
    s.account.creditor = {
        "Alfa s.r.o.", "Dlouhá 12, 602 00 Brno", "25596641", "19-2000145399/0800", {}};
    s.account.debtor = {"Beta a. s.", "Krátká 3, 110 00 Praha 1", "87654326", "", {}};
    s.account.asOf = day(2024, 3, 1);
    for (int i = 0; i < invoices; ++i) {
        Invoice invoice;
        invoice.number = "FV-2024-" + std::to_string(1000 + i);
        invoice.dueDate = day(2024, 1, 31);
        invoice.amount = 1'234'567;
        invoice.rate.statutory = false;
        invoice.rate.value = 50'000;
        invoice.rate.unit = korvato::RateUnit::PercentPerDay;
        s.account.invoices.push_back(invoice);
        InvoiceStatement is;
        is.principalRemaining = invoice.amount;
        is.interestRemaining = 18'519;
        RunningRate running;
        running.rate.value = 50'000;
        running.rate.unit = korvato::RateUnit::PercentPerDay;
        is.runningRate = running;
        s.statement.invoices.push_back(is);
        s.statement.totals.principal += is.principalRemaining;
        s.statement.totals.interest += is.interestRemaining;
    }
    s.statement.totals.total = s.statement.totals.principal + s.statement.totals.interest;
    return s;
}

korvato::letter::LetterOptions options() {
    korvato::letter::LetterOptions o;
    o.place = "Brno";
    o.date = day(2024, 3, 4);
    return o;
}

void BM_ComposeLetter(benchmark::State &state) {
    const Sample s = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(korvato::letter::composeLetter(s.account, s.statement, options()));
    }
}
BENCHMARK(BM_ComposeLetter)->Arg(1)->Arg(10)->Arg(100);

void BM_DrawLetterPage(benchmark::State &state) {
    const Sample s = sample(static_cast<int>(state.range(0)));
    const korvato::letter::Letter l =
        *korvato::letter::composeLetter(s.account, s.statement, options()).letter;
    const korvato::QrResult code = korvato::encodeQrCode(*l.spayd);
    QImage page(2480, 3508, QImage::Format_RGB32);  // A4 at 300 dpi
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        letter::drawLetter(painter, 300 / 25.4, l, &*code.matrix);
    }
}
BENCHMARK(BM_DrawLetterPage)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // Fonts need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
