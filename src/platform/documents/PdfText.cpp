#include "platform/documents/PdfText.h"

#include <QPdfDocument>
#include <QStringList>

namespace PdfText {

std::optional<QString> read(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return std::nullopt;
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QString text = document.getAllText(page).text();
        if (!text.isEmpty())
            pages.append(text);
    }
    return pages.join(u'\n');
}

} // namespace PdfText
