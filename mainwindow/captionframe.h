#pragma once

#include <QGroupBox>

// A group box whose caption alone is bold and drawn in the desktop's active title-bar colour.
// Setting a bold font or another text colour on the box itself would pass both on to every
// label and field inside it.
class CaptionFrame : public QGroupBox {
public:
    explicit CaptionFrame(const QString &caption, QWidget *parent = nullptr);

    // Qt's palette names no title-bar colour; the selection colour is the desktop's accent and
    // is what classic desktops painted their active title bars with.
    QColor captionColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
