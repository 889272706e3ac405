#pragma once

#include "localbackend/Mailbox.h"
#include "platform/webauth/WebForm.h"

#include <optional>

/// A person at the local backend's stand-in provider page: types their address where the page
/// suggests none, then gives their password, or asks for a one-time code and types the one the
/// local mailbox received. For HttpRedirectWebAuthenticationSession.
struct ProviderPagePerson {
    localbackend::Mailbox *mailbox = nullptr;
    QString email;
    QString password;

    std::optional<WebForm::Fields> operator()(const WebForm &form) const
    {
        using namespace Qt::StringLiterals;
        const QString address = form.value(u"email"_s).isEmpty() ? email : form.value(u"email"_s);
        if (form.has(u"code"_s))
            return form.filled({{u"code"_s, mailbox->latestCode(address)}}, {u"action"_s, u"code"_s});
        if (!password.isEmpty())
            return form.filled(
                {{u"email"_s, address}, {u"password"_s, password}}, {u"action"_s, u"password"_s});
        return form.filled({{u"email"_s, address}}, {u"action"_s, u"send_code"_s});
    }
};
