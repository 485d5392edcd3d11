#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/clipboard.h"
#include "platform/printer.h"

namespace korvato::test {

// Writes every step of a text document as one line of `steps`: "font <name>", "size <pt>",
// "underline on|off", "tab <column>", "print <text>", "line end", "new page", "end". A page
// holds `pageLines` lines of any font (0: it cannot say). The step named in
// `failAt` fails, as on a printer that went away in the middle, and so does every step after
// it or after the end, as with the desktop's printer; those go to `refused` instead.
class RecordingPrinter : public platform::Printer {
public:
    QStringList steps;
    QStringList refused;
    int documents = 0;
    bool hasPrinter = true;
    QString failAt;
    QString jobName;
    int pageLines = 0;

    std::unique_ptr<platform::TextDocument> beginText(const QString &job) override {
        if (!hasPrinter) return nullptr;
        ++documents;
        jobName = job;
        return std::make_unique<Document>(*this);
    }
    bool printWidget(QWidget &, const QString &) override { return false; }

private:
    class Document : public platform::TextDocument {
    public:
        explicit Document(RecordingPrinter &printer) : m_printer(printer) {}
        bool setFontName(const QString &name) override {
            return step(QStringLiteral("font ") + name);
        }
        bool setFontSize(qreal points) override {
            return step(QStringLiteral("size %1").arg(points));
        }
        bool setUnderline(bool on) override {
            return step(on ? QStringLiteral("underline on") : QStringLiteral("underline off"));
        }
        bool tab(int column) override { return step(QStringLiteral("tab %1").arg(column)); }
        bool print(const QString &text) override { return step(QStringLiteral("print ") + text); }
        bool lineEnd() override { return step(QStringLiteral("line end")); }
        bool newPage() override { return step(QStringLiteral("new page")); }
        int linesPerPage() const override { return m_printer.pageLines; }
        bool endDocument() override {
            const bool ended = step(QStringLiteral("end"));
            m_refusing = true;
            return ended;
        }

    private:
        bool step(const QString &text) {
            if (!m_printer.failAt.isEmpty() && text.startsWith(m_printer.failAt)) m_refusing = true;
            (m_refusing ? m_printer.refused : m_printer.steps).append(text);
            return !m_refusing;
        }
        RecordingPrinter &m_printer;
        bool m_refusing = false;  // after a failed step or the end
    };
};

// Logs "clear" and "put <text>" for what it takes; either can be made to fail, as the
// desktop's clipboard does while another program holds it: it answers false and logs nothing.
class RecordingClipboard : public platform::Clipboard {
public:
    QStringList log;
    bool failClear = false;
    bool failPut = false;

    bool clear() override {
        if (failClear) return false;
        log.append(QStringLiteral("clear"));
        return true;
    }
    bool putPlainText(const QString &text) override {
        if (failPut) return false;
        log.append(QStringLiteral("put ") + text);
        return true;
    }
};

}  // namespace korvato::test
