#pragma once

#include <QString>
#include <string_view>

#include "core/documents/qrcode.h"

namespace platform {

class PrintingModule;

// The file of the printing library (platform/printingmodule.h).
inline constexpr char kPrintingLibraryFileName[] = "libkorvato_printing.so";

// The printing library, loaded at the first call. It is looked for beside the program (the
// build tree) and then where an installation puts it, in the library folder relative to the
// program's (`<prefix>/bin/korvato` finds `<prefix>/lib/korvato/`); never through the
// environment or the current folder, so an installed program loads the installed library.
//
// A library once loaded is kept for the program's life. When there is none, or the file is not
// Korvato's printing library of this build, the answer is nullptr, `error` says why in Czech,
// naming the file, and the next call tries again.
PrintingModule *loadPrintingModule(QString &error);

// Tests point the loader at a library of their choice (the build's, or a file that is not
// there); an empty path brings back the search beside the program. Whatever was loaded before
// is forgotten, so the next call loads from the new place.
void setPrintingLibraryForTesting(const QString &path);

// The QR code of `text` at level M (core/documents/qrcode.h), made by the printing library, the one
// part of the program that links libqrencode. Without the library the answer is an error saying
// why, in Czech.
korvato::QrResult qrCodeOf(std::string_view text);

struct IsdocFunctions;
// The ISDOC reader (core/documents/isdoc.h) in the printing library, which alone links libxml2 and
// libzip; nullptr when the library cannot be loaded, `error` saying why in Czech.
const IsdocFunctions *isdocFunctions(QString &error);

struct BankFunctions;
// The readers of bank statements (core/bank/statement.h) in the printing library, which alone
// links libxml2; nullptr when the library cannot be loaded, `error` saying why in Czech.
const BankFunctions *bankFunctions(QString &error);

}  // namespace platform
