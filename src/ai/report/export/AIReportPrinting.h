#pragma once

#include <functional>

struct AIReportExportSnapshot;
class QPrinter;
class QWindow;

/// A report on paper: the print dialog over the report's window, then the printable layout
/// painted page by page, with pages of 612 × 792 points and 40-point margins that stay set for
/// later print jobs of the program.
namespace AIReportPrinting {

/// Shows the print dialog; true when the person chose to print. Tests put a printer to a PDF
/// file in its place.
using PrintDialogRunner = std::function<bool(QPrinter &printer, QWindow *parent)>;

/// The printer every report print starts from, kept for the program's life.
QPrinter &sharedPrinter();
/// US Letter, 40-point margins, not centred.
void applyReportPageSetup(QPrinter &printer);
/// The system's print dialog, modal over `parent` when given.
bool runPrintDialog(QPrinter &printer, QWindow *parent);
/// Sets the page up, asks `dialog`, and prints; the number of pages printed (0 when cancelled or
/// the printer could not start).
int printReport(const AIReportExportSnapshot &snapshot, QPrinter &printer, const PrintDialogRunner &dialog,
    QWindow *parent = nullptr);

} // namespace AIReportPrinting
