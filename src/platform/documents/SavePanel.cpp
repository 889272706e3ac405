#include "platform/documents/SavePanel.h"

#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

void QmlSavePanel::chooseDestination(const SavePanelRequest &request, Answer answer)
{
    this->answer(std::nullopt);
    m_request = request;
    m_answer = std::move(answer);
    Q_EMIT destinationRequested();
}

QUrl QmlSavePanel::suggestedFolder() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(documents).exists() ? documents : QDir::homePath());
}

QUrl QmlSavePanel::suggestedFile() const
{
    if (m_request.suggestedName.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(suggestedFolder().toLocalFile()).filePath(m_request.suggestedName));
}

void QmlSavePanel::showSaveFailed(const QString &reason)
{
    m_failureText = reason;
    Q_EMIT saveFailed();
}

void QmlSavePanel::choose(const QUrl &url)
{
    answer(url.isValid() && url.isLocalFile() ? std::optional(url) : std::nullopt);
}

void QmlSavePanel::cancel()
{
    answer(std::nullopt);
}

void QmlSavePanel::answer(const std::optional<QUrl> &url)
{
    // Taken out first: the answer may ask again.
    Answer pending = std::exchange(m_answer, {});
    if (pending)
        pending(url);
}

std::optional<QString> writeFileAtomically(const QUrl &url, const QByteArray &bytes)
{
    if (!url.isLocalFile())
        return u"The file “%1” is not on this computer."_s.arg(url.toDisplayString());
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly))
        return u"The file “%1” couldn’t be saved: %2"_s.arg(url.fileName(), file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return u"The file “%1” couldn’t be saved: %2"_s.arg(url.fileName(), reason);
    }
    if (!file.commit())
        return u"The file “%1” couldn’t be saved: %2"_s.arg(url.fileName(), file.errorString());
    return std::nullopt;
}

void saveThroughPanel(SavePanel &panel, const SavePanelRequest &request, const QByteArray &bytes)
{
    panel.chooseDestination(
        request, [target = QPointer<SavePanel>(&panel), bytes](const std::optional<QUrl> &url) {
            if (!url)
                return;
            if (const std::optional<QString> failure = writeFileAtomically(*url, bytes); failure && target)
                target->showSaveFailed(*failure);
        });
}
