#include "widgets/kit.h"

#include <qdrawutil.h>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "platform/appicon.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "widgets/accessible.h"

namespace widgets {

using platform::px;
using platform::twipsRect;

namespace {

// The layouts' window font, regular; frame captions are its bold form.
constexpr qreal kWindowFontPoints = 8.25;

// Swallows Esc before the dialog would take it for a cancel.
class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

Qt::WindowFlags fixedWindowFlags(Qt::WindowType type) {
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

void setUpFixedWindow(QWidget &window, const QString &name, const QString &title,
                      QSize clientTwips) {
    ensureAccessibleInterfaces();
    window.setObjectName(name);
    window.setWindowTitle(title);
    window.setWindowIcon(platform::programIcon());
    window.setFont(platform::sansFont(kWindowFontPoints));
    window.setFixedSize(platform::twipsSize(clientTwips.width(), clientTwips.height()));
}

void centreOnScreen(QWidget &window, const QWidget *owner) {
    const QScreen *screen = owner ? owner->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // setGeometry places the client area, so the client area is what ends up centred.
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           screen->availableGeometry()));
}

void ignoreEscape(QDialog &dialog) {
    // Keys the focused control leaves alone reach the dialog, and the filter, last.
    dialog.installEventFilter(new EscapeFilter(&dialog));
}

QLabel *label(QWidget *parent, const QString &name, int left, int top, int width, int height,
              const QString &text, Qt::Alignment horizontal) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(left, top, width, height));
    label->setAlignment(horizontal | Qt::AlignTop);
    // Qt would guess rich text from a "<"; the layouts' captions are plain text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *fittedLabel(QWidget *parent, const QString &name, int left, int top, const QString &text) {
    return fitToText(label(parent, name, left, top, 0, 0, text));
}

QLabel *fitToText(QLabel *label) {
    label->resize(label->sizeHint());
    return label;
}

QLineEdit *edit(QWidget *parent, const QString &name, int left, int top, int width, int height) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(twipsRect(left, top, width, height));
    return edit;
}

QPushButton *button(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &text) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(twipsRect(left, top, width, height));
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

QRadioButton *option(QWidget *parent, const QString &name, int left, int top, int width, int height,
                     const QString &text) {
    auto *option = new QRadioButton(text, parent);
    option->setObjectName(name);
    option->setGeometry(twipsRect(left, top, width, height));
    return option;
}

QFrame *horizontalLine(QWidget *parent, const QString &name, int x1, int y, int x2, int thickness,
                       bool sunken) {
    ensureAccessibleInterfaces();
    auto *line = new Line(parent);
    line->setObjectName(name);
    line->setFrameStyle(QFrame::HLine | (sunken ? QFrame::Sunken : QFrame::Plain));
    // A sunken rule is a dark and a light line, each half its thickness.
    line->setLineWidth(sunken ? std::max(1, thickness / 2) : thickness);
    line->setGeometry(px(x1), px(y), px(x2) - px(x1) + 1, thickness);
    return line;
}

QFrame *panel(QWidget *parent, const QString &name, int left, int top, int width, int height) {
    ensureAccessibleInterfaces();
    auto *panel = new Panel(parent);
    panel->setObjectName(name);
    panel->setGeometry(twipsRect(left, top, width, height));
    return panel;
}

void captionFor(QLabel *caption, QWidget *control) {
    caption->setBuddy(control);
    control->setAccessibleName(caption->text().trimmed());
}

ValueLabel::ValueLabel(const QString &caption, QWidget *parent)
    : QLabel(parent), m_caption(caption) {
    ensureAccessibleInterfaces();
    setTextFormat(Qt::PlainText);
}

QString ValueLabel::spokenText() const {
    // No accessible name of its own: QLabel announces a change of its text only then.
    return text().isEmpty() ? m_caption : m_caption + QStringLiteral(": ") + text();
}

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent) { ensureAccessibleInterfaces(); }

LinkLabel::LinkLabel(const QString &text, QUrl target, QWidget *parent)
    : QLabel(text, parent), m_target(std::move(target)) {
    ensureAccessibleInterfaces();
    setTextFormat(Qt::PlainText);
    setFont(platform::sansFont(9.75));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::follow() const {
    // Where no browser or mail program answers, nothing happens and the window stays.
    static_cast<void>(platform::openLink(m_target));
}

// A click is a press and a release over the label, as with a button.
void LinkLabel::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) follow();
}

CaptionFrame::CaptionFrame(const QString &caption, CaptionColour colour, QWidget *parent)
    : QGroupBox(caption, parent), m_colour(colour) {
    ensureAccessibleInterfaces();
}

QFont CaptionFrame::captionFont() const { return platform::sansFont(font().pointSizeF(), true); }

QColor CaptionFrame::captionColour() const {
    return m_colour == CaptionColour::Accent
               ? palette().color(QPalette::Active, QPalette::Highlight)
               : palette().color(QPalette::WindowText);
}

QRect CaptionFrame::captionRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics metrics(captionFont());
    return QRect(px(120), 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
}

void CaptionFrame::paintEvent(QPaintEvent *) {
    // Drawn here rather than by the style: styles place the caption above the edge, where the
    // edge would cut through the first row of controls.
    QPainter painter(this);
    const QFont font = captionFont();
    const QFontMetrics metrics(font);
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
    if (title().isEmpty()) return;
    const QRect caption = captionRect();
    painter.fillRect(caption, palette().window());
    painter.setFont(font);
    painter.setPen(isEnabled() ? captionColour()
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

CaptionFrame *frame(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &caption, CaptionFrame::CaptionColour colour) {
    auto *box = new CaptionFrame(caption, colour, parent);
    box->setObjectName(name);
    box->setGeometry(twipsRect(left, top, width, height));
    return box;
}

}  // namespace widgets
