#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// What the kit's save dialog shows and decides: the folder it is in and what that folder holds
/// (folders, then the files its name filters let through), the typed name, and the file a Save
/// writes: the name in the folder, with the first filter's extension when it has none.
class SaveFileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    /// The folder for a person: "~/Documents", "/mnt/share".
    Q_PROPERTY(QString folderText READ folderText NOTIFY folderChanged)
    /// One map per entry: "name", "url", "isFolder".
    Q_PROPERTY(QVariantList entries READ entries NOTIFY folderChanged)
    /// "Velto backups (*.store)"; the first one's extension is added to a name typed without one.
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY folderChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY targetChanged)
    /// The person's Documents, Downloads and home folders that exist: maps of "title" and "url".
    Q_PROPERTY(QVariantList places READ places CONSTANT)
    Q_PROPERTY(QUrl target READ target NOTIFY targetChanged)
    Q_PROPERTY(bool targetExists READ targetExists NOTIFY targetChanged)
    /// Empty when a Save can write; else why not ("Type a name for the file.").
    Q_PROPERTY(QString problem READ problem NOTIFY targetChanged)

public:
    explicit SaveFileChooser(QObject *parent = nullptr);

    QUrl folder() const { return QUrl::fromLocalFile(m_folder); }
    void setFolder(const QUrl &folder);
    QString folderText() const;
    QVariantList entries() const;
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    QVariantList places() const;
    QUrl target() const;
    bool targetExists() const;
    QString problem() const;

    /// Documents, else Downloads when `downloadsFirst`, else the other, else home; as a URL.
    Q_INVOKABLE static QUrl standardFolder(bool downloadsFirst = false);
    Q_INVOKABLE void up();

Q_SIGNALS:
    void folderChanged();
    void targetChanged();

private:
    QStringList globs() const;

    QString m_folder;
    QStringList m_nameFilters;
    QString m_fileName;
};
