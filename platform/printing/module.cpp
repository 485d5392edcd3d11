// The printing library's entry: the one symbol the program looks up in it.
#include <QtGlobal>
#include <string_view>

#include "platform/printing/printdevice.h"
#include "platform/printingmodule.h"

namespace platform {

namespace {

class Module final : public PrintingModule {
public:
    Printer &defaultPrinter() override { return systemDefaultPrinter(); }
    std::unique_ptr<Printer> pdfPrinter(const QString &filePath,
                                        std::shared_ptr<QString> error) override {
        return pdfFilePrinter(filePath, std::move(error));
    }
    void showPrintPreview(QWidget *parent, const QString &documentName,
                          const std::function<bool(Printer &)> &render,
                          const std::function<bool(QWidget &preview)> &print) override {
        showPreviewDialog(parent, documentName, render, print);
    }
    korvato::QrResult qrCode(std::string_view text) override { return korvato::encodeQrCode(text); }
    const IsdocFunctions &isdoc() override {
        static const IsdocFunctions functions{
            &korvato::isdoc::readInvoiceFile, &korvato::isdoc::describe,
            &korvato::isdoc::partiesDiffer, &korvato::isdoc::toAccountInvoice,
            &korvato::isdoc::adoptParties};
        return functions;
    }
    const BankFunctions &bank() override {
        static const BankFunctions functions{&korvato::bank::readStatement,
                                             &korvato::bank::describe};
        return functions;
    }
};

PrintingModule &module() {
    static Module instance;
    return instance;
}

}  // namespace

}  // namespace platform

static_assert(std::string_view(platform::kPrintingEntrySymbol) == "korvato_printing_entry");

// Everything else in the library is hidden (CXX_VISIBILITY_PRESET in the CMakeLists.txt).
extern "C" Q_DECL_EXPORT const platform::PrintingEntry korvato_printing_entry = {
    KORVATO_PRINTING_INTERFACE, &platform::module};
