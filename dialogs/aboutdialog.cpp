#include "dialogs/aboutdialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "core/product/seller.h"
#include "core/product/version.h"
#include "platform/appicon.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/qtext.h"
#include "platform/twips.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using platform::px;
using widgets::button;
using widgets::fittedLabel;
using widgets::fitToText;
using widgets::label;

namespace {

const QString kLegalLine = QStringLiteral("Copyright © 2001. Všechna práva vyhrazena.");
const QString kLegalText = QStringLiteral(
    "Tento program je chráněn autorským zákonem. Jeho neoprávněné kopírování nebo šíření, "
    "i jen po částech, je zakázáno a bude stíháno podle zákona.");

}  // namespace

AboutDialog::AboutDialog(QWidget *owner) : QDialog(owner, widgets::fixedWindowFlags()) {
    widgets::setUpFixedWindow(*this, u"frmAboutKorvato"_s, u"O programu Korvato"_s, {3840, 3615});
    setWindowModality(Qt::ApplicationModal);
    widgets::ignoreEscape(*this);

    // The OK button comes first so that it is first in the tab order: labels take no focus.
    // It is no default button: Enter presses it only while it has the focus, as it has from
    // the start. Its place depends on the window's width, worked out below.
    QPushButton *command1 = button(this, u"Command1"_s, 0, 0, 1095, 375, u"OK"_s);
    command1->setToolTip(u"OK"_s);

    const QString company = platform::toQString(korvato::seller::kCompanyFullName);
    const QString version = platform::toQString(korvato::kVersion);
    // clang-format off
    // control                                       left   top  width height text
    QLabel *picture1 = label(this, u"Picture1"_s,      120,  120,  495,  495, {});
    QLabel *label1 = label(this, u"Label1"_s,         1080,  120, 2535,  495, u"Korvato"_s);
    fittedLabel(this, u"Label3"_s,                     120,  840, kLegalLine);
    fittedLabel(this, u"Label4"_s,                     120, 1080, company);
    QLabel *label5 = label(this, u"Label5"_s,          120, 1440, 3495,  975, kLegalText, Qt::AlignHCenter);
    QLabel *label2 = label(this, u"Label2"_s,          120, 2520, 1095,  255, u"Verze "_s + version);
    // clang-format on
    picture1->setPixmap(platform::programLogo());
    picture1->setAccessibleName(u"Ikona programu Korvato"_s);
    label1->setFont(platform::sansFont(12, true));
    label5->setWordWrap(true);
    label2->setFont(platform::sansFont(8.25, true));

    // The rule under the heading; its length is settled below.
    QFrame *line1 = widgets::horizontalLine(this, u"Line1"_s, 120, 720, 3720, 2, true);

    auto *lblUrl = new widgets::LinkLabel(platform::toQString(korvato::seller::kWebBase),
                                          platform::sellerPage(u"/"_s), this);
    lblUrl->setObjectName(u"LblURL"_s);
    lblUrl->setToolTip(u"Prohlédnout www prezentaci na síti Internet"_s);
    lblUrl->move(platform::twipsPoint(120, 2760));
    fitToText(lblUrl);
    auto *lblMailto = new widgets::LinkLabel(platform::toQString(korvato::seller::kEmail),
                                             platform::sellerMailLink(), this);
    lblMailto->setObjectName(u"LblMailto"_s);
    lblMailto->setToolTip(u"Zaslat E-mail"_s);
    fitToText(lblMailto);

    // The two links stand side by side at 9.75 points. The seller's addresses are longer than
    // the 3840-twip window was drawn for, so the e-mail link starts a gap after the web link
    // and the window grows by what that takes; the rule, the notice and OK grow and move
    // with it so the window stays balanced.
    const int mailLeft = std::max(px(1920), lblUrl->geometry().right() + 1 + px(120));
    const int width = std::max(px(3840), mailLeft + lblMailto->width() + px(120));
    const int extra = width - px(3840);
    lblMailto->move(mailLeft, px(2760));
    line1->setGeometry(px(120), px(720) - 1, px(3600) + extra, 2);
    label5->resize(label5->width() + extra, label5->height());
    command1->setGeometry(px(1320) + extra / 2, px(3120), px(1095), px(375));
    setFixedSize(width, px(3615));

    command1->setFocus();
    connect(command1, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::exec(QWidget *owner) {
    AboutDialog dialog(owner);
    widgets::centreOnScreen(dialog, owner);
    dialog.QDialog::exec();
}
