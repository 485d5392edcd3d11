#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The one mapping from the font names of the layouts to fonts that carry the Czech letters:
// "MS Sans Serif" and "Arial" become Liberation Sans, "Times New Roman CE" (and "Times New
// Roman") Liberation Serif; where Liberation is missing, the desktop's sans-serif or serif.
QString mappedFamily(const QString &layoutName);

QFont mappedFont(const QString &layoutName, qreal pointSize, bool bold = false,
                 bool underline = false);

// "MS Sans Serif" at the given size: the font of the window layouts.
inline QFont sansFont(qreal pointSize, bool bold = false) {
    return mappedFont(QStringLiteral("MS Sans Serif"), pointSize, bold);
}

}  // namespace platform
