#include "platform/documents/FilePicker.h"

void QmlFilePicker::pickFile(const FilePickerRequest &request, Answer answer)
{
    this->answer(std::nullopt);
    m_request = request;
    m_answer = std::move(answer);
    Q_EMIT openRequested();
}

void QmlFilePicker::choose(const QUrl &url)
{
    answer(url.isValid() ? std::optional(url) : std::nullopt);
}

void QmlFilePicker::cancel()
{
    answer(std::nullopt);
}

void QmlFilePicker::answer(const std::optional<QUrl> &url)
{
    // Taken out first: the answer may ask for a file again.
    Answer pending = std::exchange(m_answer, {});
    if (pending)
        pending(url);
}
