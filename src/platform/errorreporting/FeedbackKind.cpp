#include "platform/errorreporting/FeedbackKind.h"

using namespace Qt::StringLiterals;

QString feedbackKindRawValue(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::Issue:
        return u"Issue"_s;
    case FeedbackKind::Suggestion:
        return u"Suggestion"_s;
    case FeedbackKind::Other:
        return u"Other"_s;
    }
    return u"Other"_s;
}

std::optional<FeedbackKind> feedbackKindFromRawValue(const QString &raw)
{
    for (FeedbackKind kind : {FeedbackKind::Issue, FeedbackKind::Suggestion, FeedbackKind::Other}) {
        if (feedbackKindRawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QStringList feedbackKindRawValues()
{
    return {feedbackKindRawValue(FeedbackKind::Issue), feedbackKindRawValue(FeedbackKind::Suggestion),
        feedbackKindRawValue(FeedbackKind::Other)};
}
