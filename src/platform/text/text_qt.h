#pragma once
// The one place where widget texts (QString) meet the code page 936 byte strings of the logic.
#include "platform/text/text.h"

#include <QString>
#include <string>
#include <string_view>

namespace text {

inline QString cp936ToQString(std::string_view cp936)
{
    std::string utf8 = cp936ToUtf8(cp936);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string qStringToCp936(const QString& s)
{
    QByteArray utf8 = s.toUtf8();
    return utf8ToCp936(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Number and readout texts are ASCII: no code page conversion needed.
inline QString asciiToQString(std::string_view ascii)
{
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

} // namespace text
