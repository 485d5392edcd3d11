#pragma once

#include <QString>
#include <string_view>

namespace platform {

// The core's texts (UTF-8 string views, such as the seller data and the unit names) as Qt text.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace platform
