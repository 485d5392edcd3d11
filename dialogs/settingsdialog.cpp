#include "dialogs/settingsdialog.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/messagebox.h"
#include "platform/settingsstore.h"
#include "widgets/kit.h"

using widgets::button;
using widgets::frame;
using widgets::label;

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = QStringLiteral("Nastavení ");
const QString kText1 = QStringLiteral(
    "Toto nastavení počítá rozdíl mezi jednotlivými datumy takto : Datum splatnosti je "
    "1.1.1999, Datum ke kterému počítáte penále je 2.1.1999 počet dnů prodlení = 1, tzn. že "
    "datum splatnosti se nepočítá jako první den prodlení");
const QString kText2 = QStringLiteral(
    "Toto nastavení počítá rozdíl mezi jednotlivými datumy takto : Datum splatnosti je "
    "1.1.1999, Datum ke kterému počítáte penále je 2.1.1999 počet dnů prodlení = 2, tzn. že "
    "datum splatnosti se počítá jako první den prodlení");

QPointer<SettingsDialog> &instance() {
    static QPointer<SettingsDialog> dialog;
    return dialog;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget *owner) : QDialog(owner, widgets::fixedWindowFlags()) {
    widgets::setUpFixedWindow(*this, QStringLiteral("frmNastaveni"), kTitle, {5250, 4140});
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    widgets::ignoreEscape(*this);
    constexpr auto accent = widgets::CaptionFrame::CaptionColour::Accent;

    // clang-format off
    // control                                        left   top  width height text
    QGroupBox *frame1 = frame(this, u"Frame1"_s,        120,  120, 4935, 1815, u"Nastavení č. 1"_s, accent);
    QLabel *label1 = label(frame1, u"Label1"_s,         240,  240, 4455,  855, kText1);
    QPushButton *command1 = button(frame1, u"Command1"_s, 960, 1200, 2895, 495, u"Použít nastavení č. &1"_s);
    QGroupBox *frame2 = frame(this, u"Frame2"_s,        120, 2160, 4935, 1815, u"Nastavení č. 2"_s, accent);
    QLabel *label2 = label(frame2, u"Label2"_s,         240,  240, 4455,  855, kText2);
    QPushButton *command2 = button(frame2, u"Command2"_s, 960, 1200, 2895, 495, u"Použít nastavení č. &2"_s);
    // clang-format on
    for (QLabel *text : {label1, label2}) text->setWordWrap(true);
    // Each button is explained by the text above it; a screen reader reaches only the buttons.
    command1->setAccessibleDescription(kText1);
    command2->setAccessibleDescription(kText2);

    setTabOrder(command1, command2);
    command1->setFocus();

    connect(command1, &QPushButton::clicked, this, [this] { useSetting(u"0"_s); });
    connect(command2, &QPushButton::clicked, this, [this] { useSetting(u"1"_s); });
}

void SettingsDialog::open(QWidget *owner) {
    QPointer<SettingsDialog> &dialog = instance();
    // A dialog on its way out (closed, not yet deleted) no longer counts as open: a new one
    // is made, with its beep, rather than showing the old one just before it goes.
    if (!dialog || !dialog->isVisible()) {
        dialog = new SettingsDialog(owner);
        platform::MessageBox::beep();
        widgets::centreOnScreen(*dialog, owner);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SettingsDialog::useSetting(const QString &pripocitat) {
    const QPointer<SettingsDialog> self(this);
    if (!platform::SettingsStore::setPripocitat(pripocitat)) {
        // The choice did not reach the store, so nothing changes at the next start either.
        // The dialog stays open: the user can free the store and try again, or close it.
        platform::MessageBox::beep();
        platform::MessageBox::show(this, QStringLiteral("Korvato"),
                                   {QStringLiteral("Nastavení se nepodařilo uložit."),
                                    QStringLiteral("Soubor s nastavením nelze zapsat:"),
                                    QDir::toNativeSeparators(platform::SettingsStore::filePath())},
                                   platform::MessageIcon::Warning);
        return;
    }
    platform::MessageBox::beep();
    platform::MessageBox::show(this, QStringLiteral("Korvato"),
                               {QStringLiteral("Změna v nastavení programu se projeví"),
                                QStringLiteral("až při příštím startu programu")},
                               platform::MessageIcon::Information);
    if (self) close();
}
