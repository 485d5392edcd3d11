#pragma once

#include <QProxyStyle>

namespace widgets {

// The program's style: the desktop's own (or the one `-style` names), with one change of
// timing. Its standard pictures (the arrows of a toolbar or menu bar too narrow for its
// buttons, the message box icons, ...) are read when first drawn, not when the control that
// might show them is built. Qt's own styles keep those pictures as PNG files, and reading the
// first of them loads every image format plugin (GIF, ICO, JPEG and libjpeg) to ask each
// whether it knows the file; a fixed-size main window never shows its extension arrows.
class Style : public QProxyStyle {
public:
    Style();

    QIcon standardIcon(StandardPixmap picture, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

}  // namespace widgets
