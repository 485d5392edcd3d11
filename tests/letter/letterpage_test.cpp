#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTimer>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/documents/letter.h"
#include "core/documents/qrcode.h"
#include "letter/letterpage.h"
#include "letter/letterprint.h"
#include "tests/support/guitest.h"

namespace {

using korvato::letter::Letter;

struct GraphicCase {
    const char *name;
    int modules;
    // All in millimetres, worked out by hand from a 35 mm code: T = 35 / modules.
    double module;
    double frameSide;     // 35 + 2 × 4T
    double captionLeft;   // the code's left edge: 4T from the frame
    double captionTop;    // 2T above the frame's lower line, so that it sits across it
    double captionWidth;  // 16T
    double totalHeight;   // frame + the caption's lower half, 2T
};

TEST(LetterPage, QrGraphicMeasures) {
    const std::vector<GraphicCase> cases = {
        // T = 1,4: frame 35 + 11,2 = 46,2; caption 22,4 × 5,6 from 5,6, top 46,2 − 2,8 = 43,4.
        {"version 2", 25, 1.4, 46.2, 5.6, 43.4, 22.4, 49.0},
        // T = 35 / 35 = 1: frame 43; caption 16 × 4 from 4, top 41.
        {"version 5 + 2 modules", 35, 1.0, 43.0, 4.0, 41.0, 16.0, 45.0},
    };
    for (const GraphicCase &c : cases) {
        SCOPED_TRACE(c.name);
        const letter::QrGraphic g = letter::qrGraphic(c.modules, QPointF(0, 0));
        EXPECT_DOUBLE_EQ(g.module, c.module);
        EXPECT_NEAR(g.frame.width(), c.frameSide, 1e-9);
        EXPECT_NEAR(g.frame.height(), c.frameSide, 1e-9);
        EXPECT_NEAR(g.code.width(), 35.0, 1e-9);
        EXPECT_NEAR(g.caption.left(), c.captionLeft, 1e-9);
        EXPECT_NEAR(g.caption.top(), c.captionTop, 1e-9);
        EXPECT_NEAR(g.caption.width(), c.captionWidth, 1e-9);
        EXPECT_NEAR(g.totalHeight, c.totalHeight, 1e-9);
    }
}

Letter sampleLetter(std::vector<std::string> debtor) {
    Letter l;
    l.documentName = "Výzva k úhradě";
    l.creditorHeading = {"Alfa s.r.o.", "Dlouhá 12", "602 00 Brno", "IČO 25596641"};
    l.debtorAddress = std::move(debtor);
    l.placeAndDate = "Brno 4. 3. 2024";
    l.title = "Výzva k úhradě";
    l.subject = "Věc: Výzva k úhradě dlužné částky";
    l.salutation = "Vážení,";
    l.introduction = "ke dni 1. 3. 2024 evidujeme tyto Vaše neuhrazené závazky:";
    l.tableHeader = {"Faktura", "VS", "Splatnost", "Jistina", "Uhrazeno", "Zbývá", "Úrok"};
    l.tableRows = {
        {"2024001", "2024001", "31. 1. 2024", "10 000,00", "0,00", "10 000,00", "150,00"}};
    l.tableTotal = {"Celkem", "", "", "10 000,00", "0,00", "10 000,00", "150,00"};
    l.total = "Celkem dlužíte ke dni 1. 3. 2024: 10 150,00 Kč";
    l.demand = "Vyzýváme Vás k úhradě.";
    l.payment = {{"IBAN:", "CZ65 0800 0000 1920 0014 5399"}};
    l.closing = "S pozdravem";
    l.signature = "Alfa s.r.o.";
    l.spayd = "SPD*1.0*ACC:CZ6508000000192000145399*AM:10150.00*CC:CZK*";
    return l;
}

// The page drawn at 10 dots a millimetre.
QImage drawn(const Letter &l, const korvato::QrMatrix *code) {
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.setDotsPerMeterX(10'000);
    image.setDotsPerMeterY(10'000);
    image.fill(Qt::white);
    QPainter painter(&image);
    letter::drawLetter(painter, 10.0, l, code);
    painter.end();
    return image;
}

// The box of the dark dots inside `areaMm` (millimetres), or none.
std::optional<QRectF> inkIn(const QImage &image, const QRectF &areaMm) {
    const QRect area(qRound(areaMm.left() * 10), qRound(areaMm.top() * 10),
                     qRound(areaMm.width() * 10), qRound(areaMm.height() * 10));
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return std::nullopt;
    return QRectF(left / 10.0, top / 10.0, (right - left + 1) / 10.0, (bottom - top + 1) / 10.0);
}

struct AddressCase {
    const char *name;
    std::vector<std::string> lines;
    int shownLines;
};

TEST(LetterPage, AddressInTheEnvelopeWindow) {
    const std::vector<AddressCase> cases = {
        {"three lines", {"Beta a. s.", "Krátká 3", "110 00 Praha 1"}, 3},
        // A seventh line would show below the address zone: only six are printed.
        {"eight lines", {"1", "2", "3", "4", "5", "6", "7", "8"}, 6},
    };
    // The DL window, with room for the letter sliding in the envelope: from the left margin's
    // column to the paper's right edge, over the whole address field.
    const QRectF window(100, letter::kAddressFieldTopMm, 110, letter::kAddressFieldHeightMm);
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage page = drawn(sampleLetter(c.lines), nullptr);
        const std::optional<QRectF> ink = inkIn(page, window);
        ASSERT_TRUE(ink);
        // Within the address zone: from 119 mm, 76,2 mm wide, below the field's first line
        // (40 + 4,23 mm) and above its last two (40 + 38,1 − 8,47 mm).
        EXPECT_GE(ink->left(), letter::kAddressFieldLeftMm);
        EXPECT_LE(ink->right(), letter::kAddressFieldLeftMm + letter::kAddressZoneWidthMm);
        EXPECT_GE(ink->top(), 40 + 25.4 / 6);
        EXPECT_LE(ink->bottom(), 40 + 25.4 / 6 * (1 + c.shownLines));
        EXPECT_LE(ink->bottom(), 40 + 38.1 - 2 * 25.4 / 6);
    }
}

// The box, in millimetres, of the dots that differ between two pages within the columns from
// `leftMm` to the paper's right edge.
std::optional<QRectF> differenceRightOf(const QImage &a, const QImage &b, double leftMm) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = qRound(leftMm * 10); x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return std::nullopt;
    return QRectF(left / 10.0, top / 10.0, (right - left + 1) / 10.0, (bottom - top + 1) / 10.0);
}

TEST(LetterPage, QrCodeDrawnWhereTheLetterHasOne) {
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"alphanumeric", "SPD*1.0*ACC:CZ6508000000192000145399*AM:10150.00*CC:CZK*"},
        {"bytes",
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:10150.00*CC:CZK*MSG:Úhrada faktur "
         "2024001, 2024002 a 2024003*"},
    };
    const Letter l = sampleLetter({"Beta a. s."});
    const QImage without = drawn(l, nullptr);
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const korvato::QrResult code = korvato::encodeQrCode(text);
        ASSERT_TRUE(code.ok());
        const letter::QrGraphic g = letter::qrGraphic(code.matrix->size, QPointF(0, 0));
        // Right of the payment details, which end 140 mm from the left edge, only the code
        // differs: its frame at the text column's right edge, 190 mm, the caption below it.
        const std::optional<QRectF> box = differenceRightOf(drawn(l, &*code.matrix), without, 140);
        ASSERT_TRUE(box);
        // The frame's line is 1,5 pt (0,53 mm) wide, half of it outside the frame; one dot of
        // rounding either way.
        EXPECT_NEAR(box->right(), 190 + 0.26, 0.15);
        EXPECT_NEAR(box->width(), g.frame.width() + 0.53, 0.25);
        // Down to the caption's letters, which reach below the frame's lower line but not below
        // their 4T box.
        EXPECT_GT(box->height(), g.frame.height() + 0.5);
        EXPECT_LE(box->height(), g.totalHeight + 0.3);
    }
}

}  // namespace

namespace {

// The text of each page of `pdf`, as pdftotext reads it; pages split at the form feed.
QStringList pdfPages(const QString &pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30'000)) return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The letter written as a PDF at `path`, as the print does it: A4, no margins of the printer's.
QString writtenPdf(const Letter &l, const QString &path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(254);
    QPainter painter(&writer);
    letter::drawLetter(painter, 10.0, l, nullptr);
    return path;
}

TEST(LetterPage, ALongTableRepeatsItsHeaderOnEveryPage) {
    Letter l = sampleLetter({"Beta a. s."});
    l.tableRows.clear();
    // 90 invoices of one line each: some 5 mm a row, three pages of table at least.
    for (int i = 1; i <= 90; ++i) {
        const std::string number = "FV-" + std::to_string(1000 + i);
        l.tableRows.push_back({number, "", "31. 1. 2024", "100,00", "0,00", "100,00", "1,50"});
    }
    QTemporaryDir dir;
    const QStringList pages = pdfPages(writtenPdf(l, dir.filePath(QStringLiteral("vyzva.pdf"))));
    ASSERT_GE(pages.size(), 3);
    int rowsSeen = 0;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const int rows = static_cast<int>(pages[p].count(QStringLiteral("FV-1")));
        rowsSeen += rows;
        // Every page with rows of the table has its header, once.
        if (rows > 0) {
            EXPECT_EQ(pages[p].count(QStringLiteral("Splatnost")), 1);
        }
    }
    EXPECT_EQ(rowsSeen, 90);
    // The table's total stands with the header above it, on the page of the last rows or after.
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("Celkem")));
}

// "S pozdravem" and the signature never stand alone at the top of a page: the block before them
// goes over with them. A table growing row by row moves them down the first page and over:
// from some 20 rows on they would stand at the top of the second.
TEST(LetterPage, TheClosingLinesKeepTheBlockBeforeThem) {
    const struct {
        const char *name;
        std::optional<std::string> lawsuit;
        QString before;  // the block before the closing lines, as the page reads
    } cases[] = {
        {"demand: the payment details", std::nullopt, QStringLiteral("IBAN:")},
        {"pre-action: its paragraph",
         "Tato výzva je předžalobní výzvou podle § 142a zákona č. 99/1963 Sb., občanského "
         "soudního řádu.",
         QStringLiteral("Tato výzva je")},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> signaturePages;
        for (int rows = 15; rows <= 30; ++rows) {
            SCOPED_TRACE(rows);
            Letter l = sampleLetter({"Beta a. s."});
            l.lawsuit = c.lawsuit;
            l.signature = "Jan Novák, jednatel";
            l.tableRows.assign(static_cast<std::size_t>(rows), l.tableRows.front());
            const QStringList pages =
                pdfPages(writtenPdf(l, dir.filePath(QStringLiteral("vyzva.pdf"))));
            int signature = 0;
            while (signature < pages.size() && !pages[signature].contains(u"Jan Novák")) {
                ++signature;
            }
            ASSERT_LT(signature, pages.size());
            signaturePages.insert(signature);
            EXPECT_TRUE(pages[signature].contains(u"S pozdravem"));
            EXPECT_TRUE(pages[signature].contains(c.before));
        }
        // Within the range the closing lines went over to the second page.
        EXPECT_EQ(signaturePages, (std::set<int>{0, 1}));
    }
}

TEST(LetterPage, PreviewShowsTheLetterOnOnePage) {
    const Letter l = sampleLetter({"Beta a. s.", "Krátká 3", "110 00 Praha 1"});
    int pages = -1;
    QImage shown;
    korvato::test::setModalWindowsAllowed(true);
    QTimer::singleShot(0, [&] {
        korvato::test::waitUntil(
            [] { return qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget()); });
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        pages = preview->pageCount();
        shown = preview->grab().toImage();
        dialog->reject();
    });
    QString error;
    EXPECT_TRUE(letter::previewLetter(nullptr, l, error)) << error.toStdString();
    korvato::test::setModalWindowsAllowed(false);
    EXPECT_EQ(pages, 1);
    // Drawn: the page shows dark dots of text and of the code.
    ASSERT_FALSE(shown.isNull());
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 100;
    }
    EXPECT_GT(dark, 500);
}

}  // namespace
