#include "AuthTestHarness.h"

#include "localbackend/PasswordHasher.h"
#include "platform/foundation/Logging.h"
#include "platform/supabase/AwaitBlocking.h"

#include <QJsonDocument>
#include <QMetaEnum>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int passwordIterations = 1000;

localbackend::LocalBackendSettings backendSettings(const QString &dataPath)
{
    localbackend::LocalBackendSettings settings;
    settings.dataPath = dataPath;
    settings.anonKey = "test-anon-key";
    settings.jwtSecret = "auth-test-secret-that-is-long-enough-for-hs256";
    settings.passwordIterations = passwordIterations;
    return settings;
}

} // namespace

AuthTestHarness::AuthTestHarness()
    : m_backend(
        std::make_unique<localbackend::LocalBackend>(backendSettings(m_dir.filePath(u"backend.sqlite"_s))))
    , m_clock(QDateTime::currentDateTimeUtc())
    , m_sessionStore(std::make_shared<InMemorySessionStore>())
{
    if (!m_backend->listen(0))
        qFatal("local backend did not start: %s", qPrintable(m_backend->errorString()));
    m_settings = std::make_unique<Settings>(m_dir.filePath(u"settings.ini"_s));
    launch();
}

AuthTestHarness::~AuthTestHarness()
{
    m_controller.reset();
    m_client.reset();
}

void AuthTestHarness::launch()
{
    SupabaseClientOptions options;
    options.sessionStore = m_sessionStore;
    m_client = std::make_unique<SupabaseClient>(m_backend->url(), u"test-anon-key"_s, options);
    m_controller = std::make_unique<AuthController>(m_client.get(), m_settings.get(), &m_clock);
    m_controller->setConfigurationCheck([] { return std::optional<QString>(); });
}

void AuthTestHarness::relaunch()
{
    m_controller.reset();
    m_client.reset();
    launch();
}

void AuthTestHarness::expireStoredSession()
{
    const QString key = u"supabase.auth.token"_s;
    QJsonObject stored = QJsonDocument::fromJson(m_sessionStore->value(key)).object();
    stored.insert(u"expires_at"_s, 1000);
    awaitBlocking(m_sessionStore->save(key, QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

QString AuthTestHarness::createUser(
    const QString &email, const QString &password, const QJsonObject &metadata)
{
    return m_backend->auth()
        .store()
        .createUser(email, localbackend::PasswordHasher::hash(password, passwordIterations), metadata,
            u"email"_s, true)
        .id;
}

QString AuthTestHarness::createWorkspace(const QString &ownerId, const QString &name, const QString &joinedAt)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_backend->database().query(
        u"INSERT INTO workspaces (id, name, owner_id, created_at, updated_at) VALUES (?, ?, ?, now(), now())"_s,
        {id, name, ownerId});
    addMember(id, ownerId, u"owner"_s, joinedAt.isEmpty() ? u"2026-01-01T00:00:00.000Z"_s : joinedAt);
    return id;
}

void AuthTestHarness::addMember(
    const QString &workspaceId, const QString &userId, const QString &role, const QString &joinedAt)
{
    m_backend->database().query(
        u"INSERT INTO workspace_members (id, workspace_id, user_id, role, created_at, joined_at)"
        u" VALUES (gen_random_uuid(), ?, ?, ?, now(), ?)"_s,
        {workspaceId, userId, role, joinedAt});
}

void AuthTestHarness::invite(const QString &workspaceId, const QString &email, const QString &role)
{
    m_backend->database().query(
        u"INSERT INTO workspace_invites (id, workspace_id, email, role, status, created_at)"
        u" VALUES (gen_random_uuid(), ?, ?, ?, 'pending', now())"_s,
        {workspaceId, email, role});
}

QByteArray AuthTestHarness::identityToken(const QString &email, const QString &hashedNonce) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return m_backend->auth().idTokens().sign(
        QJsonObject {{u"iss"_s, u"https://appleid.apple.com"_s}, {u"sub"_s, u"apple-"_s + email},
            {u"email"_s, email}, {u"nonce"_s, hashedNonce}, {u"iat"_s, now}, {u"exp"_s, now + 600}});
}

int AuthTestHarness::count(const QString &sql, const QVariantList &params)
{
    return m_backend->database().query(sql, params).rows.first().first().toInt();
}

QString AuthTestHarness::describe(const LogCapture *log) const
{
    const AuthState state = m_controller->authState();
    QString text = QString::fromLatin1(QMetaEnum::fromType<AuthState::Kind>().valueToKey(int(state.kind())));
    if (state.isSignedIn())
        text += u" as "_s + state.userIdText();
    if (!state.message().isEmpty())
        text += u" (\"%1\")"_s.arg(state.message());
    if (m_controller->workspaceId())
        text += u"; workspace %1 \"%2\""_s.arg(
            m_controller->workspaceIdText(), m_controller->workspaceDisplayName());
    else
        text += u"; no workspace"_s;
    text += u", %1 listed"_s.arg(m_controller->workspaceOptions().size());
    if (const std::optional<QString> error = m_controller->workspaceSetupError())
        text += u"; setup error \"%1\""_s.arg(*error);
    if (m_controller->isRetryScheduled())
        text += u"; a retry waits"_s;
    text += u"; the client asks port %1"_s.arg(m_client->url().port());
    if (m_backend->isListening())
        text += u", the backend listens on %1"_s.arg(m_backend->port());
    else if (m_backend->port() != 0)
        text += u", the backend is stopped and keeps port %1"_s.arg(m_backend->port());
    else
        text += u", the backend is stopped and let its port go"_s;
    if (log) {
        const QStringList messages = log->messages();
        text += u"; last lines logged:\n    "_s
            + messages.mid(std::max<qsizetype>(0, messages.size() - 8)).join(u"\n    "_s);
    }
    return text;
}

void AuthTestHarness::signIn(const QString &email, const QString &password)
{
    awaitBlocking(m_controller->signInWithEmail(email, password));
}
