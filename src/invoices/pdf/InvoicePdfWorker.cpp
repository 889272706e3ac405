#include "invoices/pdf/InvoicePdfWorker.h"

#include "invoices/pdf/InvoicePDFGenerator.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

QThreadPool &InvoicePdfWorker::pool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

QCoro::Task<std::optional<QByteArray>> InvoicePdfWorker::render(InvoicePdfInput input)
{
    // The future is made in a statement of its own: a lambda temporary inside the co_await
    // expression is destroyed twice by this compiler.
    QFuture<std::optional<QByteArray>> rendering = QtConcurrent::run(
        &pool(), [input = std::move(input)] { return InvoicePDFGenerator::generatePDFData(input); });
    co_return co_await rendering;
}
