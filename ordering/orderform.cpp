#include "ordering/orderform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/product/seller.h"
#include "ordering/wizard.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/qtext.h"
#include "platform/regional.h"
#include "platform/twips.h"
#include "widgets/kit.h"

using namespace Qt::StringLiterals;
using widgets::button;
using widgets::edit;
using widgets::label;

namespace {

const QString kJobName = u"Objednávka programu Korvato"_s;
const QString kPrintFailed = u"Objednávka nemůže být vytištěna, zvolte jiný způsob."_s;

QPointer<OrderForm> &instance() {
    static QPointer<OrderForm> form;
    return form;
}

}  // namespace

void OrderForm::open(const OrderTexts &texts) {
    if (instance()) {
        instance()->raise();
        instance()->activateWindow();
        return;
    }
    auto *form = new OrderForm(texts);
    instance() = form;
    widgets::centreOnScreen(*form);
    form->show();
    form->activateWindow();
}

OrderForm::OrderForm(const OrderTexts &texts) : QWidget(nullptr) {
    setWindowFlags(widgets::fixedWindowFlags(Qt::Window));
    widgets::setUpFixedWindow(*this, u"Objednavka"_s, u"Objednávka programu"_s, {7350, 7815});
    setAttribute(Qt::WA_DeleteOnClose);
    buildLayout();
    load(texts);
}

void OrderForm::buildLayout() {
    // clang-format off
    // control                                           left   top  width height text
    auto *title = label(this, "Label1",                   360,  240, 4575, 255, u"Objednávka programu Korvato"_s);
    m_cancel = button(this, "Command2",                3840,  120, 1215, 495, u"Storno"_s);
    m_print = button(this, "Command1",                5160,  120, 1935, 495, u"Tisk objednávky"_s);
    title->setFont(platform::sansFont(8.25, true));
    // Neither is the default button: Enter presses a button only while it has the focus.
    for (QPushButton *b : {m_print, m_cancel}) b->setFont(platform::sansFont(9.75, true));

    // frame                                                 left   top  width height caption
    QGroupBox *f1 = m_frames[0] = widgets::frame(this, "Frame1",      240,  720, 3375, 1695, u"Odběratel"_s);
    QGroupBox *f2 = m_frames[1] = widgets::frame(this, "Frame2",     3720,  720, 3375, 1695, u"Odběratel"_s);
    QGroupBox *f4 = m_frames[3] = widgets::frame(this, "Frame4",      240, 2520, 6855, 1815, u"Dodavatel"_s);
    QGroupBox *f3 = m_frames[2] = widgets::frame(this, "Frame3",      240, 4440, 6855, 3135, u"Objednávka programu Korvato"_s);

    // The buyer's address and contact data.
    // control                                    left   top  width height text
    label(f1, "Label2_0",                          120,  240,  615, 255, u"Název"_s);
    label(f1, "Label2_1",                          120,  600,  615, 255, u"Ulice"_s);
    label(f1, "Label2_2",                          120,  960,  615, 255, u"Obec"_s);
    label(f1, "Label2_3",                          120, 1320,  615, 255, u"PSČ"_s);
    m_fields[0] = edit(f1, "Text1",                  720,  240, 2535, 285);
    m_fields[1] = edit(f1, "Text2",                  720,  600, 2535, 285);
    m_fields[2] = edit(f1, "Text3",                  720,  960, 2535, 285);
    m_fields[3] = edit(f1, "Text4",                  720, 1320,  975, 285);
    label(f2, "Label2_4",                          120,  240,  735, 255, u"Vyřizuje"_s);
    label(f2, "Label2_5",                          120,  600,  615, 255, u"Telefon"_s);
    label(f2, "Label2_6",                          120,  960,  615, 255, u"IČO"_s);
    label(f2, "Label2_7",                          120, 1320,  615, 255, u"DIČ"_s);
    m_fields[4] = edit(f2, "Text5",                  720,  240, 2535, 285);
    m_fields[5] = edit(f2, "Text6",                  720,  600, 2535, 285);
    m_fields[6] = edit(f2, "Text7",                  720,  960, 1335, 285);
    m_fields[7] = edit(f2, "Text8",                  720, 1320, 1335, 285);

    // The seller, in two columns.
    label(f4, "Label2_15",                         120,  240,  615, 255, u"Název"_s);
    label(f4, "Label2_14",                         120,  600,  615, 255, u"Ulice"_s);
    label(f4, "Label2_13",                         120,  960,  615, 255, u"Obec"_s);
    label(f4, "Label2_12",                         120, 1320,  615, 255, u"PSČ"_s);
    m_fields[12] = edit(f4, "Text13",                720,  240, 2535, 285);
    m_fields[11] = edit(f4, "Text12",                720,  600, 2535, 285);
    m_fields[10] = edit(f4, "Text11",                720,  960, 2535, 285);
    m_fields[9] = edit(f4, "Text10",                 720, 1320,  975, 285);
    label(f4, "Label2_19",                        3600,  240,  735, 255, u"Vyřizuje"_s);
    label(f4, "Label2_18",                        3600,  600,  615, 255, u"Telefon"_s);
    label(f4, "Label2_17",                        3600,  960,  615, 255, u"IČO"_s);
    label(f4, "Label2_16",                        3600, 1320,  615, 255, u"DIČ"_s);
    m_fields[16] = edit(f4, "Text17",               4200,  240, 2535, 285);
    m_fields[15] = edit(f4, "Text16",               4200,  600, 2535, 285);
    m_fields[14] = edit(f4, "Text15",               4200,  960, 1335, 285);
    m_fields[13] = edit(f4, "Text14",               4200, 1320, 1335, 285);

    // The order.
    label(f3, "Label2_11",                         120,  360, 1335, 255, u"Počet kusů"_s);
    label(f3, "Label2_10",                         120,  720, 1455, 255, u"Cena za kus"_s);
    label(f3, "Label2_9",                          120, 1080, 1455, 255, u"Způsob platby"_s);
    label(f3, "Label2_8",                          120, 1440, 1335, 255, u"Cena celkem"_s);
    label(f3, "Label6",                            120, 1800, 1455, 255, u"Poštovné + média"_s);
    m_copies = edit(f3, "txtPocetKusu",     1920,  360, 1335, 285);
    m_pricePerCopy = edit(f3, "txtCenaZaKus",     1920,  720, 1335, 285);
    m_fields[8] = edit(f3, "Text9",                 1920, 1080, 1335, 285);
    m_totalPrice = edit(f3, "txtCenaCelkem",   1920, 1440, 1335, 285);
    m_fields[17] = edit(f3, "Text18",               1920, 1800, 1335, 285);
    label(f3, "Label4",                           1920, 2400,  615, 255, u"Dne: "_s);
    m_date = label(f3, "Label5",                2760, 2400, 1575, 255, {});
    widgets::horizontalLine(f3, "Line1",          1920, 2760, 6720, 2);
    auto *stamp = label(f3, "Label3",             5160, 2880,    0,   0, u"Razítko a podpis"_s);
    stamp->adjustSize();
    // clang-format on

    m_fields[17]->setText(u"+109,00 Kč"_s);
    m_fields[12]->setText(platform::toQString(korvato::seller::kCompanyName));
    m_fields[11]->setText(platform::toQString(korvato::seller::kStreet));
    m_fields[10]->setText(platform::toQString(korvato::seller::kTown));
    m_fields[9]->setText(platform::toQString(korvato::seller::kPostcode));
    m_fields[16]->setText(platform::toQString(korvato::seller::kContactPerson));
    m_fields[15]->setText(platform::toQString(korvato::seller::kSupplierTelephone));
    m_fields[14]->setText(platform::toQString(korvato::seller::kIco));
    m_fields[13]->setText(platform::toQString(korvato::seller::kDic));

    // A screen reader names each field by the caption beside it; the frame it stands in tells
    // the buyer's from the seller's.
    // clang-format off
    //   caption        field
    const struct { const char *caption; QWidget *field; } captions[] = {
        {"Label2_0",    m_fields[0]},
        {"Label2_1",    m_fields[1]},
        {"Label2_2",    m_fields[2]},
        {"Label2_3",    m_fields[3]},
        {"Label2_4",    m_fields[4]},
        {"Label2_5",    m_fields[5]},
        {"Label2_6",    m_fields[6]},
        {"Label2_7",    m_fields[7]},
        {"Label2_15",   m_fields[12]},
        {"Label2_14",   m_fields[11]},
        {"Label2_13",   m_fields[10]},
        {"Label2_12",   m_fields[9]},
        {"Label2_19",   m_fields[16]},
        {"Label2_18",   m_fields[15]},
        {"Label2_17",   m_fields[14]},
        {"Label2_16",   m_fields[13]},
        {"Label2_11",   m_copies},
        {"Label2_10",   m_pricePerCopy},
        {"Label2_9",    m_fields[8]},
        {"Label2_8",    m_totalPrice},
        {"Label6",      m_fields[17]},
    };
    // clang-format on
    for (const auto &row : captions) {
        widgets::captionFor(findChild<QLabel *>(QString::fromLatin1(row.caption)), row.field);
    }

    // Each column of the buyer's and the seller's frames is passed from the bottom up.
    // clang-format off
    const QList<QWidget *> tabOrder = {
        m_fields[3], m_fields[2], m_fields[1], m_fields[0], m_fields[7], m_fields[6], m_fields[5], m_fields[4],
        m_copies, m_fields[8], m_fields[9], m_fields[10], m_fields[11], m_fields[12], m_fields[13],
        m_fields[14], m_fields[15], m_fields[16], m_pricePerCopy, m_totalPrice, m_print,
        m_cancel, m_fields[17]};
    // clang-format on
    for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_fields[3]->setFocus();

    connect(m_print, &QPushButton::clicked, this, &OrderForm::tisk);
    connect(m_cancel, &QPushButton::clicked, this, &OrderForm::close);
}

void OrderForm::load(const OrderTexts &texts) {
    m_date->setText(platform::formatShortDate(platform::Clock::today()));
    for (std::size_t i = 0; i < texts.buyer.size(); ++i) m_fields[i]->setText(texts.buyer[i]);
    m_copies->setText(texts.pocetKusu);
    m_pricePerCopy->setText(texts.cenaZaKus);
    m_totalPrice->setText(texts.cenaCelkem);
    m_fields[8]->setText(texts.dobirka ? u"Dobírka"_s : u"Faktura"_s);
}

void OrderForm::tisk() {
    // The form leaves the screen before it changes its look for the paper. Its image is
    // taken of the client area alone, so the border needs no change.
    hide();
    QCoreApplication::processEvents();
    m_print->hide();
    m_cancel->hide();
    paintOnWindowBackground();
    QCoreApplication::processEvents();

    // From here on a failure is told and the sequence goes on: both windows close either way.
    if (!platform::defaultPrinter().printWidget(*this, kJobName)) {
        // The form is hidden by now, so the message stands on its own.
        platform::MessageBox::show(nullptr, u"Korvato"_s, {kPrintFailed});
    }
    close();
    // The wizard open now, which need not be the one that opened this form: that one may
    // have been closed, and a new one opened whose "Hotovo" only brought this form forward.
    if (Wizard *wizard = Wizard::openWizard()) wizard->close();
}

void OrderForm::paintOnWindowBackground() {
    // The colour of text-box backgrounds, normally white: the paper's colour.
    const QColor paper = palette().color(QPalette::Base);
    QList<QWidget *> surfaces = {this};
    for (QGroupBox *box : m_frames) surfaces.append(box);
    for (QWidget *surface : surfaces) {
        QPalette palette = surface->palette();
        palette.setColor(QPalette::Window, paper);
        surface->setPalette(palette);
        surface->setAutoFillBackground(true);
    }
}

void OrderForm::closeEvent(QCloseEvent *event) {
    // A closed form is gone for "Hotovo" at once, even before it is deleted.
    if (instance() == this) instance() = nullptr;
    QWidget::closeEvent(event);
}
