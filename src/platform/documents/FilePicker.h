#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

/// What the open panel offers.
struct FilePickerRequest {
    QString title;
    QString prompt;
    QStringList nameFilters;
};

/// The open panel: asks the person for one file. The answer comes once, a URL or nothing when cancelled.
class FilePicker : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const std::optional<QUrl> &)>;
    using QObject::QObject;

    virtual void pickFile(const FilePickerRequest &request, Answer answer) = 0;
};

/// The panel a QML view shows: it opens a FileDialog on `openRequested` and answers through
/// `choose` or `cancel`. A request still open when a new one comes counts as cancelled.
class QmlFilePicker final : public FilePicker {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY openRequested)
    Q_PROPERTY(QString prompt READ prompt NOTIFY openRequested)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY openRequested)
public:
    using FilePicker::FilePicker;

    void pickFile(const FilePickerRequest &request, Answer answer) override;
    QString title() const { return m_request.title; }
    QString prompt() const { return m_request.prompt; }
    QStringList nameFilters() const { return m_request.nameFilters; }

    Q_INVOKABLE void choose(const QUrl &url);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void openRequested();

private:
    void answer(const std::optional<QUrl> &url);

    FilePickerRequest m_request;
    Answer m_answer;
};
