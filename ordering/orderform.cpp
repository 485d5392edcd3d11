#include "ordering/orderform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include "core/seller.h"
#include "ordering/layout.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/regional.h"
#include "platform/twips.h"
#include "platform/qtext.h"

using namespace Qt::StringLiterals;
using ordering::layout::button;
using ordering::layout::edit;
using ordering::layout::label;

namespace {

const QString kJobName = u"Objednávka programu Korvato"_s;
const QString kPrintFailed = u"Objednávka nemůže být vytištěna, zvolte jiný způsob."_s;

QPointer<OrderForm> &instance() {
    static QPointer<OrderForm> form;
    return form;
}

// The frames of the layout carry their caption on the top border line, with the first row of
// fields well below it; Fusion would put the caption above the border, onto the fields.
QStyle *captionOnBorderStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(u"Windows"_s);
        if (style) style->setParent(QCoreApplication::instance());
    }
    return style;
}

QGroupBox *frame(QWidget *parent, const QString &name, int left, int top, int width, int height,
                 const QString &caption) {
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(platform::twipsRect(left, top, width, height));
    box->setFont(platform::sansFont(8.25, true));
    if (QStyle *style = captionOnBorderStyle()) box->setStyle(style);
    return box;
}

}  // namespace

void OrderForm::open(const OrderTexts &texts, QWidget *wizard) {
    if (instance()) {
        instance()->raise();
        instance()->activateWindow();
        return;
    }
    auto *form = new OrderForm(texts, wizard);
    instance() = form;
    ordering::layout::centreOnScreen(*form);
    form->show();
    form->activateWindow();
}

OrderForm::OrderForm(const OrderTexts &texts, QWidget *wizard)
    : QWidget(nullptr), m_wizard(wizard) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ordering::layout::setUpFixedWindow(*this, "Objednavka", u"Objednávka programu"_s, {7350, 7815});
    buildLayout();
    load(texts);
}

void OrderForm::buildLayout() {
    // clang-format off
    // control                                           left   top  width height text
    auto *title = label(this, "Label1",                   360,  240, 4575, 255, u"Objednávka programu Korvato"_s);
    m_command2 = button(this, "Command2",                3840,  120, 1215, 495, u"Storno"_s);
    m_command1 = button(this, "Command1",                5160,  120, 1935, 495, u"Tisk objednávky"_s);
    title->setFont(platform::sansFont(8.25, true));
    for (QPushButton *b : {m_command1, m_command2}) {
        b->setFont(platform::sansFont(9.75, true));
        // Neither is the default button: Enter presses a button only while it has the focus.
        b->setAutoDefault(true);
    }

    // frame                                                 left   top  width height caption
    QGroupBox *f1 = m_frames[0] = frame(this, "Frame1",      240,  720, 3375, 1695, u"Odběratel"_s);
    QGroupBox *f2 = m_frames[1] = frame(this, "Frame2",     3720,  720, 3375, 1695, u"Odběratel"_s);
    QGroupBox *f4 = m_frames[3] = frame(this, "Frame4",      240, 2520, 6855, 1815, u"Dodavatel"_s);
    QGroupBox *f3 = m_frames[2] = frame(this, "Frame3",      240, 4440, 6855, 3135, u"Objednávka programu Korvato"_s);

    // The buyer's address and contact data.
    // control                                    left   top  width height text
    label(f1, "Label2_0",                          120,  240,  615, 255, u"Název"_s);
    label(f1, "Label2_1",                          120,  600,  615, 255, u"Ulice"_s);
    label(f1, "Label2_2",                          120,  960,  615, 255, u"Obec"_s);
    label(f1, "Label2_3",                          120, 1320,  615, 255, u"PSČ"_s);
    m_text[0] = edit(f1, "Text1",                  720,  240, 2535, 285);
    m_text[1] = edit(f1, "Text2",                  720,  600, 2535, 285);
    m_text[2] = edit(f1, "Text3",                  720,  960, 2535, 285);
    m_text[3] = edit(f1, "Text4",                  720, 1320,  975, 285);
    label(f2, "Label2_4",                          120,  240,  735, 255, u"Vyřizuje"_s);
    label(f2, "Label2_5",                          120,  600,  615, 255, u"Telefon"_s);
    label(f2, "Label2_6",                          120,  960,  615, 255, u"IČO"_s);
    label(f2, "Label2_7",                          120, 1320,  615, 255, u"DIČ"_s);
    m_text[4] = edit(f2, "Text5",                  720,  240, 2535, 285);
    m_text[5] = edit(f2, "Text6",                  720,  600, 2535, 285);
    m_text[6] = edit(f2, "Text7",                  720,  960, 1335, 285);
    m_text[7] = edit(f2, "Text8",                  720, 1320, 1335, 285);

    // The seller, in two columns.
    label(f4, "Label2_15",                         120,  240,  615, 255, u"Název"_s);
    label(f4, "Label2_14",                         120,  600,  615, 255, u"Ulice"_s);
    label(f4, "Label2_13",                         120,  960,  615, 255, u"Obec"_s);
    label(f4, "Label2_12",                         120, 1320,  615, 255, u"PSČ"_s);
    m_text[12] = edit(f4, "Text13",                720,  240, 2535, 285);
    m_text[11] = edit(f4, "Text12",                720,  600, 2535, 285);
    m_text[10] = edit(f4, "Text11",                720,  960, 2535, 285);
    m_text[9] = edit(f4, "Text10",                 720, 1320,  975, 285);
    label(f4, "Label2_19",                        3600,  240,  735, 255, u"Vyřizuje"_s);
    label(f4, "Label2_18",                        3600,  600,  615, 255, u"Telefon"_s);
    label(f4, "Label2_17",                        3600,  960,  615, 255, u"IČO"_s);
    label(f4, "Label2_16",                        3600, 1320,  615, 255, u"DIČ"_s);
    m_text[16] = edit(f4, "Text17",               4200,  240, 2535, 285);
    m_text[15] = edit(f4, "Text16",               4200,  600, 2535, 285);
    m_text[14] = edit(f4, "Text15",               4200,  960, 1335, 285);
    m_text[13] = edit(f4, "Text14",               4200, 1320, 1335, 285);

    // The order.
    label(f3, "Label2_11",                         120,  360, 1335, 255, u"Počet kusů"_s);
    label(f3, "Label2_10",                         120,  720, 1455, 255, u"Cena za kus"_s);
    label(f3, "Label2_9",                          120, 1080, 1455, 255, u"Způsob platby"_s);
    label(f3, "Label2_8",                          120, 1440, 1335, 255, u"Cena celkem"_s);
    label(f3, "Label6",                            120, 1800, 1455, 255, u"Poštovné + média"_s);
    m_txtPocetKusu = edit(f3, "txtPocetKusu",     1920,  360, 1335, 285);
    m_txtCenaZaKus = edit(f3, "txtCenaZaKus",     1920,  720, 1335, 285);
    m_text[8] = edit(f3, "Text9",                 1920, 1080, 1335, 285);
    m_txtCenaCelkem = edit(f3, "txtCenaCelkem",   1920, 1440, 1335, 285);
    m_text[17] = edit(f3, "Text18",               1920, 1800, 1335, 285);
    label(f3, "Label4",                           1920, 2400,  615, 255, u"Dne: "_s);
    m_label5 = label(f3, "Label5",                2760, 2400, 1575, 255, {});
    auto *line = new QFrame(f3);
    line->setObjectName(u"Line1"_s);
    line->setGeometry(platform::px(1920), platform::px(2760), platform::px(6720 - 1920), 2);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::WindowText);
    auto *stamp = label(f3, "Label3",             5160, 2880,    0,   0, u"Razítko a podpis"_s);
    stamp->adjustSize();
    // clang-format on

    // The frames' bold captions stop at the frames: what they hold uses the window font.
    for (QGroupBox *box : m_frames) {
        for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            child->setFont(font());
        }
    }

    m_text[17]->setText(u"+109,00 Kč"_s);
    m_text[12]->setText(platform::toQString(korvato::seller::kCompanyName));
    m_text[11]->setText(platform::toQString(korvato::seller::kStreet));
    m_text[10]->setText(platform::toQString(korvato::seller::kTown));
    m_text[9]->setText(platform::toQString(korvato::seller::kPostcode));
    m_text[16]->setText(platform::toQString(korvato::seller::kContactPerson));
    m_text[15]->setText(platform::toQString(korvato::seller::kSupplierTelephone));
    m_text[14]->setText(platform::toQString(korvato::seller::kIco));
    m_text[13]->setText(platform::toQString(korvato::seller::kDic));

    // Each column of the buyer's and the seller's frames is passed from the bottom up.
    // clang-format off
    const QList<QWidget *> tabOrder = {
        m_text[3], m_text[2], m_text[1], m_text[0], m_text[7], m_text[6], m_text[5], m_text[4],
        m_txtPocetKusu, m_text[8], m_text[9], m_text[10], m_text[11], m_text[12], m_text[13],
        m_text[14], m_text[15], m_text[16], m_txtCenaZaKus, m_txtCenaCelkem, m_command1,
        m_command2, m_text[17]};
    // clang-format on
    for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_text[3]->setFocus();

    connect(m_command1, &QPushButton::clicked, this, &OrderForm::tisk);
    connect(m_command2, &QPushButton::clicked, this, &OrderForm::close);
}

void OrderForm::load(const OrderTexts &texts) {
    m_label5->setText(platform::formatShortDate(platform::Clock::today()));
    for (std::size_t i = 0; i < texts.buyer.size(); ++i) m_text[i]->setText(texts.buyer[i]);
    m_txtPocetKusu->setText(texts.pocetKusu);
    m_txtCenaZaKus->setText(texts.cenaZaKus);
    m_txtCenaCelkem->setText(texts.cenaCelkem);
    m_text[8]->setText(texts.dobirka ? u"Dobírka"_s : u"Faktura"_s);
}

void OrderForm::tisk() {
    // The form leaves the screen before it changes its look for the paper. Its image is
    // taken of the client area alone, so the border needs no change.
    hide();
    QCoreApplication::processEvents();
    m_command1->hide();
    m_command2->hide();
    paintOnWindowBackground();
    QCoreApplication::processEvents();

    // From here on a failure is told and the sequence goes on: both windows close either way.
    if (!platform::defaultPrinter().printWidget(*this, kJobName)) {
        // The form is hidden by now, so the message stands on its own.
        platform::MessageBox::show(nullptr, u"Korvato"_s, {kPrintFailed});
    }
    close();
    if (m_wizard) m_wizard->close();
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
