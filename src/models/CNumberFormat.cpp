#include "models/CNumberFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

using namespace Qt::StringLiterals;

namespace CNumberFormat {

QString fixed(double value, int places)
{
    if (std::isnan(value))
        return std::signbit(value) ? u"-nan"_s : u"nan"_s;
    if (std::isinf(value))
        return value < 0 ? u"-inf"_s : u"inf"_s;
    // to_chars is printf in the C locale, without reading the process's locale.
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    if (result.ec != std::errc())
        return QString::number(value, 'f', places);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString hours(double hours)
{
    return fixed(hours, 1) + u'h';
}

} // namespace CNumberFormat
