#pragma once

#include <QString>

/// The one family the invoice PDF is set in, so pages break alike on every machine: Open Sans
/// (Debian's fonts-open-sans), registered with the application on first use; the default sans-serif
/// when absent.
namespace InvoicePdfFonts {

/// Registers the faces once (regular, semibold, bold, extra-bold and its italic). Call it on the main
/// thread first (InvoicePdfInput::take does): the font database is set up there.
void ensureLoaded();
/// The family name to set text in.
QString family();
/// True when the bundled family was found.
bool isBundledFamilyAvailable();

} // namespace InvoicePdfFonts
