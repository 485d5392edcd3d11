#include "dialogs/aboutdialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "core/seller.h"
#include "platform/appicon.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "platform/qtext.h"

using platform::px;
using platform::twipsRect;

namespace {

const QString kLegalLine = QStringLiteral("Copyright © 2001. Všechna práva vyhrazena.");
const QString kLegalText = QStringLiteral(
    "Tento program je chráněn autorským zákonem. Jeho neoprávněné kopírování nebo šíření, "
    "i jen po částech, je zakázáno a bude stíháno podle zákona.");

// A label that opens its link when clicked, like a link on a web page: pure blue, not
// underlined, a pointing hand over it. It takes no focus, so the keyboard stays on OK.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, QUrl target, QWidget *parent)
        : QLabel(text, parent), m_target(std::move(target)) {
        setFont(platform::sansFont(9.75));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        setPalette(palette);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A click is a press and a release over the label, as with a button.
    void mousePressEvent(QMouseEvent *event) override {
        m_pressed = event->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        const bool click = m_pressed && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        m_pressed = false;
        // Where no browser or mail program answers, nothing happens and the window stays.
        if (click) static_cast<void>(platform::openLink(m_target));
    }

private:
    QUrl m_target;
    bool m_pressed = false;
};

QLabel *label(QWidget *parent, const char *name, const QRect &place, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

// A label that sizes itself to its text from its top left corner.
QLabel *fitted(QLabel *label) {
    label->adjustSize();
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAboutKorvato"));
    setWindowTitle(QStringLiteral("O programu Korvato"));
    setWindowIcon(platform::programIcon());
    setFont(platform::sansFont(8.25));
    setWindowModality(Qt::ApplicationModal);

    // The OK button comes first so that it is first in the tab order: labels take no focus.
    auto *command1 = new QPushButton(QStringLiteral("OK"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setToolTip(QStringLiteral("OK"));
    // Not the default button: Enter presses it only while it has the focus, as it has from
    // the start.
    command1->setAutoDefault(true);
    command1->setDefault(false);

    auto *picture1 = label(this, "Picture1", twipsRect(120, 120, 495, 495), QString());
    picture1->setPixmap(platform::programLogo());
    picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // clang-format off
    // control   =       (parent, name,   place in twips: left, top, width, height, text)
    auto *label1 = label(this, "Label1", twipsRect(1080,  120, 2535, 495), QStringLiteral("Korvato"));
    auto *label3 = label(this, "Label3", twipsRect( 120,  840, 3450, 195), kLegalLine);
    auto *label4 = label(this, "Label4", twipsRect( 120, 1080, 2580, 195), QStringLiteral("Vendrel veřejná obchodní společnost"));
    auto *label5 = label(this, "Label5", twipsRect( 120, 1440, 3495, 975), kLegalText);
    auto *label2 = label(this, "Label2", twipsRect( 120, 2520, 1095, 255), QStringLiteral("Verze 2.0.3"));
    // clang-format on
    label1->setFont(platform::sansFont(12, true));
    fitted(label3);
    fitted(label4);
    label5->setWordWrap(true);
    label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label2->setFont(platform::sansFont(8.25, true));

    auto *line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);

    auto *lblUrl = new LinkLabel(platform::toQString(korvato::seller::kWebBase),
                                 platform::sellerPage(QStringLiteral("/")), this);
    lblUrl->setObjectName(QStringLiteral("LblURL"));
    lblUrl->setToolTip(QStringLiteral("Prohlédnout www prezentaci na síti Internet"));
    lblUrl->move(platform::twipsPoint(120, 2760));
    fitted(lblUrl);
    auto *lblMailto =
        new LinkLabel(platform::toQString(korvato::seller::kEmail), platform::sellerMailLink(), this);
    lblMailto->setObjectName(QStringLiteral("LblMailto"));
    lblMailto->setToolTip(QStringLiteral("Zaslat E-mail"));
    fitted(lblMailto);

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
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.QDialog::exec();
}

void AboutDialog::keyPressEvent(QKeyEvent *event) {
    // Esc does not close the About window; OK and the close box do.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
