#pragma once

#include <QString>

namespace output {

// What the main window shows at the moment of a copy or a print, as displayed: the summary and
// the report never recompute anything.
struct ResultTexts {
    QString dueDate;  // DTPicker1 in the short date format
    QString endDate;  // DTPicker2 in the short date format
    QString amount;   // Text3 exactly as typed
    QString penalty;  // Label9
    QString total;    // Label10
};

}  // namespace output
