#include "core/documents/qrcode.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace korvato {

namespace {

constexpr std::size_t kQrMaxBytes = 2953;

struct QrCodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};

}  // namespace

bool isQrAlphanumeric(std::string_view text) {
    constexpr std::string_view kSymbols = " $%*+-./:";
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        kSymbols.find(c) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

QrResult encodeQrCode(std::string_view text) {
    if (text.empty()) return {std::nullopt, "Pro QR kód chybí text"};
    // The largest code holds 2953 bytes; a longer text is refused before its length is handed
    // on as an int.
    if (text.size() > kQrMaxBytes) return {std::nullopt, "Text je pro QR kód příliš dlouhý"};
    errno = 0;
    std::unique_ptr<QRcode, QrCodeFree> code;
    if (isQrAlphanumeric(text)) {
        // The string call splits the text into numeric and alphanumeric segments; with only
        // alphanumeric characters it never falls back to 8-bit. It stops at a NUL, which such a
        // text cannot hold.
        const std::string copy(text);
        code.reset(QRcode_encodeString(copy.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    } else {
        code.reset(QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char *>(text.data()), 0,
                                     QR_ECLEVEL_M));
    }
    if (!code) {
        if (errno == ERANGE) return {std::nullopt, "Text je pro QR kód příliš dlouhý"};
        return {std::nullopt, "QR kód nelze vytvořit"};
    }
    QrMatrix matrix;
    matrix.size = code->width;
    matrix.dark.resize(static_cast<std::size_t>(code->width) * code->width);
    // libqrencode marks a dark module in the lowest bit of each byte; the other bits say what
    // the module is part of.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
    return {std::move(matrix), std::nullopt};
}

}  // namespace korvato
