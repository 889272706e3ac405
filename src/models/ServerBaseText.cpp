#include "models/ServerBaseText.h"

#include "platform/foundation/SharedText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// A column name stands as `code` and its place in the table; an id ("…-…", in lowercase) as `idCode`
// and its 16 bytes; a time in the rows' form ("2026-12-20T07:37:19.097Z") as `timeCode` and its 17
// digits, two a byte. JSON writes no control character raw, so a base never holds these bytes; a
// text that does is kept as it is, behind `verbatim`.
constexpr char code = '\x1f';
constexpr char verbatim = '\x1e';
constexpr char idCode = '\x1d';
constexpr char timeCode = '\x1c';

constexpr qsizetype idLength = 36;
constexpr qsizetype idBytes = 16;
constexpr std::string_view timeForm = "0000-00-00T00:00:00.000Z";
constexpr qsizetype timeDigits = 17;
constexpr qsizetype timeBytes = (timeDigits + 1) / 2;

/// Up to this many bytes a packed base is most likely the links a record keeps beside the fields it
/// makes itself (a task's project, a project's client), which the records of one project or client
/// hold alike; a whole base is longer and its own.
constexpr qsizetype sharedLength = 48;
/// Enough for the projects and clients of a workspace; let go together once full, as SharedText.
constexpr qsizetype sharedCount = 4096;

/// A short packed base equal to one made on this thread before shares that one's bytes.
QByteArray shared(QByteArray packed)
{
    if (packed.isEmpty() || packed.size() > sharedLength)
        return packed;
    return SharedText::sharedCopy(packed, sharedCount);
}

bool isMarker(char c)
{
    return c == code || c == verbatim || c == idCode || c == timeCode;
}

// The column names of the rows bases are made of (each kind's synced fields and "updated_at");
// a name missing here is kept in full.
constexpr std::string_view names[] = {"updated_at", "invoice_id", "amount", "time_entry_id", "rate",
    "quantity", "project_name", "description", "name", "is_archived", "color_hex", "user_id", "project_id",
    "note", "is_billable", "hourly_rate", "estimated_hours", "notes", "workspace_id", "client_id", "tax_rate",
    "invoice_prefix", "total", "tax_amount", "subtotal", "status", "issued_at", "invoice_number", "due_at",
    "currency", "payment_method", "paid_at", "default_rate", "delivery_mode", "email", "field_changed_at",
    "changed_at", "id", "created_at", "next_invoice_number", "logo_url", "default_payment_days",
    "default_currency", "company_name", "company_address", "bank_details", "accepted_task_id", "app_name",
    "bundle_identifier", "captured_task_id", "client_name", "confidence", "date_end", "date_start",
    "device_id", "domain", "ended_at", "started_at", "report_type", "review_state", "suggested_task_id",
    "suggestion_reason", "template_version", "url", "window_title", "work_type", "work_type_confidence",
    "title", "content", "summary", "template_id", "period", "pattern", "match_type", "priority", "is_enabled",
    "category_id", "task_id", "rule_type", "sent_at", "reminder_count", "last_reminder_at", "pdf_url",
    "is_deleted", "deleted_at", "stage_name"};

/// The name's place in the table, or -1.
int placeOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, int> places = [] {
        std::unordered_map<std::string_view, int> byName;
        for (size_t i = 0; i < std::size(names); ++i)
            byName.emplace(names[i], int(i));
        return byName;
    }();
    const auto found = places.find(name);
    return found == places.end() ? -1 : found->second;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr bool isIdDash(qsizetype at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}

/// The 16 bytes of the id at `text`, or false when those 36 characters are no id in lowercase.
bool packId(const char *text, char *out)
{
    int half = -1;
    for (qsizetype at = 0; at < idLength; ++at) {
        if (isIdDash(at)) {
            if (text[at] != '-')
                return false;
            continue;
        }
        const int value = hexValue(text[at]);
        if (value < 0)
            return false;
        if (half < 0) {
            half = value;
        } else {
            *out++ = char((half << 4) | value);
            half = -1;
        }
    }
    return true;
}

/// The 9 bytes of the time's digits at `text`, or false when those 24 characters are not of the form.
bool packTime(const char *text, char *out)
{
    int digits = 0;
    std::memset(out, 0, size_t(timeBytes));
    for (size_t at = 0; at < timeForm.size(); ++at) {
        if (timeForm[at] != '0') {
            if (text[at] != timeForm[at])
                return false;
            continue;
        }
        if (text[at] < '0' || text[at] > '9')
            return false;
        out[digits / 2] = char(out[digits / 2] | ((text[at] - '0') << (digits % 2 ? 0 : 4)));
        ++digits;
    }
    return true;
}

constexpr char hexDigits[] = "0123456789abcdef";

void unpackId(const char *bytes, char *out)
{
    *out++ = '"';
    for (qsizetype at = 0, byte = 0; at < idLength; ++at) {
        if (isIdDash(at)) {
            *out++ = '-';
            continue;
        }
        const auto value = quint8(bytes[byte / 2]);
        *out++ = hexDigits[byte % 2 ? value & 0xf : value >> 4];
        ++byte;
    }
    *out = '"';
}

void unpackTime(const char *bytes, char *out)
{
    *out++ = '"';
    int digit = 0;
    for (const char form : timeForm) {
        if (form != '0') {
            *out++ = form;
            continue;
        }
        const auto value = quint8(bytes[digit / 2]);
        *out++ = char('0' + (digit % 2 ? value & 0xf : value >> 4));
        ++digit;
    }
    *out = '"';
}

/// The packed text's pieces in order: runs kept as they are and what each marker stands for. A
/// marker without the bytes it needs after it stands for itself.
template <typename Run, typename Name, typename Id, typename Time>
void walk(const QByteArray &packed, Run run, Name name, Id id, Time time)
{
    const char *data = packed.constData();
    const qsizetype size = packed.size();
    qsizetype start = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char c = data[at];
        const qsizetype needs = c == code ? 1 : c == idCode ? idBytes : c == timeCode ? timeBytes : -1;
        if (needs < 0 || at + needs >= size)
            continue;
        run(data + start, at - start);
        if (c == code)
            name(names[size_t(quint8(data[at + 1])) - 1]);
        else if (c == idCode)
            id(data + at + 1);
        else
            time(data + at + 1);
        at += needs;
        start = at + 1;
    }
    run(data + start, size - start);
}

} // namespace

ServerBaseText::ServerBaseText(const QString &text)
{
    pack(text.toUtf8());
}

ServerBaseText ServerBaseText::fromUtf8(QByteArrayView utf8)
{
    // Valid UTF-8 is what its text encodes to again, but for a leading byte order mark, which the text
    // drops; other bytes go through the text, which replaces what does not decode.
    if (!utf8.isValidUtf8() || utf8.startsWith("\xEF\xBB\xBF"))
        return ServerBaseText(QString::fromUtf8(utf8));
    ServerBaseText base;
    base.pack(utf8);
    return base;
}

void ServerBaseText::pack(QByteArrayView utf8)
{
    if (std::any_of(utf8.begin(), utf8.end(), isMarker)) {
        m_packed = verbatim + utf8.toByteArray();
        m_packed.squeeze();
        return;
    }
    // Every name kept short is at least "id": (5 bytes, kept as 2), an id 38 bytes kept as 17 and a
    // time 26 kept as 10, so the packed text is never longer. Runs between quotes are copied whole: a
    // pull packs a base for every row.
    const char *data = utf8.constData();
    const qsizetype size = utf8.size();
    QVarLengthArray<char, 1024> packed(size);
    char *out = packed.data();
    for (qsizetype at = 0; at < size;) {
        const auto *quote = static_cast<const char *>(std::memchr(data + at, '"', size_t(size - at)));
        const qsizetype run = quote ? quote - (data + at) : size - at;
        std::memcpy(out, data + at, size_t(run));
        out += run;
        at += run;
        if (at == size)
            break;
        // A key: a quoted name followed by a colon.
        const qsizetype end = utf8.indexOf('"', at + 1);
        if (end > at && end + 1 < size && data[end + 1] == ':') {
            const int place = placeOf(std::string_view(data + at + 1, size_t(end - at - 1)));
            if (place >= 0) {
                *out++ = code;
                *out++ = char(place + 1);
                at = end + 2;
                continue;
            }
        }
        if (end == at + idLength + 1 && packId(data + at + 1, out + 1)) {
            *out = idCode;
            out += 1 + idBytes;
            at = end + 1;
            continue;
        }
        if (end == at + qsizetype(timeForm.size()) + 1 && packTime(data + at + 1, out + 1)) {
            *out = timeCode;
            out += 1 + timeBytes;
            at = end + 1;
            continue;
        }
        *out++ = data[at++];
    }
    m_packed = shared(QByteArray(packed.constData(), out - packed.constData()));
}

QByteArray ServerBaseText::utf8() const
{
    if (m_packed.startsWith(verbatim))
        return m_packed.mid(1);
    qsizetype length = 0;
    bool marked = false;
    walk(
        m_packed, [&](const char *, qsizetype size) { length += size; },
        [&](std::string_view name) {
            length += qsizetype(name.size()) + 3;
            marked = true;
        },
        [&](const char *) {
            length += idLength + 2;
            marked = true;
        },
        [&](const char *) {
            length += qsizetype(timeForm.size()) + 2;
            marked = true;
        });
    if (!marked)
        return m_packed;
    QByteArray utf8(length, Qt::Uninitialized);
    char *out = utf8.data();
    walk(
        m_packed,
        [&](const char *run, qsizetype size) {
            std::memcpy(out, run, size_t(size));
            out += size;
        },
        [&](std::string_view name) {
            *out++ = '"';
            std::memcpy(out, name.data(), name.size());
            out += name.size();
            *out++ = '"';
            *out++ = ':';
        },
        [&](const char *bytes) {
            unpackId(bytes, out);
            out += idLength + 2;
        },
        [&](const char *bytes) {
            unpackTime(bytes, out);
            out += qsizetype(timeForm.size()) + 2;
        });
    return utf8;
}
