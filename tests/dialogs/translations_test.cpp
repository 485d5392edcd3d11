#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "platform/translations.h"

namespace {

// Qt's own texts the user meets: the context menu of every text field and the buttons of
// dialogs.
TEST(CzechTranslations, QtsOwnTextsAreCzech) {
    ASSERT_TRUE(
        QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm"))
        << "the package qt6-translations-l10n is missing";
    platform::installCzechTranslations(*qApp);

    QLineEdit edit(QStringLiteral("1234.50"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList shown;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) shown << action->text().remove(u'&').section(u'\t', 0, 0);
    }
    const struct {
        const char *english;
        const char *czech;
    } menuItems[] = {
        {"Undo", "Zpět"},    {"Cut", "Vyjmout"},   {"Copy", "Kopírovat"},
        {"Paste", "Vložit"}, {"Delete", "Smazat"}, {"Select All", "Vybrat vše"},
    };
    for (const auto &item : menuItems) {
        SCOPED_TRACE(item.english);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(item.czech)))
            << shown.join(", ").toStdString();
    }

    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
              QStringLiteral("Zrušit"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text().remove(u'&'),
              QStringLiteral("Zavřít"));
}

}  // namespace
