#include "platform/supabase/SupabaseJson.h"

#include "platform/foundation/ExactJson.h"
#include "platform/supabase/SupabaseError.h"

using namespace Qt::StringLiterals;

namespace SupabaseJson {

QJsonValue parseValue(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Numbers a double cannot carry (a numeric column's digits) stay exact.
    QJsonParseError error;
    const QJsonValue value = ExactJson::parse(trimmed, &error);
    if (error.error != QJsonParseError::NoError)
        throw SupabaseError(
            SupabaseError::Kind::Decoding, u"The answer is not valid JSON: "_s + error.errorString());
    return value;
}

QByteArray serialize(const QJsonValue &value)
{
    return ExactJson::serialize(value);
}

} // namespace SupabaseJson
