#include "ordering/wizard.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/product/seller.h"
#include "ordering/price.h"
#include "platform/fonts.h"
#include "platform/qtext.h"
#include "platform/regional.h"
#include "platform/twips.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using widgets::button;
using widgets::edit;
using widgets::label;

namespace {

const QString kWelcome =
    u"Tento průvodce Vás provede procesem vyplnění objednávky. Pokračovat můžete stisknutím "
    u"tlačítka \"Následující\", akci zrušíte stiskem tlačítka \"Zrušit\" "_s;

QPointer<Wizard> &instance() {
    static QPointer<Wizard> wizard;
    return wizard;
}

QString indexed(const char *array, int index) {
    return QString::fromLatin1(array) + u'_' + QString::number(index);
}

// The three labels every step panel carries. The caption and instruction arrays count the
// welcome page last (index 3) and the other pages from 0, as they were drawn.
QLabel *stepLabels(QFrame *panel, int panelIndex, const QString &caption,
                   const QString &instruction, int instructionHeight) {
    const int textIndex = panelIndex == 0 ? 3 : panelIndex - 1;
    const QString captionName = indexed("lblStepCaption", textIndex);
    const QString numberName = indexed("lblStepNumber", panelIndex);
    const QString instructionName = indexed("lblStepInstructions", textIndex);
    // clang-format off
    // control                               left  top  width height text
    auto *c = label(panel, captionName,       120, 120, 2295, 255, caption);
    auto *n = label(panel, numberName,       2400, 120,  975, 255, {}, Qt::AlignRight);
    auto *i = label(panel, instructionName,   120, 480, 3255, instructionHeight, instruction, Qt::AlignHCenter);
    // clang-format on
    // A screen reader meets the panel as a group named by its step.
    panel->setAccessibleName(caption);
    c->setFont(platform::sansFont(9.75, true));
    n->setFont(platform::sansFont(9.75, true));
    i->setWordWrap(true);
    return n;
}

}  // namespace

Wizard *Wizard::openWizard() {
    // A wizard on its way out (closed, not yet deleted) no longer counts as open.
    return instance() && instance()->isVisible() ? instance().data() : nullptr;
}

void Wizard::open(QWidget *owner) {
    if (Wizard *wizard = openWizard()) {
        wizard->raise();
        wizard->activateWindow();
        return;
    }
    auto *wizard = new Wizard(owner);
    instance() = wizard;
    widgets::centreOnScreen(*wizard, owner);
    wizard->show();
    wizard->activateWindow();
}

Wizard::Wizard(QWidget *owner) : QDialog(owner, widgets::fixedWindowFlags()) {
    widgets::setUpFixedWindow(*this, u"wizard"_s, u"Průvodce objednávkou"_s, {6510, 3195});
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildLayout();
    load();
}

void Wizard::buildLayout() {
    // clang-format off
    // control                                        left   top  width height text
    auto *banner = label(this, "Label1",               240,  480, 2055, 1455, platform::toQString(korvato::seller::kSoftwareHouse) + u" průvodce objednávkou"_s, Qt::AlignHCenter);
    banner->setFont(platform::sansFont(13.5, true));
    banner->setWordWrap(true);

    // The step panels as drawn, each with its border; the load sequence lays them on top of
    // each other.
    const QPoint panelAt[] = {{2520, 0}, {2520, 0}, {2640, 0}, {2640, 120}};
    for (int i = 0; i < int(m_steps.size()); ++i) {
        QFrame *panel = widgets::panel(this, indexed("frStep", i), panelAt[i].x(), panelAt[i].y(), 3495, 2295);
        panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
        m_steps[i] = panel;
    }
    const QString info = u"Informace o Vás"_s;
    const QString fill = u"Zadejte do textových políček"_s;
    m_stepNumbers[0] = stepLabels(m_steps[0], 0, u"Vítejte v průvodci"_s, kWelcome, 855);
    m_stepNumbers[1] = stepLabels(m_steps[1], 1, info, fill, 255);
    m_stepNumbers[2] = stepLabels(m_steps[2], 2, info, fill, 255);
    m_stepNumbers[3] = stepLabels(m_steps[3], 3, u"Objednávka"_s, fill, 255);

    QFrame *p1 = m_steps[1];
    // control                                 left   top  width height text
    label(p1, "Label2_0",                       120,  840,  615, 255, u"Název"_s);
    label(p1, "Label2_1",                       120, 1200,  615, 255, u"Ulice"_s);
    label(p1, "Label2_2",                       120, 1560,  615, 255, u"Obec"_s);
    label(p1, "Label2_3",                       120, 1920,  615, 255, u"PSČ"_s);
    m_buyer[0] = edit(p1, "Text1",               720,  840, 2535, 285);
    m_buyer[1] = edit(p1, "Text2",               720, 1200, 2535, 285);
    m_buyer[2] = edit(p1, "Text3",               720, 1560, 2535, 285);
    m_buyer[3] = edit(p1, "Text4",               720, 1920,  975, 285);

    QFrame *p2 = m_steps[2];
    label(p2, "Label2_4",                       120,  840,  735, 255, u"Vyřizuje"_s);
    label(p2, "Label2_5",                       120, 1200,  615, 255, u"Telefon"_s);
    label(p2, "Label2_6",                       120, 1560,  615, 255, u"IČO"_s);
    label(p2, "Label2_7",                       120, 1920,  615, 255, u"DIČ"_s);
    m_buyer[4] = edit(p2, "Text5",               720,  840, 2535, 285);
    m_buyer[5] = edit(p2, "Text6",               720, 1200, 2535, 285);
    m_buyer[6] = edit(p2, "Text7",               720, 1560, 1335, 285);
    m_buyer[7] = edit(p2, "Text8",               720, 1920, 1335, 285);

    QFrame *p3 = m_steps[3];
    label(p3, "Label2_11",                      120,  840, 1335, 255, u"Počet kusů"_s);
    label(p3, "Label2_10",                      120, 1200, 1455, 255, u"Cena za kus"_s);
    label(p3, "Label2_9",                       120, 1560, 1455, 255, u"Způsob platby"_s);
    label(p3, "Label2_8",                       120, 1920, 1335, 255, u"Cena celkem"_s);
    m_copies = edit(p3, "txtPocetKusu",  1920,  840, 1335, 285);
    m_pricePerCopy = edit(p3, "txtCenaZaKus",  1920, 1200, 1335, 285);
    m_totalPrice = edit(p3, "txtCenaCelkem", 1920, 1920, 1335, 285);
    m_cashOnDelivery = widgets::option(p3, "Option1",  1320, 1620, 1095, 195, u"Dobírka"_s);
    m_invoice = widgets::option(p3, "Option2",  2280, 1620,  975, 195, u"Faktura"_s);
    m_cashOnDelivery->setChecked(true);
    // The price fields read as output, yet the user may type over them.
    for (QLineEdit *output : {m_pricePerCopy, m_totalPrice}) {
        QPalette palette = output->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        output->setPalette(palette);
    }

    // An empty frame drawn as a rule above the buttons, the line through its middle.
    QFrame *rule = widgets::horizontalLine(this, u"Frame1"_s, 120, 2400, 6015, 2, true);
    rule->setGeometry(platform::twipsRect(120, 2400, 5895, 135));
    // control                                        left   top  width height text
    m_cancel = button(this, "cmdCancel",            240, 2640, 1095, 375, u"Zrušit"_s);
    m_previous = button(this, "cmdPrev",               1920, 2640, 1095, 375, u"< &Předchozí"_s);
    m_next = button(this, "cmdNext",               3120, 2640, 1095, 375, u"&Následující >"_s);
    m_finish = button(this, "cmdFinish",           4800, 2640, 1095, 375, u"&Hotovo"_s);
    // Enter presses the focused button, and "Následující" when the focus is in a field.
    m_next->setDefault(true);
    // clang-format on

    // A screen reader names each field by the caption beside it; the payment options by
    // their own texts, within the caption they stand under.
    // clang-format off
    //   caption        field
    const struct { const char *caption; QWidget *field; } captions[] = {
        {"Label2_0",    m_buyer[0]},
        {"Label2_1",    m_buyer[1]},
        {"Label2_2",    m_buyer[2]},
        {"Label2_3",    m_buyer[3]},
        {"Label2_4",    m_buyer[4]},
        {"Label2_5",    m_buyer[5]},
        {"Label2_6",    m_buyer[6]},
        {"Label2_7",    m_buyer[7]},
        {"Label2_11",   m_copies},
        {"Label2_10",   m_pricePerCopy},
        {"Label2_8",    m_totalPrice},
    };
    // clang-format on
    for (const auto &row : captions) {
        widgets::captionFor(findChild<QLabel *>(QString::fromLatin1(row.caption)), row.field);
    }
    const QString payment = findChild<QLabel *>(u"Label2_9"_s)->text();
    for (QRadioButton *option : {m_cashOnDelivery, m_invoice}) {
        option->setAccessibleDescription(payment);
    }

    // The buttons come first, then the fields of the page on show; on the order page the
    // fields are passed from the bottom up. Hidden and disabled controls are skipped.
    // clang-format off
    const QList<QWidget *> tabOrder = {
        m_cancel, m_next, m_previous, m_finish,
        m_buyer[0], m_buyer[1], m_buyer[2], m_buyer[3],
        m_buyer[4], m_buyer[5], m_buyer[6], m_buyer[7],
        m_totalPrice, m_pricePerCopy, m_copies, m_cashOnDelivery, m_invoice};
    // clang-format on
    for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_cancel->setFocus();

    connect(m_next, &QPushButton::clicked, this, &Wizard::stepForward);
    connect(m_previous, &QPushButton::clicked, this, &Wizard::stepBack);
    connect(m_finish, &QPushButton::clicked, this, &Wizard::finish);
    connect(m_cancel, &QPushButton::clicked, this, &Wizard::reject);
    // textChanged, not textEdited: every change of the text reprices, typed or not.
    connect(m_copies, &QLineEdit::textChanged, this, &Wizard::onCopiesChanged);
}

void Wizard::load() {
    m_currentStep = 0;
    m_lastStep = qint16(m_steps.size() - 1);
    const QRect first = m_steps[0]->geometry();
    for (int i = 0; i <= m_lastStep; ++i) {
        m_steps[i]->setFrameShape(QFrame::NoFrame);
        m_steps[i]->setGeometry(first);
    }
    for (int i = 0; i <= m_lastStep; ++i) {
        m_stepNumbers[i]->setText(u"Krok %1/%2"_s.arg(i + 1).arg(m_lastStep + 1));
    }
    for (int i = 1; i <= m_lastStep; ++i) m_steps[i]->hide();
    updateNavButtons();
}

void Wizard::updateNavButtons() {
    m_previous->setEnabled(m_currentStep > 0);
    m_next->setEnabled(m_currentStep < m_lastStep);
    m_finish->setEnabled(m_currentStep == m_lastStep);
}

void Wizard::stepForward() {
    if (m_currentStep >= m_lastStep) return;
    m_steps[m_currentStep]->hide();
    ++m_currentStep;
    m_steps[m_currentStep]->show();
    updateNavButtons();
}

void Wizard::stepBack() {
    if (m_currentStep <= 0) return;
    m_steps[m_currentStep]->hide();
    --m_currentStep;
    m_steps[m_currentStep]->show();
    updateNavButtons();
}

void Wizard::finish() { OrderForm::open(orderTexts()); }

void Wizard::onCopiesChanged(const QString &text) {
    const ordering::Prices prices =
        ordering::priceFor(text.toStdString(), platform::numberFormat());
    m_pricePerCopy->setText(QString::fromStdString(prices.perCopy));
    m_totalPrice->setText(QString::fromStdString(prices.total));
}

OrderTexts Wizard::orderTexts() const {
    OrderTexts texts;
    for (std::size_t i = 0; i < m_buyer.size(); ++i) texts.buyer[i] = m_buyer[i]->text();
    texts.pocetKusu = m_copies->text();
    texts.cenaZaKus = m_pricePerCopy->text();
    texts.cenaCelkem = m_totalPrice->text();
    texts.dobirka = m_cashOnDelivery->isChecked();
    return texts;
}
