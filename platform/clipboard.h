#pragma once

#include <QString>

namespace platform {

// The system clipboard as the program uses it: emptied, then given one plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Empties the clipboard. False when the clipboard could not be reached or still offers
    // something afterwards.
    [[nodiscard]] virtual bool clear() = 0;
    // Replaces the clipboard's content with `text`, offered as plain UTF-8 text. False when the
    // clipboard could not be reached or another program's content is still what it offers.
    [[nodiscard]] virtual bool putPlainText(const QString &text) = 0;
};

// The desktop's clipboard, or the one a test handed in.
Clipboard &systemClipboard();
// Tests hand in a clipboard of their own; nullptr restores the desktop's.
void setClipboardForTesting(Clipboard *clipboard);

}  // namespace platform
