#include "ai/report/export/AIReportPrinting.h"

#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/PrintableReportLayout.h"

#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWindow>

Q_LOGGING_CATEGORY(lcAIReportPrinting, "com.fernlake.Velto.AIReportPrinting")

namespace AIReportPrinting {

QPrinter &sharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void applyReportPageSetup(QPrinter &printer)
{
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(612, 792), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(40, 40, 40, 40), QPageLayout::Point));
    printer.setFullPage(false);
}

bool runPrintDialog(QPrinter &printer, QWindow *parent)
{
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Print Report"));
    if (parent) {
        dialog.winId();
        if (QWindow *handle = dialog.windowHandle()) {
            handle->setTransientParent(parent);
            handle->setModality(Qt::WindowModal);
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

int printReport(const AIReportExportSnapshot &snapshot, QPrinter &printer, const PrintDialogRunner &dialog,
    QWindow *parent)
{
    applyReportPageSetup(printer);
    if (!dialog(printer, parent))
        return 0;
    const PrintableReportLayout layout(snapshot, printer.pageLayout().paintRect(QPageLayout::Point).width());
    // One device unit per point, so the layout's point-sized fonts and measures hold on paper.
    printer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcAIReportPrinting) << "the printer could not start";
        return 0;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal pageHeight = printer.pageLayout().paintRect(QPageLayout::Point).height();
    const int pages = layout.paint(painter, pageHeight, [&printer] { return printer.newPage(); });
    painter.end();
    return pages;
}

} // namespace AIReportPrinting
