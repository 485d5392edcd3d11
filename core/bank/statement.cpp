/*
 * Reads one bank statement file, or gives a Czech error saying why it cannot. The size is checked
 * before the content is looked at. The format is then chosen from the content alone. Only the GPC
 * reader is given the creditor's bank code.
 */
#include "core/bank/statement.h"

#include "core/bank/camt053.h"
#include "core/bank/detect.h"
#include "core/bank/gpc.h"

namespace korvato::bank {

ReadResult readStatement(std::string_view bytes, std::string_view bankCode) {
    if (bytes.size() > kMaxStatementBytes) {
        return {std::nullopt, Error{0, "Soubor je pro výpis z banky příliš velký"}};
    }
    switch (looksAs(bytes)) {
        case Looks::Xml: return readCamt053(bytes);
        case Looks::Gpc: return readGpc(bytes, bankCode);
        case Looks::Empty: return {std::nullopt, Error{0, "Soubor je prázdný"}};
        case Looks::Other: break;
    }
    return {std::nullopt,
            Error{0,
                  "Soubor není výpis z banky: program čte výpisy ve formátu camt.053 (XML) a "
                  "GPC (ABO), jehož první řádek začíná 074"}};
}

std::string describe(const Error &error) {
    if (error.line == 0) return error.what;
    return "řádek " + std::to_string(error.line) + ": " + error.what;
}

}  // namespace korvato::bank
