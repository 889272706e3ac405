#pragma once

#include <QString>

#include <functional>
#include <optional>

class NotificationCenter;

/// The two entries offered for text selected in any program: a 200-character excerpt onto the
/// clipboard, and a report generation asked for with the text. On this desktop the selection is
/// the primary selection and the entries are the launcher's actions.
class AIReportServicesProvider {
public:
    static inline const QString noTextMessage = QStringLiteral("No text provided");
    static constexpr int excerptLength = 200;

    struct Dependencies {
        NotificationCenter *center = nullptr;
        /// The selected text; none when the selection holds no plain text.
        std::function<std::optional<QString>()> readSelection;
        /// Replaces the clipboard with this plain text.
        std::function<void(const QString &text)> writeClipboard;
    };

    explicit AIReportServicesProvider(Dependencies dependencies);
    /// The desktop's own selection and clipboard.
    static Dependencies desktopPasteboards(NotificationCenter *center);

    /// The excerpt goes to the clipboard; the selection itself stays. Gives the error text for no
    /// or empty text.
    std::optional<QString> summarizeText();
    /// Posts "requestAIReportGeneration" with the text as "serviceContext" (an empty one
    /// included); the program is not raised. Gives the error text when there is no text.
    std::optional<QString> generateReportFromText();

    /// The first `length` user-perceived characters of `text` (all of a shorter one).
    static QString excerpt(const QString &text, int length = excerptLength);

private:
    Dependencies m_deps;
};
