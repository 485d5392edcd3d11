#pragma once

#include <QGroupBox>
#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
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
QLabel *fittedLabel(QWidget *parent, const QString &name, int left, int top,
                    const QString &text);
// Resizes a label to its text, keeping its top left corner; for a text set later.
QLabel *fitToText(QLabel *label);

QLineEdit *edit(QWidget *parent, const QString &name, int left, int top, int width, int height);

// A push button that Enter presses while it has the focus, and no window's default button;
// a window that has a default button says so with setDefault.
QPushButton *button(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &text);

QRadioButton *option(QWidget *parent, const QString &name, int left, int top, int width,
                     int height, const QString &text);

// A one-pixel horizontal line from (x1, y) to (x2, y).
QFrame *horizontalLine(QWidget *parent, const QString &name, int x1, int y, int x2);

// A frame whose caption sits on its top edge, as the layouts draw it: the controls placed
// inside (the first some 240 twips below the frame's top) stand clear of both. The caption
// alone is bold and, where asked, in the desktop's accent colour; what the frame holds keeps
// the window's font and text colour, which a bold font or a colour set on the frame itself
// would pass on to every label and field inside.
class CaptionFrame : public QGroupBox {
public:
    enum class CaptionColour { Text, Accent };

    CaptionFrame(const QString &caption, CaptionColour colour, QWidget *parent);

    QFont captionFont() const;
    // Qt's palette names no title-bar colour; the selection colour is the desktop's accent and
    // is what classic desktops painted their active title bars with.
    QColor captionColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CaptionColour m_colour;
};

CaptionFrame *frame(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &caption,
                    CaptionFrame::CaptionColour colour = CaptionFrame::CaptionColour::Text);

}  // namespace widgets
