#include "platform/printing/printdevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace platform {

namespace {

// The preview's own actions, told apart by their captions in the language Qt speaks now.
QString previewCaption(const char *source) {
    return QCoreApplication::translate("QPrintPreviewDialog", source);
}

// A toolbar whose buttons were hidden keeps the separators around them; two in a row, or one
// at either end, are hidden too.
void hideLoneSeparators(QToolBar &toolbar) {
    QAction *pending = nullptr;  // a separator after the last visible button
    bool buttonBefore = false;
    for (QAction *action : toolbar.actions()) {
        if (action->isSeparator()) {
            if (pending || !buttonBefore) {
                action->setVisible(false);
            } else {
                pending = action;
            }
        } else if (action->isVisible()) {
            pending = nullptr;
            buttonBefore = true;
        }
    }
    if (pending) pending->setVisible(false);
}

}  // namespace

void showPreviewDialog(QWidget *parent, const QString &documentName,
                       const std::function<bool(Printer &)> &render,
                       const std::function<bool(QWidget &preview)> &print) {
    QPrinter printer(QPrinter::HighResolution);
    if (!setUpDefaultPrinter(printer, documentName)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setDocName(documentName);
        printer.setCreator(creatorName());
        printer.setPageLayout(pdfPageLayout());
        printer.setFullPage(false);
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("frmNahledTisku"));
    // Drawn anew whenever the preview asks, each time as a document of its own.
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&render](QPrinter *device) { static_cast<void>(render(*printerOn(*device))); });

    for (QAction *action : dialog.findChildren<QAction *>()) {
        const QString caption = action->text();
        if (caption == previewCaption("Print")) {
            action->setObjectName(QStringLiteral("printAction"));
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
            // Not Qt's print dialog: the page goes the way the program prints it.
            QObject::disconnect(action, nullptr, &dialog, nullptr);
            QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &print] {
                if (print(dialog)) dialog.accept();
            });
        } else if (caption == previewCaption("Page setup") ||
                   caption == previewCaption("Portrait") ||
                   caption == previewCaption("Landscape")) {
            action->setVisible(false);
        }
    }
    for (QToolBar *toolbar : dialog.findChildren<QToolBar *>()) hideLoneSeparators(*toolbar);

    // Tall enough to read the page: most of the screen's height, as wide as an A4 page needs,
    // and never so narrow that the toolbar hides its print button behind its overflow arrow.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const int height = area.height() * 85 / 100;
        int toolbarWidth = 0;
        for (const QToolBar *toolbar : dialog.findChildren<QToolBar *>()) {
            toolbarWidth = std::max(toolbarWidth, toolbar->sizeHint().width() + 16);
        }
        dialog.resize(std::min(area.width() * 9 / 10, std::max(height * 8 / 10, toolbarWidth)),
                      height);
    }
    dialog.exec();
}

}  // namespace platform
