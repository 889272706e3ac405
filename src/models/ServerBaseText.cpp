#include "models/ServerBaseText.h"

#include <QVarLengthArray>

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// A column name stands as this byte and its place in the table. JSON writes no control character
// raw, so a base never holds these two bytes; a text that does is kept as it is, behind `verbatim`.
constexpr char code = '\x1f';
constexpr char verbatim = '\x1e';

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
    if (utf8.contains(code) || utf8.contains(verbatim)) {
        m_packed = verbatim + utf8.toByteArray();
        m_packed.squeeze();
        return;
    }
    // Every name kept short is at least "id": (5 bytes, kept as 2), so the packed text is never
    // longer. Runs between quotes are copied whole: a pull packs a base for every row.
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
        *out++ = data[at++];
    }
    m_packed = QByteArray(packed.constData(), out - packed.constData());
}

QByteArray ServerBaseText::utf8() const
{
    if (m_packed.startsWith(verbatim))
        return m_packed.mid(1);
    const char *data = m_packed.constData();
    const qsizetype size = m_packed.size();
    const auto nextCode = [&](qsizetype from) {
        const auto *found = static_cast<const char *>(std::memchr(data + from, code, size_t(size - from)));
        return found ? found - data : size;
    };
    // A code as the last byte has no name after it and stands for itself.
    const auto nameAt = [&](qsizetype at) { return names[size_t(quint8(data[at + 1])) - 1]; };
    qsizetype length = 0;
    for (qsizetype at = 0; at < size;) {
        const qsizetype next = nextCode(at);
        length += next - at;
        if (next + 1 >= size) {
            length += size - next;
            break;
        }
        length += qsizetype(nameAt(next).size()) + 3;
        at = next + 2;
    }
    if (length == size)
        return m_packed;
    QByteArray utf8(length, Qt::Uninitialized);
    char *out = utf8.data();
    for (qsizetype at = 0; at < size;) {
        const qsizetype next = nextCode(at);
        std::memcpy(out, data + at, size_t(next - at));
        out += next - at;
        if (next + 1 >= size) {
            std::memcpy(out, data + next, size_t(size - next));
            break;
        }
        const std::string_view name = nameAt(next);
        *out++ = '"';
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        *out++ = '"';
        *out++ = ':';
        at = next + 2;
    }
    return utf8;
}
