#include "dialogs/settingsdialog.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/appicon.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/settingsstore.h"
#include "platform/twips.h"

using platform::twipsRect;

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

// A frame whose caption sits on its top edge, so that the controls placed inside it by the
// layout (the first at 240 twips from the frame's top) stand clear of both. Styles that put
// the caption above the edge move the edge down onto the first control.
class CaptionFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // An etched edge, drawn here because styles place their group-box edge themselves.
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1,
                       0);
        const QRect caption(platform::px(120), 0, metrics.horizontalAdvance(title()) + 4,
                            metrics.height());
        painter.fillRect(caption, palette().window());
        style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                              QPalette::WindowText);
    }
};

// The frame captions are bold and in the highlight colour; the controls inside keep the
// window's font and text colour, which they would otherwise inherit from the frame.
QGroupBox *frame(QWidget *parent, const char *name, const QRect &place, const QString &caption) {
    auto *box = new CaptionFrame(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setFont(platform::sansFont(8.25, true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    box->setPalette(palette);
    return box;
}

void keepWindowLook(QWidget *control, const QWidget *window) {
    control->setFont(window->font());
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, window->palette().color(QPalette::WindowText));
    control->setPalette(palette);
}

QLabel *label(QGroupBox *frame, const char *name, const QRect &place, const QString &text) {
    auto *label = new QLabel(text, frame);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    keepWindowLook(label, frame->window());
    return label;
}

QPushButton *button(QGroupBox *frame, const char *name, const QRect &place, const QString &text) {
    auto *button = new QPushButton(text, frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Neither button is the dialog's default: Enter presses the one with the focus, which
    // an auto-default button does in a dialog.
    button->setAutoDefault(true);
    button->setDefault(false);
    keepWindowLook(button, frame->window());
    return button;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmNastaveni"));
    setWindowTitle(kTitle);
    setWindowIcon(platform::programIcon());
    setFont(platform::sansFont(8.25));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(platform::twipsSize(5250, 4140));

    // clang-format off
    // control = kind  (parent,   name,       place in twips: left, top, width, height, caption or text)
    m_frame1   = frame (this,     "Frame1",   twipsRect( 120,  120, 4935, 1815), QStringLiteral("Nastavení č. 1"));
    m_label1   = label (m_frame1, "Label1",   twipsRect( 240,  240, 4455,  855), kText1);
    m_command1 = button(m_frame1, "Command1", twipsRect( 960, 1200, 2895,  495), QStringLiteral("Použít nastavení č. &1"));
    m_frame2   = frame (this,     "Frame2",   twipsRect( 120, 2160, 4935, 1815), QStringLiteral("Nastavení č. 2"));
    m_label2   = label (m_frame2, "Label2",   twipsRect( 240,  240, 4455,  855), kText2);
    m_command2 = button(m_frame2, "Command2", twipsRect( 960, 1200, 2895,  495), QStringLiteral("Použít nastavení č. &2"));
    // clang-format on

    setTabOrder(m_command1, m_command2);
    m_command1->setFocus();

    connect(m_command1, &QPushButton::clicked, this, [this] { useSetting(QStringLiteral("0")); });
    connect(m_command2, &QPushButton::clicked, this, [this] { useSetting(QStringLiteral("1")); });
}

void SettingsDialog::open(QWidget *owner) {
    QPointer<SettingsDialog> &dialog = instance();
    if (!dialog) {
        dialog = new SettingsDialog(owner);
        platform::MessageBox::beep();
        const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SettingsDialog::keyPressEvent(QKeyEvent *event) {
    // Esc does not close this dialog: only a button or the close box does.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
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
