#pragma once

// What the program and its printing library share. Everything that prints, previews or writes
// a PDF lives in libkorvato_printing.so (built from platform/printing/), the one part of
// Korvato that links Qt Print Support. The program does not link it: platform/printinglibrary.h
// loads it the first time something is printed, previewed or saved, so that a start maps none
// of it. The windows never see this header; they call printer.h and printpreview.h.
//
// Both sides are built from the same sources with the same compiler and the same Qt, so the
// interface is plain C++. Only the entry below is looked up by name; it is read before
// anything in the library is called, and a library whose interface id is not the program's
// own is refused (see KORVATO_PRINTING_INTERFACE in platform/CMakeLists.txt).

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "core/bank/statement.h"
#include "core/documents/isdoc.h"
#include "core/documents/qrcode.h"

class QWidget;

namespace platform {

class Printer;

// The ISDOC reader of core/documents/isdoc.h, whose libxml2 and libzip live in the library as well,
// so that a start maps neither.
struct IsdocFunctions {
    korvato::isdoc::Result (*readInvoiceFile)(std::string_view bytes, std::string_view fileName);
    std::string (*describe)(const korvato::isdoc::Error &error);
    std::optional<std::string> (*partiesDiffer)(const korvato::isdoc::Invoice &invoice,
                                                const korvato::account::Account &account);
    korvato::account::Invoice (*toAccountInvoice)(const korvato::isdoc::Invoice &invoice);
    void (*adoptParties)(korvato::account::Account &account,
                         const korvato::isdoc::Invoice &invoice);
};

// The readers of bank statements (core/bank/statement.h): camt.053 is XML, read with libxml2 as
// the ISDOC invoices are, so they live in the library as well.
struct BankFunctions {
    korvato::bank::ReadResult (*readStatement)(std::string_view bytes, std::string_view bankCode);
    std::string (*describe)(const korvato::bank::Error &error);
};

// The library is never unloaded, so what it hands out may live as long as the program.
class PrintingModule {
public:
    // The desktop's default printer, looked for anew at each document.
    virtual Printer &defaultPrinter() = 0;
    // A printer into the PDF file at `filePath`, as PdfPrinter (printer.h) describes it. Why a
    // document did not reach the file goes into `error`, which the caller reads.
    virtual std::unique_ptr<Printer> pdfPrinter(const QString &filePath,
                                                std::shared_ptr<QString> error) = 0;
    // showPrintPreview of printpreview.h.
    virtual void showPrintPreview(QWidget *parent, const QString &documentName,
                                  const std::function<bool(Printer &)> &render,
                                  const std::function<bool(QWidget &preview)> &print) = 0;
    // encodeQrCode of core/documents/qrcode.h: libqrencode is linked here, so that the program maps
    // it only once it draws a code.
    virtual korvato::QrResult qrCode(std::string_view text) = 0;
    virtual const IsdocFunctions &isdoc() = 0;
    virtual const BankFunctions &bank() = 0;

protected:
    ~PrintingModule() = default;
};

// The library's one exported symbol, kPrintingEntrySymbol.
struct PrintingEntry {
    // The build's KORVATO_PRINTING_INTERFACE: the version and a digest of the headers the two
    // sides share.
    const char *interfaceId;
    PrintingModule &(*module)();
};

inline constexpr char kPrintingEntrySymbol[] = "korvato_printing_entry";

}  // namespace platform
