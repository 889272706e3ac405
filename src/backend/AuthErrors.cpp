#include "backend/AuthErrors.h"

#include "backend/SupabaseConfig.h"
#include "platform/supabase/SupabaseError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

AuthOperationTimeoutError::AuthOperationTimeoutError(QString context)
    : m_context(std::move(context))
    , m_what(message().toUtf8())
{
}

QString AuthOperationTimeoutError::message() const
{
    return u"Authentication timed out during "_s + m_context + u'.';
}

AccountDeletionError::AccountDeletionError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_what(this->message().toUtf8())
{
}

AccountDeletionError AccountDeletionError::requestFailed(QString message)
{
    return AccountDeletionError(Kind::RequestFailed, std::move(message));
}

AccountDeletionError AccountDeletionError::notAuthenticated()
{
    return AccountDeletionError(Kind::NotAuthenticated, {});
}

QString AccountDeletionError::message() const
{
    if (m_kind == Kind::NotAuthenticated)
        return u"Please sign in again before deleting your account."_s;
    return m_message;
}

bool AccountDeletionError::operator==(const AccountDeletionError &other) const
{
    return m_kind == other.m_kind && m_message == other.m_message;
}

ProfileImageError::ProfileImageError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

namespace AuthErrors {

bool isUnreachable(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.kind() == SupabaseError::Kind::Network || e.kind() == SupabaseError::Kind::Timeout
            || (e.kind() == SupabaseError::Kind::Http && e.status() >= 502 && e.status() <= 504);
    } catch (const AuthOperationTimeoutError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString description(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        // Transport failures say so, so that the sign-in mapping recognises them.
        if (e.kind() == SupabaseError::Kind::Timeout)
            return u"Network request timed out: "_s + e.message();
        return e.message();
    } catch (const AuthOperationTimeoutError &e) {
        return e.message();
    } catch (const AccountDeletionError &e) {
        return e.message();
    } catch (const ProfileImageError &e) {
        return e.message();
    } catch (const SupabaseConfigurationError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

QString fullDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseError &e) {
        return e.description();
    } catch (...) {
        return description(std::current_exception());
    }
}

QString signInErrorMessage(const QString &description)
{
    const QString lowered = description.toLower();
    if (lowered.contains("invalid login credentials"_L1) || lowered.contains("invalid email or password"_L1))
        return u"Invalid email or password. Please try again."_s;
    if (lowered.contains("network"_L1) || lowered.contains("url session"_L1))
        return u"Network error. Please check your connection."_s;
    return u"Sign-in failed: "_s + description;
}

std::optional<QString> accountDeletionErrorMessage(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonValue error = document.object().value("error"_L1);
        if (error.isString()) {
            const QString trimmed = error.toString().trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace AuthErrors
