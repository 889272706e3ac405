#include "invoices/pdf/InvoicePdfFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct InvoiceFontFamily {
    QString name = u"sans-serif"_s;
    bool bundled = false;
};

const InvoiceFontFamily &loadedInvoiceFamily()
{
    static InvoiceFontFamily family;
    static std::once_flag once;
    std::call_once(once, [] {
        // The font database needs the GUI application; a tool without one draws in the default face.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // TrueType outlines: the PDF writer embeds them with a correct text layer (CFF faces lose
        // some characters when a viewer extracts or searches the text).
        const QStringList faces {u"OpenSans-Regular.ttf"_s, u"OpenSans-Semibold.ttf"_s,
            u"OpenSans-Bold.ttf"_s, u"OpenSans-ExtraBold.ttf"_s, u"OpenSans-ExtraBoldItalic.ttf"_s};
        QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
            u"fonts/truetype/open-sans"_s, QStandardPaths::LocateDirectory);
        folders.append(u"/usr/share/fonts/truetype/open-sans"_s);
        for (const QString &face : faces) {
            for (const QString &folder : std::as_const(folders)) {
                const QString path = folder + u'/' + face;
                if (!QFile::exists(path))
                    continue;
                const int id = QFontDatabase::addApplicationFont(path);
                if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
                    family.name = QFontDatabase::applicationFontFamilies(id).constFirst();
                    family.bundled = true;
                }
                break;
            }
        }
    });
    return family;
}

} // namespace

namespace InvoicePdfFonts {

void ensureLoaded()
{
    loadedInvoiceFamily();
}

QString family()
{
    return loadedInvoiceFamily().name;
}

bool isBundledFamilyAvailable()
{
    return loadedInvoiceFamily().bundled;
}

} // namespace InvoicePdfFonts
