#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The QR code of a payment, as a matrix of modules for whoever draws it (the letter's page,
// a test's image). The code is made by libqrencode.
//
// How the "QR platba" code is printed (the graphic manual, https://qr-platba.cz/graficky-manual/):
// every measure follows the module, T. Around the code a quiet zone of 4T, around that a thin
// black line of 1.5 pt; under the line's lower edge the caption "QR platba" in Arial Bold,
// 16T wide and 4T high, aligned with the code's edge and with 2T free on each side of it
// between the caption and the line.
namespace korvato {

inline constexpr int kQrQuietZoneModules = 4;
inline constexpr double kQrFrameLinePoints = 1.5;
inline constexpr std::string_view kQrPaymentCaption = "QR platba";
inline constexpr int kQrCaptionWidthModules = 16;
inline constexpr int kQrCaptionHeightModules = 4;
inline constexpr int kQrCaptionGapModules = 2;

// A square of modules, the quiet zone not included.
struct QrMatrix {
    int size = 0;            // modules per side
    std::vector<bool> dark;  // row by row, size × size

    bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

struct QrResult {
    std::optional<QrMatrix> matrix;
    std::optional<std::string> error;  // Czech; set exactly when matrix is not

    bool ok() const { return matrix.has_value(); }
};

// The QR code of `text` at error correction level M, the level the payment standard asks for
// printed media. A text made only of the QR alphanumeric characters (digits, upper-case
// letters, blank and $ % * + - . / :) is encoded in alphanumeric mode, which the standard's
// choice of characters for its keys aims at; any other text in 8-bit mode, its bytes as they
// are (UTF-8). The smallest version that holds the text is chosen.
QrResult encodeQrCode(std::string_view text);

// True when every character of `text` is one of the QR alphanumeric characters.
bool isQrAlphanumeric(std::string_view text);

}  // namespace korvato
