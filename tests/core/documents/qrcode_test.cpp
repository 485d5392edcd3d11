#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/documents/qrcode.h"
#include "core/documents/spayd.h"

using namespace korvato;

namespace {

// The code drawn as a binary PGM image: 4 pixels a module, the quiet zone around it.
void writePgm(const QrMatrix &matrix, const std::string &path) {
    constexpr int kScale = 4;
    const int side = (matrix.size + 2 * kQrQuietZoneModules) * kScale;
    std::string pixels(static_cast<std::size_t>(side) * side, '\xFF');
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.isDark(x, y)) continue;
            for (int dy = 0; dy < kScale; ++dy) {
                const int row = (y + kQrQuietZoneModules) * kScale + dy;
                const int column = (x + kQrQuietZoneModules) * kScale;
                std::fill_n(pixels.begin() + row * side + column, kScale, '\0');
            }
        }
    }
    std::ofstream file(path, std::ios::binary);
    file << "P5\n" << side << " " << side << "\n255\n" << pixels;
}

// What zbar's reader, written by others, reads from the image: its bytes as they are, with no
// line end and no guess at a character set. (Its image library talks about D-Bus on stderr.)
std::string readBack(const std::string &path) {
    const std::string command =
        std::string(KORVATO_ZBARIMG) + " --quiet --raw -Sbinary " + path + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "(zbarimg did not start)";
    std::string out;
    std::array<char, 4096> buffer;
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (status != 0) return "(zbarimg failed: " + std::to_string(status) + ") " + out;
    return out;
}

struct QrCase {
    const char *name;
    SpaydPayment payment;
    std::string expected;  // the payment's text, written out by hand
    int modules;           // the code's side
};

TEST(QrCode, PaymentReadBackByZbar) {
    // Side = 17 + 4 × version. The versions follow from the capacities of the QR standard at
    // level M (alphanumeric / 8-bit characters): version 3 holds 61 / 42, version 4 90 / 62.
    const std::vector<QrCase> cases = {
        // 55 characters, all alphanumeric: version 3, where 8-bit would need version 4.
        {"amount with halere",
         {"19-2000145399/0800", 123'450, "", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1234.50*CC:CZK*",
         29},
        // 68 characters, alphanumeric: version 4.
        {"variable symbol",
         {"CZ6508000000192000145399", 5, "2024000017", ""},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:0.05*CC:CZK*X-VS:2024000017*",
         33},
        // A message of 65 characters cut to 60 (three of them two bytes each): 58 + 4 + 63 + 1
        // = 126 bytes in 8-bit mode; version 7 holds 122, version 8 152.
        {"long message cut",
         {"CZ6508000000192000145399", 999'999'999, "",
          "Výzva k úhradě faktur 2024001, 2024002, 2024003, 2024004, 2024005"},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:9999999.99*CC:CZK*"
         "MSG:Výzva k úhradě faktur 2024001, 2024002, 2024003, 2024004, 20*",
         49},
    };
    for (const QrCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SpaydResult text = buildSpayd(c.payment);
        ASSERT_TRUE(text.ok()) << *text.error;
        ASSERT_EQ(*text.text, c.expected);
        const QrResult code = encodeQrCode(*text.text);
        ASSERT_TRUE(code.ok()) << *code.error;
        EXPECT_EQ(code.matrix->size, c.modules);
        const std::string path =
            testing::TempDir() + "korvato-qr-" + std::to_string(&c - &cases[0]) + ".pgm";
        writePgm(*code.matrix, path);
        EXPECT_EQ(readBack(path), c.expected);
        std::remove(path.c_str());
    }
}

TEST(QrCode, Refused) {
    EXPECT_EQ(encodeQrCode("").error.value_or("?"), "Pro QR kód chybí text");
    // Version 40 at level M holds 2331 bytes in 8-bit mode.
    EXPECT_EQ(encodeQrCode(std::string(2332, 'a')).error.value_or("?"),
              "Text je pro QR kód příliš dlouhý");
    EXPECT_EQ(encodeQrCode(std::string(100'000, 'a')).error.value_or("?"),
              "Text je pro QR kód příliš dlouhý");
    EXPECT_TRUE(encodeQrCode(std::string(2331, 'a')).ok());
}

TEST(QrCode, AlphanumericCharacters) {
    EXPECT_TRUE(isQrAlphanumeric("SPD*1.0*ACC:CZ65 $%+-./"));
    EXPECT_FALSE(isQrAlphanumeric("SPD*1.0*MSG:a"));
    EXPECT_FALSE(isQrAlphanumeric("Č"));
    EXPECT_FALSE(isQrAlphanumeric("A#"));
}

}  // namespace
