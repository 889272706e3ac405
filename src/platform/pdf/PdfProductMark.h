#pragma once

#include <QByteArray>

/// The product mark drawn small in the footers of our PDF pages: the logo's stopwatch in one
/// colour, as the main window's product mark draws it.
namespace PdfProductMark {

inline QByteArray svg()
{
    return QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 18 18">
<rect x="7.92" y="0.36" width="2.52" height="1.8" rx="0.5" fill="#737373"/>
<circle cx="9" cy="10.08" r="5.76" fill="none" stroke="#737373" stroke-width="1.8"/>
<rect x="8.1" y="6.08" width="1.8" height="4.26" rx="0.9" fill="#737373"/>
</svg>)");
}

} // namespace PdfProductMark
