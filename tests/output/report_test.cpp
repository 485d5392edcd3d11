#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/product/version.h"
#include "output/report.h"
#include "platform/printer.h"
#include "tests/output/recorders.h"
#include "tests/support/guitest.h"

namespace {

#define STARS "**********************************************************"

const output::ResultTexts kFilledIn{"01.01.1999", "31.01.1999", "10000", "150,00",
                                    "10\u00a0150,00"};

// clang-format off
// The report as its printer steps, one per line.
const QStringList kSteps{
    "font Times New Roman CE", "size 20", "underline on", "line end",
    "tab 5", "print Podklady pro výpočet úroku z prodlení",
    "size 12", "underline off", "line end", "line end", "line end",
    "tab 5", "print " STARS, "line end",
    "tab 5", "print Úrok z prodlení ode dne : ", "print 01.01.1999", "line end", "line end",
    "tab 5", "print Úrok z prodlení ke dni : ", "print 31.01.1999", "line end", "line end",
    "tab 5", "print Dlužná částka : ", "print 10000", "line end", "line end",
    "tab 5", "print Úrok z prodlení : ", "print 150,00", "line end", "line end",
    "tab 5", "print Úrok z prodlení + dlužná částka : ", "print 10\u00a0150,00", "line end", "line end",
    "tab 5", "print " STARS, "line end",
    "tab 5", "print Podklady připraveny programem Korvato", "line end",
    "tab 5", "print Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203", "line end",
    "end",
};
// clang-format on

TEST(Report, PrintsItsStepsAndStopsAtAFailure) {
    // clang-format off
    const struct {
        const char *name;
        bool hasPrinter;
        const char *failAt;
        QStringList expected;
        QStringList refused;  // the steps tried and not taken
        output::PrintResult result;
    } rows[] = {
        {"complete report", true, "", kSteps, {}, output::PrintResult::Printed},
        {"no printer", false, "", {}, {}, output::PrintResult::NoPrinter},
        // A failing step ends the report there; the document is not handed to the printer.
        {"printer gone at the amount", true, "print Dlužná", kSteps.mid(0, kSteps.indexOf("print Dlužná částka : ")), {"print Dlužná částka : "}, output::PrintResult::Failed},
        {"printer refuses the page", true, "end", kSteps.mid(0, kSteps.size() - 1), {"end"}, output::PrintResult::Failed},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        korvato::test::RecordingPrinter printer;
        printer.hasPrinter = row.hasPrinter;
        printer.failAt = QString::fromUtf8(row.failAt);
        EXPECT_EQ(output::tisk(printer, kFilledIn), row.result);
        EXPECT_EQ(printer.steps, row.expected);
        EXPECT_EQ(printer.refused, row.refused);
        EXPECT_EQ(printer.documents, row.hasPrinter ? 1 : 0);
        // The print queue shows the report by its title.
        EXPECT_EQ(printer.jobName, row.hasPrinter
                                       ? QStringLiteral("Podklady pro výpočet úroku z prodlení")
                                       : QString());
    }
}

struct Word {
    double xMin;
    double yMin;
    double height;
    QString text;
};

// The words of the PDF's first page with their boxes, as pdftotext reads them.
QList<Word> pdfWords(const QString &pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (const auto &match : word.globalMatch(html)) {
        const double yMin = match.captured(2).toDouble();
        words.append({match.captured(1).toDouble(), yMin, match.captured(3).toDouble() - yMin,
                      match.captured(4).replace(QStringLiteral("&amp;"), QStringLiteral("&"))});
    }
    return words;
}

TEST(Report, PdfCarriesTheLinesWithTheirIndent) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    const QString pdf = korvato::test::tempDir() + QStringLiteral("/report.pdf");
    const auto printer = platform::makePdfPrinter(pdf);
    ASSERT_EQ(output::tisk(*printer, kFilledIn), output::PrintResult::Printed);
    ASSERT_TRUE(QFile::exists(pdf));

    // One A4 page, titled with the report's title and made by the program with its version.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    for (const QString &field :
         {QStringLiteral("Title: *Podklady pro výpočet úroku z prodlení\n"),
          QStringLiteral("Creator: *Korvato ") +
              QString::fromUtf8(korvato::kVersion.data(), qsizetype(korvato::kVersion.size())) +
              u'\n',
          QStringLiteral("Pages: *1\n"), QStringLiteral("Page size: *595 x 842 pts \\(A4\\)")}) {
        EXPECT_TRUE(info.contains(QRegularExpression(field))) << field.toStdString() << " in\n"
                                                              << info.toStdString();
    }

    // Group the words into lines by their top edge.
    const QList<Word> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    struct Line {
        double x;
        double y;
        double height;
        QString text;
    };
    QList<Line> lines;
    for (const Word &word : words) {
        if (!lines.isEmpty() && std::abs(lines.last().y - word.yMin) < 1.0) {
            lines.last().text += u' ' + word.text;
        } else {
            lines.append({word.xMin, word.yMin, word.height, word.text});
        }
    }
    // clang-format off
    const QStringList expected{
        "Podklady pro výpočet úroku z prodlení",
        STARS,
        "Úrok z prodlení ode dne : 01.01.1999",
        "Úrok z prodlení ke dni : 31.01.1999",
        "Dlužná částka : 10000",
        "Úrok z prodlení : 150,00",
        "Úrok z prodlení + dlužná částka : 10 150,00",
        STARS,
        "Podklady připraveny programem Korvato",
        "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203",
    };
    // clang-format on
    QStringList read;
    for (const Line &line : lines) read.append(line.text.simplified().replace(QChar(0xa0), u' '));
    ASSERT_EQ(read, expected);

    // The title is 20 points against 12, and its indent of five average characters of its own
    // font puts it further right; all the 12-point lines share one left edge.
    EXPECT_GT(lines[0].height, lines[1].height * 1.4);
    EXPECT_GT(lines[0].x, lines[1].x + 5);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        SCOPED_TRACE(read[i].toStdString());
        EXPECT_NEAR(lines[i].x, lines[1].x, 0.5);
    }
    // One empty 20-point line above the title; one empty line between the value lines.
    EXPECT_GT(lines[0].y, lines[0].height * 0.8);
    const double valueStep = lines[3].y - lines[2].y;
    const double footerStep = lines[9].y - lines[8].y;
    EXPECT_NEAR(valueStep, 2 * footerStep, 1.0);
}

}  // namespace
