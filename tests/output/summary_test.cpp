#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "output/summary.h"
#include "platform/clipboard.h"
#include "tests/output/recorders.h"

namespace {

using output::ResultTexts;
using output::SummaryVariant;

// 58 asterisks, written out.
#define STARS "**********************************************************"

const ResultTexts kFilledIn{"01.01.1999", "31.01.1999", "10000", "150,00", "10\u00a0150,00"};

TEST(Summary, TextIsExactByteForByte) {
    // clang-format off
    const struct {
        const char *name;
        ResultTexts texts;
        SummaryVariant variant;
        const char *expected;  // UTF-8
    } rows[] = {
        {"menu variant", kFilledIn, SummaryVariant::Menu,
         "Podklady pro výpočet úroku z prodlení\r\n"
         STARS "\r\n"
         "Úrok z prodlení ode dne:\t\t01.01.1999\r\n"
         "Úrok z prodlení ke dni:\t\t31.01.1999\r\n"
         "Dlužná částka:\t\t\t10000\r\n"
         "Úrok z prodlení \t\t\t150,00\r\n"
         "Úrok z prodlení + dlužná částka\t10\u00a0150,00\r\n"
         STARS "\r\n"
         "Podklady připraveny programem Korvato 2.0.1\r\n"
         "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203"},
        {"toolbar variant", kFilledIn, SummaryVariant::Toolbar,
         "Podklady pro výpočet úroku z prodlení\r\n"
         STARS "\r\n"
         "Úrok z prodlení ode dne:\t\t01.01.1999\r\n"
         "Úrok z prodlení ke dni:\t\t31.01.1999\r\n"
         "Dlužná částka:\t\t\t10000\r\n"
         "Úrok z prodlení \t\t\t150,00\r\n"
         "Úrok z prodlení + dlužná částka\t10\u00a0150,00\r\n"
         STARS "\r\n"
         "Podklady připraveny programem Korvato \r\n"
         "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203"},
        {"after clearing the input", {"01.01.1999", "31.01.1999", "", "", ""}, SummaryVariant::Menu,
         "Podklady pro výpočet úroku z prodlení\r\n"
         STARS "\r\n"
         "Úrok z prodlení ode dne:\t\t01.01.1999\r\n"
         "Úrok z prodlení ke dni:\t\t31.01.1999\r\n"
         "Dlužná částka:\t\t\t\r\n"
         "Úrok z prodlení \t\t\t\r\n"
         "Úrok z prodlení + dlužná částka\t\r\n"
         STARS "\r\n"
         "Podklady připraveny programem Korvato 2.0.1\r\n"
         "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203"},
        {"amount copied as typed", {"28.02.2000", "01.03.2000", " 1234,50 Kč", "x", "-"},
         SummaryVariant::Toolbar,
         "Podklady pro výpočet úroku z prodlení\r\n"
         STARS "\r\n"
         "Úrok z prodlení ode dne:\t\t28.02.2000\r\n"
         "Úrok z prodlení ke dni:\t\t01.03.2000\r\n"
         "Dlužná částka:\t\t\t 1234,50 Kč\r\n"
         "Úrok z prodlení \t\t\tx\r\n"
         "Úrok z prodlení + dlužná částka\t-\r\n"
         STARS "\r\n"
         "Podklady připraveny programem Korvato \r\n"
         "Vendrel veř. obch. spol. Tel./FAX: +420 555 010 203"},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = output::summaryText(row.texts, row.variant).toUtf8();
        EXPECT_EQ(text.toStdString(), std::string(row.expected));
        EXPECT_EQ(text.count("\r\n"), 9);
        EXPECT_FALSE(text.endsWith('\n'));
    }
}

TEST(Summary, KopirovatClearsFirstAndTreatsFailuresByVariant) {
    const ResultTexts texts{"01.01.1999", "02.01.1999", "1", "2", "3"};
    const QString menuText = output::summaryText(texts, SummaryVariant::Menu);
    const QString toolbarText = output::summaryText(texts, SummaryVariant::Toolbar);
    // clang-format off
    const struct {
        const char *name;
        SummaryVariant variant;
        bool failClear;
        bool failRead;
        bool failPut;
        QStringList expectedLog;
        bool copied;  // what the caller is told
    } rows[] = {
        {"menu",                 SummaryVariant::Menu,    false, false, false, {"clear", "read", "put " + menuText},    true},
        {"toolbar",              SummaryVariant::Toolbar, false, false, false, {"clear", "read", "put " + toolbarText}, true},
        {"toolbar, clear fails", SummaryVariant::Toolbar, true,  false, false, {"read", "put " + toolbarText},          true},
        {"toolbar, read fails",  SummaryVariant::Toolbar, false, true,  false, {"clear"},                               false},
        {"toolbar, put fails",   SummaryVariant::Toolbar, false, false, true,  {"clear", "read"},                       false},
        {"menu, read fails",     SummaryVariant::Menu,    false, true,  false, {"clear"},                               false},
        // The menu command has no handling of its own: its first failure ends it.
        {"menu, clear fails",    SummaryVariant::Menu,    true,  false, false, {},                                      false},
        {"menu, put fails",      SummaryVariant::Menu,    false, false, true,  {"clear", "read"},                       false},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        korvato::test::RecordingClipboard clipboard;
        clipboard.failClear = row.failClear;
        clipboard.failPut = row.failPut;
        const auto read = [&]() -> std::optional<ResultTexts> {
            if (row.failRead) return std::nullopt;
            clipboard.log.append(QStringLiteral("read"));
            return texts;
        };
        EXPECT_EQ(output::kopirovat(clipboard, read, row.variant), row.copied);
        EXPECT_EQ(clipboard.log, row.expectedLog);
    }
}

TEST(Summary, DesktopClipboardGetsPlainUtf8Text) {
    QClipboard *desktop = QGuiApplication::clipboard();
    desktop->setText(QStringLiteral("held before"));
    platform::Clipboard &clipboard = platform::systemClipboard();

    ASSERT_TRUE(clipboard.clear());
    EXPECT_TRUE(desktop->text().isEmpty());

    const QString text = QStringLiteral("Dlužná částka:\t\t\t1\r\n‰ Kč");
    ASSERT_TRUE(clipboard.putPlainText(text));
    const QMimeData *data = desktop->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), text);
    EXPECT_EQ(data->data(QStringLiteral("text/plain;charset=utf-8")),
              QByteArray("Dlužná částka:\t\t\t1\r\n‰ Kč"));
    EXPECT_EQ(data->data(QStringLiteral("text/plain")),
              QByteArray("Dlužná částka:\t\t\t1\r\n‰ Kč"));
}

}  // namespace
