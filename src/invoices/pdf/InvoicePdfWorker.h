#pragma once

#include "invoices/pdf/InvoicePdfInput.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

class QThreadPool;

/// The one worker thread invoice PDFs are drawn on, so the screen never waits for a render and no
/// model object is read off the main thread: callers hand it a snapshot.
class InvoicePdfWorker {
public:
    /// Renders one at a time and keeps the fonts loaded between renders.
    static QThreadPool &pool();
    /// The PDF of the snapshot, drawn on the worker; nothing when no PDF could be written.
    static QCoro::Task<std::optional<QByteArray>> render(InvoicePdfInput input);
};
