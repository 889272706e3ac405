#include "invoices/pdf/InvoicePdfFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcInvoicePdf, "com.fernlake.Velto.InvoicePDFGenerator")

namespace {

QString safeInvoiceNamePart(QString text)
{
    text.replace(u'/', u'-');
    text.replace(u'\\', u'-');
    text.replace(u':', u'-');
    return text;
}

QString visibleInvoiceName(const QString &name)
{
    return name.startsWith(u'.') ? u"Invoice"_s + name : name;
}

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

/// Creates `path` (never an existing file or link) and writes `data`; false with `error` set when
/// the name is taken (`taken`) or the write failed.
bool writeNewInvoiceFile(const QString &path, const QByteArray &data, bool &taken, QString &error)
{
    QFile file(path);
    taken = false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite)) {
        taken = QFileInfo(path).isSymLink() || QFileInfo::exists(path);
        error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size() || !file.flush()) {
        error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

} // namespace

namespace InvoicePdfFiles {

QString exportName(const QString &prefix, const QString &number)
{
    return visibleInvoiceName(safeInvoiceNamePart(prefix + number) + u".pdf"_s);
}

QString numberedExportName(const QString &prefix, const QString &number, int n)
{
    QString plain = safeInvoiceNamePart(prefix + number) + u".pdf"_s;
    plain.remove(u".pdf"_s);
    return visibleInvoiceName(plain + u" ("_s + QString::number(n) + u").pdf"_s);
}

QString previewName(const QString &prefix, const QString &number)
{
    return visibleInvoiceName(safeInvoiceNamePart(prefix + number) + u"_preview.pdf"_s);
}

std::optional<QString> downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

QString previewFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/invoice-previews"_s;
}

std::optional<QString> exportInto(
    const QByteArray &data, const QString &folder, const QString &prefix, const QString &number)
{
    QString error;
    for (int n = 0; n < 10000; ++n) {
        const QString name = n == 0 ? exportName(prefix, number) : numberedExportName(prefix, number, n);
        const QString path = QDir(folder).filePath(name);
        bool taken = false;
        if (writeNewInvoiceFile(path, data, taken, error))
            return path;
        if (!taken)
            break;
    }
    qCWarning(lcInvoicePdf).noquote()
        << u"[InvoicePDFGenerator] PDF export to Downloads failed: %1"_s.arg(error);
    return std::nullopt;
}

std::optional<QString> exportTo(const QByteArray &data, const QString &path)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return path;
    qCWarning(lcInvoicePdf).noquote()
        << u"[InvoicePDFGenerator] PDF export failed: %1"_s.arg(file.errorString());
    return std::nullopt;
}

std::optional<QString> writePreview(const QByteArray &data, const QString &prefix, const QString &number)
{
    const auto fail = [](const QString &error) -> std::optional<QString> {
        qCWarning(lcInvoicePdf).noquote() << u"[InvoicePDFGenerator] PDF preview failed: %1"_s.arg(error);
        return std::nullopt;
    };
    const QString folder = previewFolder();
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || (folderInfo.exists() && !folderInfo.isDir()))
        return fail(u"the preview folder is not a folder"_s);
    if (!folderInfo.exists() && !QDir().mkpath(folder))
        return fail(u"cannot make the preview folder"_s);
    // Only this user may list or read the previews.
    if (!QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return fail(u"cannot make the preview folder private"_s);
    const QString path = QDir(folder).filePath(previewName(prefix, number));
    // The earlier preview (or anything planted under its name) goes first: removing a link removes
    // the link, never its target, and the new file is then created afresh.
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
        if (!QFile::remove(path))
            return fail(u"cannot replace the earlier preview"_s);
    }
    bool taken = false;
    QString error;
    if (!writeNewInvoiceFile(path, data, taken, error))
        return fail(error);
    return path;
}

} // namespace InvoicePdfFiles
