#include "models/ServerBaseText.h"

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
    const QByteArray utf8 = text.toUtf8();
    if (utf8.contains(code) || utf8.contains(verbatim)) {
        m_packed = verbatim + utf8;
        m_packed.squeeze();
        return;
    }
    m_packed.reserve(utf8.size());
    const char *data = utf8.constData();
    const qsizetype size = utf8.size();
    for (qsizetype at = 0; at < size;) {
        // A key: a quoted name followed by a colon.
        if (data[at] == '"') {
            const qsizetype end = utf8.indexOf('"', at + 1);
            if (end > at && end + 1 < size && data[end + 1] == ':') {
                const int place = placeOf(std::string_view(data + at + 1, size_t(end - at - 1)));
                if (place >= 0) {
                    m_packed.append(code);
                    m_packed.append(char(place + 1));
                    at = end + 2;
                    continue;
                }
            }
        }
        m_packed.append(data[at]);
        ++at;
    }
    m_packed.squeeze();
}

QByteArray ServerBaseText::utf8() const
{
    if (m_packed.startsWith(verbatim))
        return m_packed.mid(1);
    if (!m_packed.contains(code))
        return m_packed;
    QByteArray utf8;
    utf8.reserve(m_packed.size() * 2);
    const char *data = m_packed.constData();
    const qsizetype size = m_packed.size();
    for (qsizetype at = 0; at < size; ++at) {
        if (data[at] == code && at + 1 < size) {
            const std::string_view name = names[size_t(quint8(data[++at])) - 1];
            utf8.append('"');
            utf8.append(name.data(), qsizetype(name.size()));
            utf8.append("\":", 2);
        } else {
            utf8.append(data[at]);
        }
    }
    return utf8;
}
