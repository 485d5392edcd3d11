#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/clipboard.h"
#include "platform/printer.h"

namespace korvato::test {

// Writes every step of a text document as one line of `steps`: "font <name>", "size <pt>",
// "underline on|off", "tab <column>", "print <text>", "line end", "end". A step named in
// `failAt` throws instead, as a printer that went away in the middle would.
class RecordingPrinter : public platform::Printer {
public:
    QStringList steps;
    int documents = 0;
    bool hasPrinter = true;
    QString failAt;
    QString jobName;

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
        void setFontName(const QString &name) override { step(QStringLiteral("font ") + name); }
        void setFontSize(qreal points) override { step(QStringLiteral("size %1").arg(points)); }
        void setUnderline(bool on) override {
            step(on ? QStringLiteral("underline on") : QStringLiteral("underline off"));
        }
        void tab(int column) override { step(QStringLiteral("tab %1").arg(column)); }
        void print(const QString &text) override { step(QStringLiteral("print ") + text); }
        void lineEnd() override { step(QStringLiteral("line end")); }
        bool endDocument() override {
            step(QStringLiteral("end"));
            return true;
        }

    private:
        void step(const QString &text) {
            if (!m_printer.failAt.isEmpty() && text.startsWith(m_printer.failAt)) {
                throw std::runtime_error("printer gone");
            }
            m_printer.steps.append(text);
        }
        RecordingPrinter &m_printer;
    };
};

// Logs "clear" and "put <text>"; either can be made to throw.
class RecordingClipboard : public platform::Clipboard {
public:
    QStringList log;
    bool failClear = false;
    bool failPut = false;

    bool clear() override {
        if (failClear) throw std::runtime_error("clipboard held by another program");
        log.append(QStringLiteral("clear"));
        return true;
    }
    bool putPlainText(const QString &text) override {
        if (failPut) throw std::runtime_error("clipboard held by another program");
        log.append(QStringLiteral("put ") + text);
        return true;
    }
};

}  // namespace korvato::test
