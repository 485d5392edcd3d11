#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

class QDialog;
class QFrame;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QWidget;

// The chores every window of the program shares, so that a window's code reads like its layout
// table: one line per control with its name, its place and size in twips, and its text.
namespace widgets {

// Title bar with a close box and nothing to resize: the frame of every dialog-like window.
// `type` is Qt::Dialog for windows with an owner, Qt::Window for one that stands alone.
Qt::WindowFlags fixedWindowFlags(Qt::WindowType type = Qt::Dialog);

// Names the window, gives it its title, the program icon, the layouts' window font (which
// every control without a font of its own uses) and a client area of exactly `clientTwips`.
void setUpFixedWindow(QWidget &window, const QString &name, const QString &title,
                      QSize clientTwips);

// Centres the window's client area on the screen its owner is on (the primary screen when it
// has none).
void centreOnScreen(QWidget &window, const QWidget *owner = nullptr);

// Esc does nothing in `dialog`: only its buttons and its close box close it.
void ignoreEscape(QDialog &dialog);

// A label with its text at the top of its box, as the layouts place them; plain text always.
QLabel *label(QWidget *parent, const QString &name, int left, int top, int width, int height,
              const QString &text, Qt::Alignment horizontal = Qt::AlignLeft);
// A label that takes the size of its text, from its top left corner at (left, top).
QLabel *fittedLabel(QWidget *parent, const QString &name, int left, int top, const QString &text);
// Resizes a label to its text, keeping its top left corner; for a text set later.
QLabel *fitToText(QLabel *label);

QLineEdit *edit(QWidget *parent, const QString &name, int left, int top, int width, int height);

// A push button that Enter presses while it has the focus, and no window's default button;
// a window that has a default button says so with setDefault.
QPushButton *button(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &text);

QRadioButton *option(QWidget *parent, const QString &name, int left, int top, int width, int height,
                     const QString &text);

// A horizontal line from (x1, y) to (x2, y), `thickness` pixels thick, drawn in the text
// colour or, sunken, as an etched rule. Lines only decorate: assistive technology meets them as
// separators, and not at all inside a CaptionFrame, where they underline its caption.
QFrame *horizontalLine(QWidget *parent, const QString &name, int x1, int y, int x2,
                       int thickness = 1, bool sunken = false);

// A plain frame that holds controls, such as a wizard's page; assistive technology meets it as
// a group, named by its accessible name.
QFrame *panel(QWidget *parent, const QString &name, int left, int top, int width, int height);

// What the caption beside a control says is what the control is called: a screen reader names
// the control by it (without the trailing blanks some captions carry), and the caption is its
// label. For a control with no caption beside it, setAccessibleName says what it is.
void captionFor(QLabel *caption, QWidget *control);

// A label that shows a value beside a caption, such as a result: assistive technology reads it
// as "caption: value" ("Penále za zadané období: 27,57"), or the caption alone while it is
// empty. Every change of the text is announced, so a screen reader hears a new result
// without the focus moving there. The text shown is the value alone.
class ValueLabel : public QLabel {
    Q_OBJECT

public:
    ValueLabel(const QString &caption, QWidget *parent);

    QString caption() const { return m_caption; }
    // What a screen reader reads: the caption and the value.
    QString spokenText() const;

private:
    QString m_caption;
};

// An editable or fixed list that keeps the accessible name it is given. Qt names a combo box
// on Linux after its current text, so two such fields could not be told apart; this one is
// called by its name, and its current text is its value.
class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent);
};

// A label that opens its link when clicked, like a link on a web page: pure blue, not
// underlined, 9.75 points, a pointing hand over it. It takes no keyboard focus; assistive
// technology meets it as a link named by its text, with the address it opens, and can follow it.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString &text, QUrl target, QWidget *parent);

    QUrl target() const { return m_target; }
    // Opens the target; where no browser or mail program answers, nothing happens.
    void follow() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUrl m_target;
    bool m_pressed = false;
};

// A frame whose caption sits on its top edge, as the layouts draw it: the controls placed
// inside (the first some 240 twips below the frame's top) stand clear of both. The caption
// alone is bold and, where asked, in the desktop's accent colour; what the frame holds keeps
// the window's font and text colour, which a bold font or a colour set on the frame itself
// would pass on to every label and field inside.
//
// Assistive technology meets the frame as a group named by its caption, holding the controls
// a user can reach: the lines under the caption and controls that stay hidden are left out.
class CaptionFrame : public QGroupBox {
    Q_OBJECT

public:
    enum class CaptionColour { Text, Accent };

    CaptionFrame(const QString &caption, CaptionColour colour, QWidget *parent);

    QFont captionFont() const;
    // Qt's palette names no title-bar colour; the selection colour is the desktop's accent and
    // is what classic desktops painted their active title bars with.
    QColor captionColour() const;
    // Where the caption is drawn, over the top edge: the controls inside and the line under
    // the caption stand clear of it.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CaptionColour m_colour;
};

CaptionFrame *frame(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &caption,
                    CaptionFrame::CaptionColour colour = CaptionFrame::CaptionColour::Text);

}  // namespace widgets
