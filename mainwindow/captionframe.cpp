#include "mainwindow/captionframe.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include "platform/fonts.h"

CaptionFrame::CaptionFrame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

QColor CaptionFrame::captionColor() const {
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void CaptionFrame::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QFont captionFont = platform::sansFont(font().pointSizeF(), true);
    painter.setFont(captionFont);
    option.fontMetrics = QFontMetrics(captionFont);
    option.palette.setColor(QPalette::WindowText, captionColor());
    option.textColor = captionColor();
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
