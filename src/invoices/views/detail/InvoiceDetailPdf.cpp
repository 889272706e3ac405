// Export and preview of the invoice PDF: a snapshot taken here, rendering and writing on a worker
// thread, the result back on the main thread.
#include "invoices/views/detail/InvoiceDetailModel.h"

#include "invoices/pdf/InvoicePDFGenerator.h"
#include "invoices/pdf/InvoicePdfFiles.h"
#include "invoices/pdf/InvoicePdfInput.h"
#include "invoices/pdf/InvoicePdfWorker.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

const QString pdfFailureText = u"Failed to generate PDF. Please check that the invoice has line items."_s;

} // namespace

void InvoiceDetailModel::exportPdf()
{
    const std::optional<InvoicePdfInput> input = pdfInput();
    if (m_isGeneratingPDF || !input)
        return;
    const std::optional<QString> folder
        = m_deps.exportFolder ? m_deps.exportFolder() : InvoicePdfFiles::downloadsFolder();
    if (!folder) {
        // Asked before rendering, so the person is not kept waiting twice.
        Q_EMIT exportLocationRequested(
            InvoicePdfFiles::exportName(input->invoicePrefix, input->invoiceNumber));
        return;
    }
    startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->runPdfAction(PdfAction::Export);
    });
}

void InvoiceDetailModel::exportToChosenLocation(const QUrl &url)
{
    if (!url.isLocalFile())
        return cancelChosenLocation();
    startOperation([path = url.toLocalFile()](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->runPdfAction(PdfAction::Export, path);
    });
}

void InvoiceDetailModel::cancelChosenLocation()
{
    setUpdateError(pdfFailureText);
}

void InvoiceDetailModel::previewPdf()
{
    if (m_isGeneratingPDF)
        return;
    startOperation([](QPointer<InvoiceDetailModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->runPdfAction(PdfAction::Preview);
    });
}

QCoro::Task<> InvoiceDetailModel::runPdfAction(PdfAction action, std::optional<QString> chosenPath)
{
    QPointer<InvoiceDetailModel> self(this);
    std::optional<InvoicePdfInput> input = pdfInput();
    if (m_isGeneratingPDF || !input)
        co_return;
    m_isGeneratingPDF = true;
    Q_EMIT changed();
    const std::optional<QString> folder = chosenPath || action == PdfAction::Preview ? std::nullopt
        : m_deps.exportFolder                                                        ? m_deps.exportFolder()
                              : InvoicePdfFiles::downloadsFolder();
    // Only values cross to the worker: no model object is read off the main thread. The future is
    // made in a statement of its own: a lambda temporary inside the co_await expression is
    // destroyed twice by this compiler.
    QFuture<std::optional<QString>> rendering = QtConcurrent::run(&InvoicePdfWorker::pool(),
        [input = std::move(*input), action, folder, chosenPath]() -> std::optional<QString> {
            const std::optional<QByteArray> data = InvoicePDFGenerator::generatePDFData(input);
            if (!data)
                return std::nullopt;
            if (action == PdfAction::Preview)
                return InvoicePdfFiles::writePreview(*data, input.invoicePrefix, input.invoiceNumber);
            if (chosenPath)
                return InvoicePdfFiles::exportTo(*data, *chosenPath);
            if (folder)
                return InvoicePdfFiles::exportInto(*data, *folder, input.invoicePrefix, input.invoiceNumber);
            return std::nullopt;
        });
    const std::optional<QString> written = co_await rendering;
    if (!self)
        co_return;
    m_isGeneratingPDF = false;
    if (action == PdfAction::Export) {
        m_lastExportPath = written.value_or(QString());
        m_updateError = written ? QString() : pdfFailureText;
    } else if (written) {
        if (m_deps.openPreview)
            m_deps.openPreview(*written);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(*written));
    }
    Q_EMIT changed();
}
