#pragma once

#include <QFrame>

// The kit's own accessible interfaces, for the controls whose meaning Qt cannot know: frames
// that leave out their decoration, values read with their captions, combo boxes called by
// their names, links. Private to the kit.
namespace widgets {

// Installs the interfaces once, ahead of Qt's own. The kit calls it whenever it builds a window
// or a control that has an interface of its own, before a screen reader could ask for one.
void ensureAccessibleInterfaces();

// A line that only decorates (the kit's horizontalLine).
class Line : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;
};

// A plain frame that holds controls (the kit's panel).
class Panel : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;
};

bool isDecoration(const QWidget *widget);

}  // namespace widgets
