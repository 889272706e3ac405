#include "kit/controls/SaveFileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString existingFolder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    // Without a Documents or Downloads folder the location names home itself.
    return !path.isEmpty() && QDir(path).exists() && QDir(path) != QDir::home() ? path : QString();
}

} // namespace

SaveFileChooser::SaveFileChooser(QObject *parent)
    : QObject(parent)
    , m_folder(standardFolder().toLocalFile())
{
}

void SaveFileChooser::setFolder(const QUrl &folder)
{
    const QString path = folder.isLocalFile() ? QDir::cleanPath(folder.toLocalFile()) : QString();
    if (path.isEmpty() || !QFileInfo(path).isDir() || path == m_folder)
        return;
    m_folder = path;
    Q_EMIT folderChanged();
    Q_EMIT targetChanged();
}

QString SaveFileChooser::folderText() const
{
    const QString home = QDir::homePath();
    if (m_folder == home)
        return u"~"_s;
    if (m_folder.startsWith(home + u'/'))
        return u"~"_s + m_folder.mid(home.size());
    return m_folder;
}

QStringList SaveFileChooser::globs() const
{
    // "Velto backups (*.store)": the patterns between the parentheses.
    static const QRegularExpression inParentheses(u"\\(([^)]*)\\)"_s);
    QStringList patterns;
    for (const QString &filter : m_nameFilters) {
        const QRegularExpressionMatch match = inParentheses.match(filter);
        patterns += (match.hasMatch() ? match.captured(1) : filter).split(u' ', Qt::SkipEmptyParts);
    }
    return patterns;
}

QVariantList SaveFileChooser::entries() const
{
    QVariantList list;
    const QDir folder(m_folder);
    const QFileInfoList folders
        = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const QStringList patterns = globs();
    const QFileInfoList files = folder.entryInfoList(
        patterns.isEmpty() ? QStringList {u"*"_s} : patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfoList *infos : {&folders, &files}) {
        for (const QFileInfo &info : *infos) {
            list.append(QVariantMap {{u"name"_s, info.fileName()},
                {u"url"_s, QUrl::fromLocalFile(info.absoluteFilePath())}, {u"isFolder"_s, info.isDir()}});
        }
    }
    return list;
}

void SaveFileChooser::setNameFilters(const QStringList &filters)
{
    if (m_nameFilters == filters)
        return;
    m_nameFilters = filters;
    Q_EMIT folderChanged();
    Q_EMIT targetChanged();
}

void SaveFileChooser::setFileName(const QString &name)
{
    if (m_fileName == name)
        return;
    m_fileName = name;
    Q_EMIT targetChanged();
}

QVariantList SaveFileChooser::places() const
{
    QVariantList list;
    const std::pair<QString, QString> named[] = {
        {u"Documents"_s, existingFolder(QStandardPaths::DocumentsLocation)},
        {u"Downloads"_s, existingFolder(QStandardPaths::DownloadLocation)},
        {u"Home"_s, QDir::homePath()},
    };
    for (const auto &[title, path] : named) {
        if (!path.isEmpty())
            list.append(QVariantMap {{u"title"_s, title}, {u"url"_s, QUrl::fromLocalFile(path)}});
    }
    return list;
}

QUrl SaveFileChooser::target() const
{
    const QString name = m_fileName.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name == u"."_s || name == u".."_s)
        return {};
    QString withExtension = name;
    const QStringList patterns = globs();
    // A name typed without an extension gets the first filter's, as save panels do.
    if (!patterns.isEmpty() && patterns.first().startsWith(u"*."_s) && QFileInfo(name).suffix().isEmpty())
        withExtension += patterns.first().mid(1);
    return QUrl::fromLocalFile(QDir(m_folder).filePath(withExtension));
}

bool SaveFileChooser::targetExists() const
{
    const QUrl file = target();
    return file.isValid() && QFileInfo::exists(file.toLocalFile());
}

QString SaveFileChooser::problem() const
{
    const QString name = m_fileName.trimmed();
    if (name.isEmpty())
        return u"Type a name for the file."_s;
    if (!target().isValid())
        return u"A file name cannot hold “/”."_s;
    if (!QFileInfo(m_folder).isWritable())
        return u"The folder “%1” can’t be written to. Choose another."_s.arg(folderText());
    if (QFileInfo(target().toLocalFile()).isDir())
        return u"“%1” is a folder. Choose another name."_s.arg(target().fileName());
    return {};
}

QUrl SaveFileChooser::standardFolder(bool downloadsFirst)
{
    const QString documents = existingFolder(QStandardPaths::DocumentsLocation);
    const QString downloads = existingFolder(QStandardPaths::DownloadLocation);
    QString chosen = downloadsFirst ? downloads : documents;
    if (chosen.isEmpty())
        chosen = downloadsFirst ? documents : downloads;
    return QUrl::fromLocalFile(chosen.isEmpty() ? QDir::homePath() : chosen);
}

void SaveFileChooser::up()
{
    QDir parent(m_folder);
    if (parent.cdUp())
        setFolder(QUrl::fromLocalFile(parent.absolutePath()));
}
