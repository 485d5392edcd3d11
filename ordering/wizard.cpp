#include "ordering/wizard.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "ordering/layout.h"
#include "ordering/price.h"
#include "platform/fonts.h"
#include "platform/regional.h"
#include "platform/twips.h"

using namespace Qt::StringLiterals;
using ordering::layout::button;
using ordering::layout::edit;
using ordering::layout::label;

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
    c->setFont(platform::sansFont(9.75, true));
    n->setFont(platform::sansFont(9.75, true));
    i->setWordWrap(true);
    return n;
}

}  // namespace

void Wizard::open(QWidget *owner) {
    // A wizard on its way out (closed, not yet deleted) no longer counts as open.
    if (instance() && instance()->isVisible()) {
        instance()->raise();
        instance()->activateWindow();
        return;
    }
    auto *wizard = new Wizard(owner);
    instance() = wizard;
    ordering::layout::centreOnScreen(*wizard);
    wizard->show();
    wizard->activateWindow();
}

Wizard::Wizard(QWidget *owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    ordering::layout::setUpFixedWindow(*this, "wizard", u"Průvodce objednávkou"_s, {6510, 3195});
    buildLayout();
    load();
}

void Wizard::buildLayout() {
    // clang-format off
    // control                                        left   top  width height text
    auto *banner = label(this, "Label1",               240,  480, 2055, 1455, u"Vendrel software průvodce objednávkou"_s, Qt::AlignHCenter);
    banner->setFont(platform::sansFont(13.5, true));
    banner->setWordWrap(true);

    // The step panels as drawn, each with its border; the load sequence lays them on top of
    // each other.
    const QPoint panelAt[] = {{2520, 0}, {2520, 0}, {2640, 0}, {2640, 120}};
    for (int i = 0; i < int(m_frStep.size()); ++i) {
        auto *panel = new QFrame(this);
        panel->setObjectName(indexed("frStep", i));
        panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
        panel->setGeometry(platform::twipsRect(panelAt[i].x(), panelAt[i].y(), 3495, 2295));
        m_frStep[i] = panel;
    }
    const QString info = u"Informace o Vás"_s;
    const QString fill = u"Zadejte do textových políček"_s;
    m_lblStepNumber[0] = stepLabels(m_frStep[0], 0, u"Vítejte v průvodci"_s, kWelcome, 855);
    m_lblStepNumber[1] = stepLabels(m_frStep[1], 1, info, fill, 255);
    m_lblStepNumber[2] = stepLabels(m_frStep[2], 2, info, fill, 255);
    m_lblStepNumber[3] = stepLabels(m_frStep[3], 3, u"Objednávka"_s, fill, 255);

    QFrame *p1 = m_frStep[1];
    // control                                 left   top  width height text
    label(p1, "Label2_0",                       120,  840,  615, 255, u"Název"_s);
    label(p1, "Label2_1",                       120, 1200,  615, 255, u"Ulice"_s);
    label(p1, "Label2_2",                       120, 1560,  615, 255, u"Obec"_s);
    label(p1, "Label2_3",                       120, 1920,  615, 255, u"PSČ"_s);
    m_text[0] = edit(p1, "Text1",               720,  840, 2535, 285);
    m_text[1] = edit(p1, "Text2",               720, 1200, 2535, 285);
    m_text[2] = edit(p1, "Text3",               720, 1560, 2535, 285);
    m_text[3] = edit(p1, "Text4",               720, 1920,  975, 285);

    QFrame *p2 = m_frStep[2];
    label(p2, "Label2_4",                       120,  840,  735, 255, u"Vyřizuje"_s);
    label(p2, "Label2_5",                       120, 1200,  615, 255, u"Telefon"_s);
    label(p2, "Label2_6",                       120, 1560,  615, 255, u"IČO"_s);
    label(p2, "Label2_7",                       120, 1920,  615, 255, u"DIČ"_s);
    m_text[4] = edit(p2, "Text5",               720,  840, 2535, 285);
    m_text[5] = edit(p2, "Text6",               720, 1200, 2535, 285);
    m_text[6] = edit(p2, "Text7",               720, 1560, 1335, 285);
    m_text[7] = edit(p2, "Text8",               720, 1920, 1335, 285);

    QFrame *p3 = m_frStep[3];
    label(p3, "Label2_11",                      120,  840, 1335, 255, u"Počet kusů"_s);
    label(p3, "Label2_10",                      120, 1200, 1455, 255, u"Cena za kus"_s);
    label(p3, "Label2_9",                       120, 1560, 1455, 255, u"Způsob platby"_s);
    label(p3, "Label2_8",                       120, 1920, 1335, 255, u"Cena celkem"_s);
    m_txtPocetKusu = edit(p3, "txtPocetKusu",  1920,  840, 1335, 285);
    m_txtCenaZaKus = edit(p3, "txtCenaZaKus",  1920, 1200, 1335, 285);
    m_txtCenaCelkem = edit(p3, "txtCenaCelkem", 1920, 1920, 1335, 285);
    m_option1 = new QRadioButton(u"Dobírka"_s, p3);
    m_option1->setObjectName(u"Option1"_s);
    m_option1->setGeometry(platform::twipsRect(1320, 1620, 1095, 195));
    m_option2 = new QRadioButton(u"Faktura"_s, p3);
    m_option2->setObjectName(u"Option2"_s);
    m_option2->setGeometry(platform::twipsRect(2280, 1620, 975, 195));
    m_option1->setChecked(true);
    // The price fields read as output, yet the user may type over them.
    for (QLineEdit *output : {m_txtCenaZaKus, m_txtCenaCelkem}) {
        QPalette palette = output->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        output->setPalette(palette);
    }

    auto *rule = new QFrame(this);
    rule->setObjectName(u"Frame1"_s);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(platform::twipsRect(120, 2400, 5895, 135));
    // control                                        left   top  width height text
    m_cmdCancel = button(this, "cmdCancel",            240, 2640, 1095, 375, u"Zrušit"_s);
    m_cmdPrev = button(this, "cmdPrev",               1920, 2640, 1095, 375, u"< &Předchozí"_s);
    m_cmdNext = button(this, "cmdNext",               3120, 2640, 1095, 375, u"&Následující >"_s);
    m_cmdFinish = button(this, "cmdFinish",           4800, 2640, 1095, 375, u"&Hotovo"_s);
    // Enter presses the focused button, and "Následující" when the focus is in a field.
    m_cmdNext->setDefault(true);
    // clang-format on

    // The buttons come first, then the fields of the page on show; on the order page the
    // fields are passed from the bottom up. Hidden and disabled controls are skipped.
    // clang-format off
    const QList<QWidget *> tabOrder = {
        m_cmdCancel, m_cmdNext, m_cmdPrev, m_cmdFinish,
        m_text[0], m_text[1], m_text[2], m_text[3],
        m_text[4], m_text[5], m_text[6], m_text[7],
        m_txtCenaCelkem, m_txtCenaZaKus, m_txtPocetKusu, m_option1, m_option2};
    // clang-format on
    for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_cmdCancel->setFocus();

    connect(m_cmdNext, &QPushButton::clicked, this, &Wizard::stepForward);
    connect(m_cmdPrev, &QPushButton::clicked, this, &Wizard::stepBack);
    connect(m_cmdFinish, &QPushButton::clicked, this, &Wizard::finish);
    connect(m_cmdCancel, &QPushButton::clicked, this, &Wizard::reject);
    // textChanged, not textEdited: every change of the text reprices, typed or not.
    connect(m_txtPocetKusu, &QLineEdit::textChanged, this, &Wizard::onPocetKusuChanged);
}

void Wizard::load() {
    m_CurrentStep = 0;
    m_LastStep = qint16(m_frStep.size() - 1);
    const QRect first = m_frStep[0]->geometry();
    for (int i = 0; i <= m_LastStep; ++i) {
        m_frStep[i]->setFrameShape(QFrame::NoFrame);
        m_frStep[i]->setGeometry(first);
    }
    for (int i = 0; i <= m_LastStep; ++i) {
        m_lblStepNumber[i]->setText(u"Krok %1/%2"_s.arg(i + 1).arg(m_LastStep + 1));
    }
    for (int i = 1; i <= m_LastStep; ++i) m_frStep[i]->hide();
    UpdateNavButtons();
}

void Wizard::UpdateNavButtons() {
    m_cmdPrev->setEnabled(m_CurrentStep > 0);
    m_cmdNext->setEnabled(m_CurrentStep < m_LastStep);
    m_cmdFinish->setEnabled(m_CurrentStep == m_LastStep);
}

void Wizard::stepForward() {
    if (m_CurrentStep >= m_LastStep) return;
    m_frStep[m_CurrentStep]->hide();
    ++m_CurrentStep;
    m_frStep[m_CurrentStep]->show();
    UpdateNavButtons();
}

void Wizard::stepBack() {
    if (m_CurrentStep <= 0) return;
    m_frStep[m_CurrentStep]->hide();
    --m_CurrentStep;
    m_frStep[m_CurrentStep]->show();
    UpdateNavButtons();
}

void Wizard::finish() {
    OrderForm::open(orderTexts(), this);
}

void Wizard::onPocetKusuChanged(const QString &text) {
    const ordering::Prices prices =
        ordering::priceFor(text.toStdString(), platform::numberFormat());
    m_txtCenaZaKus->setText(QString::fromStdString(prices.perCopy));
    m_txtCenaCelkem->setText(QString::fromStdString(prices.total));
}

OrderTexts Wizard::orderTexts() const {
    OrderTexts texts;
    for (std::size_t i = 0; i < m_text.size(); ++i) texts.buyer[i] = m_text[i]->text();
    texts.pocetKusu = m_txtPocetKusu->text();
    texts.cenaZaKus = m_txtCenaZaKus->text();
    texts.cenaCelkem = m_txtCenaCelkem->text();
    texts.dobirka = m_option1->isChecked();
    return texts;
}
