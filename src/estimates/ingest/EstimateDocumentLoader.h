#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

class FileAccess;

/// Reads the text of a chosen estimate document off the main thread: PDF through its text layer,
/// every other file as UTF-8. Throws EstimateIngestError: 1 access refused, 2 not a PDF, 5 too large,
/// 6 not readable as UTF-8 text.
class EstimateDocumentLoader {
public:
    static constexpr qint64 maxFileBytes = 20 * 1024 * 1024;
    static constexpr qsizetype maxTextLength = 1000000;

    /// Holds the access for as long as it reads, whatever happens to the caller meanwhile.
    static QCoro::Task<QString> load(std::shared_ptr<FileAccess> access, QString path);
};
