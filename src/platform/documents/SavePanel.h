#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

/// What the save panel offers.
struct SavePanelRequest {
    QString title;
    /// The file name proposed, extension included.
    QString suggestedName;
    /// "CSV files (*.csv)"; the first one's extension is added to a name typed without it.
    QStringList nameFilters;
    /// The line under the title ("Choose where to save the exported report.").
    QString message;
    /// The button that writes the file.
    QString prompt = QStringLiteral("Save");
};

/// The save panel: asks the person where a file goes, and says when writing it failed. The
/// answer comes once, a URL or nothing when cancelled.
class SavePanel : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const std::optional<QUrl> &)>;
    using QObject::QObject;

    virtual void chooseDestination(const SavePanelRequest &request, Answer answer) = 0;
    /// The "Save Failed" alert with the reason as its informative text.
    virtual void showSaveFailed(const QString &reason) = 0;
};

/// The panel a QML view shows: a FileDialog on `destinationRequested`, answered through `choose`
/// or `cancel`, and a message dialog on `saveFailed`. A request still open when a new one comes
/// counts as cancelled.
class QmlSavePanel final : public SavePanel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY destinationRequested)
    Q_PROPERTY(QString message READ message NOTIFY destinationRequested)
    Q_PROPERTY(QString prompt READ prompt NOTIFY destinationRequested)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY destinationRequested)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY destinationRequested)
    /// The person's documents folder, where the panel opens.
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder NOTIFY destinationRequested)
    /// The suggested name in that folder.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY destinationRequested)
    Q_PROPERTY(QString failureText READ failureText NOTIFY saveFailed)
public:
    using SavePanel::SavePanel;

    void chooseDestination(const SavePanelRequest &request, Answer answer) override;
    void showSaveFailed(const QString &reason) override;
    QString title() const { return m_request.title; }
    QString message() const { return m_request.message; }
    QString prompt() const { return m_request.prompt; }
    QString suggestedName() const { return m_request.suggestedName; }
    QStringList nameFilters() const { return m_request.nameFilters; }
    QUrl suggestedFolder() const;
    QUrl suggestedFile() const;
    QString failureText() const { return m_failureText; }

    Q_INVOKABLE void choose(const QUrl &url);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void destinationRequested();
    void saveFailed();

private:
    void answer(const std::optional<QUrl> &url);

    SavePanelRequest m_request;
    Answer m_answer;
    QString m_failureText;
};

/// Writes `bytes` to the local file of `url` whole or not at all; the reason when it failed.
std::optional<QString> writeFileAtomically(const QUrl &url, const QByteArray &bytes);
/// The whole save: asks through `panel`, writes, and shows "Save Failed" when the write fails.
/// `bytes` is made before the panel opens.
void saveThroughPanel(SavePanel &panel, const SavePanelRequest &request, const QByteArray &bytes);
