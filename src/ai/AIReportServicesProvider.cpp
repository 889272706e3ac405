#include "ai/AIReportServicesProvider.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

AIReportServicesProvider::AIReportServicesProvider(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

AIReportServicesProvider::Dependencies AIReportServicesProvider::desktopPasteboards(
    NotificationCenter *center)
{
    Dependencies dependencies;
    dependencies.center = center;
    dependencies.readSelection = []() -> std::optional<QString> {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QClipboard::Mode mode
            = clipboard->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard;
        const QString text = clipboard->text(mode);
        if (text.isNull())
            return std::nullopt;
        return text;
    };
    dependencies.writeClipboard
        = [](const QString &text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); };
    return dependencies;
}

std::optional<QString> AIReportServicesProvider::summarizeText()
{
    const std::optional<QString> text = m_deps.readSelection();
    if (!text || text->isEmpty())
        return noTextMessage;
    m_deps.writeClipboard(excerpt(*text));
    return std::nullopt;
}

std::optional<QString> AIReportServicesProvider::generateReportFromText()
{
    const std::optional<QString> text = m_deps.readSelection();
    if (!text)
        return noTextMessage;
    m_deps.center->post(AppNotificationName::requestAIReportGeneration, {}, {{u"serviceContext"_s, *text}});
    return std::nullopt;
}

QString AIReportServicesProvider::excerpt(const QString &text, int length)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (count < length) {
        if (graphemes.toNextBoundary() < 0)
            return text;
        ++count;
    }
    return text.left(graphemes.position());
}
