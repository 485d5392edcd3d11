#include "platform/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace platform {

namespace {

bool isSerif(const QString &layoutName) {
    return layoutName.startsWith(QStringLiteral("Times"), Qt::CaseInsensitive);
}

bool installed(const QString &family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

QString mappedFamily(const QString &layoutName) {
    const bool serif = isSerif(layoutName);
    const QString liberation =
        serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans");
    if (installed(liberation)) return liberation;
    // The desktop's own choice for the generic family.
    QFont generic(serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
    generic.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    return QFontInfo(generic).family();
}

QFont mappedFont(const QString &layoutName, qreal pointSize, bool bold, bool underline) {
    QFont font(mappedFamily(layoutName));
    font.setStyleHint(isSerif(layoutName) ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

}  // namespace platform
