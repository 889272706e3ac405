#include "estimates/ingest/EstimateDocumentLoader.h"

#include "estimates/EstimateIngestError.h"
#include "platform/documents/FileAccess.h"
#include "platform/documents/PdfText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

/// The text, or the error to report; made on a worker thread, so no exception crosses it.
struct LoadedText {
    QString text;
    std::optional<EstimateIngestError> error;
};

LoadedText readDocument(const QString &path)
{
    const QFileInfo info(path);
    if (info.size() > EstimateDocumentLoader::maxFileBytes)
        return {{}, EstimateIngestError(5, u"The file is larger than 20 MB."_s)};
    if (info.suffix().toLower() == u"pdf"_s) {
        std::optional<QString> text = PdfText::read(path);
        if (!text)
            return {{}, EstimateIngestError(2, u"Could not load PDF"_s)};
        return {std::move(*text), std::nullopt};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, EstimateIngestError(6, u"The file could not be read: %1"_s.arg(file.errorString()))};
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return {{}, EstimateIngestError(6, u"The file is not UTF-8 text."_s)};
    return {std::move(text), std::nullopt};
}

} // namespace

QCoro::Task<QString> EstimateDocumentLoader::load(std::shared_ptr<FileAccess> access, QString path)
{
    if (!access->startAccessing(path))
        throw EstimateIngestError(1, u"Unable to access file"_s);
    LoadedText loaded = co_await QtConcurrent::run(readDocument, path);
    access->stopAccessing(path);
    if (loaded.error)
        throw *loaded.error;
    if (loaded.text.size() > maxTextLength)
        throw EstimateIngestError(5, u"The document holds more than 1,000,000 characters."_s);
    co_return loaded.text;
}
