// The cost of one recalculation from the texts on screen, per unit, and of each number rule.
#include <benchmark/benchmark.h>

#include "core/calc/daycount.h"
#include "core/calc/numbers.h"
#include "core/calc/penalty.h"

using namespace korvato;

namespace {

void BM_Recompute(benchmark::State &state) {
    const RateUnit unit = kRateUnitsInListOrder[static_cast<std::size_t>(state.range(0))];
    const NumberFormat format = czechNumberFormat();
    const std::string unitText(rateUnitText(unit));
    state.SetLabel(unitText);
    for (auto _ : state) {
        auto result = vypocet({"366", "1 234 567.89", "8.05", unitText, "12,34"}, format);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Recompute)->DenseRange(0, 5);

void BM_RecomputeWithoutUnit(benchmark::State &state) {
    const NumberFormat format = czechNumberFormat();
    for (auto _ : state) {
        auto result = vypocet({"30", "10000", "0.05", "Vyberte sazbu", "150,00"}, format);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RecomputeWithoutUnit);

void BM_ReadLeadingNumber(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadLeadingNumber("1 234 567.89 Kč"));
}
BENCHMARK(BM_ReadLeadingNumber);

void BM_FormatLocaleNumber(benchmark::State &state) {
    const NumberFormat format = czechNumberFormat();
    double value = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatLocaleNumber(value, format));
    }
}
BENCHMARK(BM_FormatLocaleNumber);

void BM_FormatLocaleNumberTie(benchmark::State &state) {
    const NumberFormat format = czechNumberFormat();
    double value = 660304833643705.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatLocaleNumber(value, format));
    }
}
BENCHMARK(BM_FormatLocaleNumberTie);

void BM_ParseLocaleNumber(benchmark::State &state) {
    const NumberFormat format = czechNumberFormat();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLocaleNumber("1\u00a0234\u00a0567,89", format));
}
BENCHMARK(BM_ParseLocaleNumber);

void BM_DayCount(benchmark::State &state) {
    using namespace std::chrono;
    const NumberFormat format = czechNumberFormat();
    const std::optional<std::string> offset = "1";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vypocetDnu(1999y / 1 / 1, 2026y / 12 / 12, offset, format));
    }
}
BENCHMARK(BM_DayCount);

}  // namespace
