#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "core/product/seller.h"
#include "dialogs/aboutdialog.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/twips.h"
#include "tests/support/guitest.h"

namespace {

// Stands in for the browser and the mail program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Runs AboutDialog::exec and, once the modal window is up, hands it to `drive`. Returns
// whether the window had closed by the time `drive` returned; it is closed afterwards in any
// case, so that exec returns.
bool driveAbout(const std::function<void(QDialog *)> &drive) {
    korvato::test::setModalWindowsAllowed(true);
    bool closedByDrive = false;
    bool driven = false;
    QTimer::singleShot(0, [&] {
        const bool up = korvato::test::waitUntil([] {
            QWidget *modal = QApplication::activeModalWidget();
            return modal && modal->objectName() == QLatin1String("frmAboutKorvato");
        });
        if (!up) {
            ADD_FAILURE() << "the About window did not open modally";
            return;
        }
        QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        drive(dialog);
        driven = true;
        closedByDrive = !dialog || !dialog->isVisible();
        if (dialog && dialog->isVisible()) dialog->reject();
    });
    QWidget owner;
    AboutDialog::exec(&owner);
    korvato::test::setModalWindowsAllowed(false);
    EXPECT_TRUE(driven);
    return closedByDrive;
}

TEST(AboutDialog, ShowsItsTextsAndLinks) {
    driveAbout([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("O programu Korvato"));
        EXPECT_FALSE(dialog->windowIcon().isNull());
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_GE(dialog->width(), platform::px(3840));
        EXPECT_EQ(dialog->height(), platform::px(3615));
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);

        const struct {
            const char *name;
            const char *text;
            qreal points;
            bool bold;
            const char *toolTip;
            // clang-format off
        } labels[] = {
            {"Label1", "Korvato", 12, true, ""},
            {"Label3", "Copyright © 2001. Všechna práva vyhrazena.", 8.25, false, ""},
            {"Label4", "Vendrel veřejná obchodní společnost", 8.25, false, ""},
            {"Label5", "Tento program je chráněn autorským zákonem. Jeho neoprávněné kopírování nebo šíření, i jen po částech, je zakázáno a bude stíháno podle zákona.", 8.25, false, ""},
            {"Label2", "Verze 2.0.3", 8.25, true, ""},
            {"LblURL", "https://www.korvato.example", 9.75, false, "Prohlédnout www prezentaci na síti Internet"},
            {"LblMailto", "prodej@korvato.example", 9.75, false, "Zaslat E-mail"},
        };
        // clang-format on
        for (const auto &l : labels) {
            SCOPED_TRACE(l.name);
            auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(l.name));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
            EXPECT_EQ(label->font().pointSizeF(), l.points);
            EXPECT_EQ(label->font().bold(), l.bold);
            EXPECT_EQ(label->toolTip(), QString::fromUtf8(l.toolTip));
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
            // Nothing cut off: the text fits its label, the label fits the window.
            EXPECT_TRUE(dialog->rect().contains(label->geometry()));
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, label->width(), 10000),
                                                   Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.width(), label->width());
            EXPECT_LE(needed.height(), label->height());
        }

        auto *web = dialog->findChild<QLabel *>("LblURL");
        auto *mail = dialog->findChild<QLabel *>("LblMailto");
        ASSERT_TRUE(web && mail);
        for (QLabel *link : {web, mail}) {
            SCOPED_TRACE(link->objectName().toStdString());
            EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_FALSE(link->font().underline());
            EXPECT_FALSE(link->font().italic());
        }
        // Side by side on one line, the web address on the left, not touching.
        EXPECT_EQ(web->y(), mail->y());
        EXPECT_LT(web->geometry().right(), mail->geometry().left());

        auto *ok = dialog->findChild<QPushButton *>("Command1");
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(ok->toolTip(), QStringLiteral("OK"));
        EXPECT_EQ(dialog->focusWidget(), ok);
        EXPECT_TRUE(dialog->rect().contains(ok->geometry()));

        auto *picture = dialog->findChild<QLabel *>("Picture1");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
    });
}

TEST(AboutDialog, OnlyOkAndTheCloseBoxCloseIt) {
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &browser, "open");
    const QString webPage = platform::toQString(korvato::seller::kWebBase) + u'/';
    const QString mailLink =
        QStringLiteral("mailto:") + platform::toQString(korvato::seller::kEmail);

    auto click = [](const char *name) {
        return [name](QDialog *d) {
            QTest::mouseClick(d->findChild<QWidget *>(QString::fromLatin1(name)), Qt::LeftButton);
        };
    };
    auto key = [](Qt::Key k) { return [k](QDialog *d) { QTest::keyClick(d->focusWidget(), k); }; };
    const struct {
        const char *name;
        std::function<void(QDialog *)> act;
        bool closes;
        QString opened;  // the link handed to the desktop, if any
        // clang-format off
    } rows[] = {
        {"ok_button", click("Command1"), true, {}},
        {"enter_on_ok", key(Qt::Key_Return), true, {}},
        {"space_on_ok", key(Qt::Key_Space), true, {}},
        {"close_box", [](QDialog *d) { d->close(); }, true, {}},
        {"escape", key(Qt::Key_Escape), false, {}},
        {"web_link", click("LblURL"), false, webPage},
        {"mail_link", click("LblMailto"), false, mailLink},
        {"click_on_the_notice", click("Label5"), false, {}},
    };
    // clang-format on
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        browser.urls.clear();
        platform::MessageBox::clearRecord();
        EXPECT_EQ(driveAbout(row.act), row.closes);
        const QList<QUrl> expected =
            row.opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(row.opened)};
        EXPECT_EQ(browser.urls, expected);
        EXPECT_TRUE(platform::MessageBox::shownMessages().isEmpty());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

}  // namespace

#include "aboutdialog_test.moc"
