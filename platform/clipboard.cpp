#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

class QtClipboard final : public Clipboard {
public:
    bool clear() override {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        clipboard->clear();
        // QClipboard reports no errors, so the result is read back: cleared is offering nothing.
        const QMimeData *offered = clipboard->mimeData();
        return !offered || offered->formats().isEmpty();
    }

    bool putPlainText(const QString &text) override {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        // Named with its charset as well, so that programs asking for UTF-8 by name get the
        // Czech letters intact rather than a guessed legacy encoding.
        auto *data = new QMimeData;
        data->setText(text);
        data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
        clipboard->setMimeData(data);
        // Read back as well: where the desktop would not make us the clipboard's owner (an X
        // server can refuse the selection), the clipboard still offers another program's data.
        return clipboard->mimeData() == data;
    }
};

Clipboard *&testClipboard() {
    static Clipboard *clipboard = nullptr;
    return clipboard;
}

}  // namespace

Clipboard &systemClipboard() {
    if (testClipboard()) return *testClipboard();
    static QtClipboard clipboard;
    return clipboard;
}

void setClipboardForTesting(Clipboard *clipboard) { testClipboard() = clipboard; }

}  // namespace platform
