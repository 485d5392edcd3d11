#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Building blocks for the ordering windows, so that each window's code reads like its layout
// table: one line per control with its name, place and size in twips, and its text.
namespace ordering::layout {

// A fixed-size window with a title bar and close box only, carrying the program icon and the
// window font of the layouts.
void setUpFixedWindow(QWidget &window, const QString &name, const QString &title,
                      QSize clientTwips);

// Centres the client area on the screen the window will open on.
void centreOnScreen(QWidget &window);

// Labels keep their text at the top of their box, as the layouts place them.
QLabel *label(QWidget *parent, const QString &name, int left, int top, int width, int height,
              const QString &text, Qt::Alignment horizontal = Qt::AlignLeft);
QLineEdit *edit(QWidget *parent, const QString &name, int left, int top, int width, int height);
QPushButton *button(QWidget *parent, const QString &name, int left, int top, int width, int height,
                    const QString &text);

}  // namespace ordering::layout
