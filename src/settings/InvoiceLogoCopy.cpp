#include "settings/InvoiceLogoCopy.h"

#include "platform/foundation/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString InvoiceLogoCopy::destination(
    const QString &folder, const QUuid &workspaceId, const QString &extension)
{
    return QDir(folder).absoluteFilePath(
        u"invoice-logo-"_s + UuidText::lower(workspaceId) + u'.' + extension);
}

InvoiceLogoCopy::Result InvoiceLogoCopy::copy(
    const QString &source, const QString &folder, const QUuid &workspaceId)
{
    const QString extension = QFileInfo(source).suffix();
    const QString lower = extension.toLower();
    if (lower != u"png"_s && lower != u"jpg"_s && lower != u"jpeg"_s)
        return Result(std::in_place_index<1>, u"Only PNG and JPEG images can be used."_s);
    if (!QFileInfo(source).isFile())
        return Result(std::in_place_index<1>, u"The file could not be read."_s);
    QDir().mkpath(folder);
    const QString target = destination(folder, workspaceId, extension);
    QFile::remove(target);
    QFile file(source);
    if (!file.copy(target))
        return Result(std::in_place_index<1>, file.errorString());
    return Result(std::in_place_index<0>, QFileInfo(target).absoluteFilePath());
}
