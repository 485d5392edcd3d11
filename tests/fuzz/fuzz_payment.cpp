#include <cstdlib>
#include <string>

#include "core/documents/checksums.h"
#include "core/documents/qrcode.h"
#include "core/documents/spayd.h"
#include "tests/fuzz/fuzz_input.h"

// What the user types for a payment code (the creditor's account, the IČO, the variable
// symbol, the message) and an amount from the input's first bytes: every check answers, and a
// payment text that is built is one the QR code holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace korvato;
    if (size < 8) return 0;
    account::Money amount = 0;
    for (int i = 0; i < 5; ++i) amount = amount * 256 + data[i];
    amount -= 1'000;  // a few zero and negative amounts too
    const auto texts = fuzz::splitTexts(data + 5, size - 5, 4);

    const IbanResult iban = ibanFromAccountText(texts[0]);
    if (iban.ok() == iban.error.has_value()) std::abort();
    if (iban.ok()) {
        if (!parseIban(*iban.iban).ok() || parseIban(*iban.iban).iban != iban.iban) std::abort();
        const CzechAccountResult national = czechAccountFromIban(*iban.iban);
        if (national.ok() && ibanFromCzechAccount(*national.account) != *iban.iban) std::abort();
    }
    const CzechAccountResult account = parseCzechAccount(texts[0]);
    if (account.ok() == account.error.has_value()) std::abort();
    if (account.ok()) {
        const CzechAccountResult back =
            czechAccountFromIban(ibanFromCzechAccount(*account.account));
        if (!back.ok() ||
            formatCzechAccount(*back.account) != formatCzechAccount(*account.account)) {
            std::abort();
        }
    }
    if (const CheckFailure ico = checkIco(texts[1]); ico && ico->empty()) std::abort();

    const SpaydResult spayd = buildSpayd({texts[0], amount, texts[2], texts[3]});
    if (spayd.ok() == spayd.error.has_value()) std::abort();
    if (!spayd.ok()) return 0;
    if (spayd.text->rfind("SPD*1.0*ACC:", 0) != 0 || spayd.text->back() != '*') std::abort();
    const QrResult code = encodeQrCode(*spayd.text);
    if (!code.ok()) std::abort();  // the longest payment text fits a code easily
    if (code.matrix->size < 21 ||
        code.matrix->dark.size() !=
            static_cast<std::size_t>(code.matrix->size) * code.matrix->size) {
        std::abort();
    }
    return 0;
}
