// The cost of the demand letter's parts that need no window: an ISDOC invoice read from its
// bytes (.isdoc and .isdocx), the payment text, and its QR code.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/documents/isdoc.h"
#include "core/documents/qrcode.h"
#include "core/documents/spayd.h"

using namespace korvato;

namespace {

std::string sample(const char *name) {
    std::ifstream file(std::string(KORVATO_SOURCE_DIR "/tests/data/isdoc/") + name,
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void BM_ReadIsdoc(benchmark::State &state) {
    const std::string bytes = sample("faktura-6.isdoc");
    for (auto _ : state) benchmark::DoNotOptimize(isdoc::readIsdoc(bytes, "faktura-6.isdoc"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadIsdoc);

void BM_ReadIsdocx(benchmark::State &state) {
    const std::string bytes = sample("faktura.isdocx");
    for (auto _ : state) benchmark::DoNotOptimize(isdoc::readIsdocx(bytes, "faktura.isdocx"));
}
BENCHMARK(BM_ReadIsdocx);

const SpaydPayment kPayment{"19-2000145399/0800", 1'210'050, "2024117",
                            "Výzva k úhradě faktury FV-2024-0117"};

void BM_BuildSpayd(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildSpayd(kPayment));
}
BENCHMARK(BM_BuildSpayd);

void BM_EncodeQrCode(benchmark::State &state) {
    const std::string text = *buildSpayd(kPayment).text;
    for (auto _ : state) benchmark::DoNotOptimize(encodeQrCode(text));
}
BENCHMARK(BM_EncodeQrCode);

}  // namespace
