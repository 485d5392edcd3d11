#include "ordering/layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/appicon.h"
#include "platform/fonts.h"
#include "platform/twips.h"

namespace ordering::layout {

using platform::twipsRect;

void setUpFixedWindow(QWidget &window, const QString &name, const QString &title,
                      QSize clientTwips) {
    window.setObjectName(name);
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setWindowTitle(title);
    window.setWindowIcon(platform::programIcon());
    // The layouts' window font; controls without a font of their own use it.
    window.setFont(platform::sansFont(8.25));
    window.setFixedSize(platform::twipsSize(clientTwips.width(), clientTwips.height()));
}

void centreOnScreen(QWidget &window) {
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // setGeometry places the client area, so the client area is what ends up centred.
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           screen->availableGeometry()));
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
    return button;
}

}  // namespace ordering::layout
