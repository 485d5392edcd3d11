// The program's side of printing: the printer, the PDF printer and the print preview that the
// windows call, each handing its work to the printing library once it is loaded.
#include "platform/printinglibrary.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>

#include "platform/printer.h"
#include "platform/printingmodule.h"
#include "platform/printpreview.h"

namespace platform {

namespace {

struct LoaderState {
    PrintingModule *module = nullptr;
    QString testPath;
};

LoaderState &loader() {
    static LoaderState state;
    return state;
}

// Where the library may be, in the order tried.
QStringList candidates() {
    if (!loader().testPath.isEmpty()) return {loader().testPath};
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString fileName = QString::fromLatin1(kPrintingLibraryFileName);
    return {programDir + u'/' + fileName,
            QDir::cleanPath(programDir + QStringLiteral("/" KORVATO_PRINTING_DIR "/") + fileName)};
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString missingReason(const QStringList &paths) {
    QStringList folders;
    for (const QString &path : paths) folders.append(shown(QFileInfo(path).absolutePath()));
    return QStringLiteral("Tisková část programu Korvato chybí: soubor %1 není ve složce %2.")
        .arg(QFileInfo(paths.first()).fileName(), folders.join(QStringLiteral(" ani ")));
}

PrintingModule *load(const QString &path, QString &error) {
    // Every symbol bound now: a library that lacks one fails here, not in the middle of a
    // page. Its own symbols stay its own.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // The loader's reason starts with the file's name, which the message names already.
        QString reason = QString::fromLocal8Bit(dlerror());
        const QString named = path + QStringLiteral(": ");
        if (reason.startsWith(named)) reason.remove(0, named.size());
        error = QStringLiteral("Tiskovou část programu Korvato nelze načíst ze souboru %1: %2")
                    .arg(shown(path), reason);
        return nullptr;
    }
    // A library refused below stays loaded: its initialisers have run and may have handed Qt
    // something of theirs, which unloading it would pull away.
    const auto *entry = static_cast<const PrintingEntry *>(dlsym(handle, kPrintingEntrySymbol));
    if (!entry || !entry->interfaceId || !entry->module) {
        error = QStringLiteral("Soubor %1 není tisková část programu Korvato.").arg(shown(path));
        return nullptr;
    }
    if (std::strcmp(entry->interfaceId, KORVATO_PRINTING_INTERFACE) != 0) {
        error = QStringLiteral("Soubor %1 je tisková část jiného sestavení programu Korvato.")
                    .arg(shown(path));
        return nullptr;
    }
    return &entry->module();
}

// The desktop's default printer, once the library is there; without it there is nothing to
// print on.
class LibraryPrinter final : public Printer {
public:
    std::unique_ptr<TextDocument> beginText(const QString &documentName) override {
        QString error;
        PrintingModule *module = loadPrintingModule(error);
        return module ? module->defaultPrinter().beginText(documentName) : nullptr;
    }
    bool printWidget(QWidget &widget, const QString &documentName) override {
        QString error;
        PrintingModule *module = loadPrintingModule(error);
        return module && module->defaultPrinter().printWidget(widget, documentName);
    }
    bool paintPages(const QString &documentName, const PagePainter &paint) override {
        QString error;
        PrintingModule *module = loadPrintingModule(error);
        return module && module->defaultPrinter().paintPages(documentName, paint);
    }
};

Printer *&testPrinter() {
    static Printer *printer = nullptr;
    return printer;
}

}  // namespace

PrintingModule *loadPrintingModule(QString &error) {
    LoaderState &state = loader();
    if (state.module) return state.module;
    const QStringList paths = candidates();
    for (const QString &path : paths) {
        // The first file found is the one loaded or reported: a broken library beside the
        // program is not passed over for another one elsewhere.
        if (QFileInfo::exists(path)) {
            state.module = load(path, error);
            return state.module;
        }
    }
    error = missingReason(paths);
    return nullptr;
}

void setPrintingLibraryForTesting(const QString &path) {
    loader().testPath = path;
    loader().module = nullptr;
}

Printer &defaultPrinter() {
    if (testPrinter()) return *testPrinter();
    static LibraryPrinter printer;
    return printer;
}

void setDefaultPrinterForTesting(Printer *printer) { testPrinter() = printer; }

PdfPrinter::PdfPrinter(QString filePath) : m_filePath(std::move(filePath)) {}

PdfPrinter::~PdfPrinter() = default;

Printer *PdfPrinter::loaded() {
    if (!m_loaded) {
        if (PrintingModule *module = loadPrintingModule(*m_error)) {
            m_loaded = module->pdfPrinter(m_filePath, m_error);
        }
    }
    return m_loaded.get();
}

std::unique_ptr<TextDocument> PdfPrinter::beginText(const QString &documentName) {
    Printer *pdf = loaded();
    return pdf ? pdf->beginText(documentName) : nullptr;
}

bool PdfPrinter::printWidget(QWidget &widget, const QString &documentName) {
    Printer *pdf = loaded();
    return pdf && pdf->printWidget(widget, documentName);
}

bool PdfPrinter::paintPages(const QString &documentName, const PagePainter &paint) {
    Printer *pdf = loaded();
    return pdf && pdf->paintPages(documentName, paint);
}

korvato::QrResult qrCodeOf(std::string_view text) {
    QString reason;
    PrintingModule *module = loadPrintingModule(reason);
    if (!module) {
        korvato::QrResult result;
        result.error = reason.toStdString();
        return result;
    }
    return module->qrCode(text);
}

const IsdocFunctions *isdocFunctions(QString &error) {
    PrintingModule *module = loadPrintingModule(error);
    return module ? &module->isdoc() : nullptr;
}

const BankFunctions *bankFunctions(QString &error) {
    PrintingModule *module = loadPrintingModule(error);
    return module ? &module->bank() : nullptr;
}

bool showPrintPreview(QWidget *parent, const QString &documentName,
                      const std::function<bool(Printer &)> &render,
                      const std::function<bool(QWidget &preview)> &print, QString *error) {
    QString reason;
    PrintingModule *module = loadPrintingModule(reason);
    if (!module) {
        if (error) *error = reason;
        return false;
    }
    module->showPrintPreview(parent, documentName, render, print);
    return true;
}

}  // namespace platform
