#include "models/OrderedJson.h"

#include <cmath>

namespace {

/// A recursive-descent reader over the text; any fault ends the whole parse.
class OrderedJsonReader {
public:
    explicit OrderedJsonReader(QStringView text)
        : m_text(text)
    {
    }

    std::optional<OrderedJson> document()
    {
        skipSpace();
        if (atEnd() || (peek() != u'{' && peek() != u'['))
            return std::nullopt;
        std::optional<OrderedJson> value = read(0);
        skipSpace();
        if (!value || !atEnd())
            return std::nullopt;
        return value;
    }

private:
    // Deeper than this is not a report body; the limit keeps the stack bounded.
    static constexpr int maxDepth = 256;

    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek() const { return m_text.at(m_at); }

    void skipSpace()
    {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r'))
            ++m_at;
    }

    bool literal(QStringView word)
    {
        if (m_text.mid(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    std::optional<OrderedJson> read(int depth)
    {
        skipSpace();
        if (atEnd() || depth > maxDepth)
            return std::nullopt;
        OrderedJson value;
        const QChar c = peek();
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"') {
            std::optional<QString> text = string();
            if (!text)
                return std::nullopt;
            value.type = OrderedJson::Type::String;
            value.string = std::move(*text);
            return value;
        }
        if (literal(u"true") || literal(u"false")) {
            value.type = OrderedJson::Type::Boolean;
            value.boolean = c == u't';
            return value;
        }
        if (literal(u"null"))
            return value;
        return numberValue();
    }

    std::optional<OrderedJson> object(int depth)
    {
        ++m_at;
        OrderedJson value;
        value.type = OrderedJson::Type::Object;
        skipSpace();
        if (!atEnd() && peek() == u'}') {
            ++m_at;
            return value;
        }
        while (true) {
            skipSpace();
            if (atEnd() || peek() != u'"')
                return std::nullopt;
            std::optional<QString> key = string();
            skipSpace();
            if (!key || atEnd() || peek() != u':')
                return std::nullopt;
            ++m_at;
            std::optional<OrderedJson> member = read(depth + 1);
            if (!member)
                return std::nullopt;
            value.members.emplace_back(std::move(*key), std::move(*member));
            skipSpace();
            if (atEnd())
                return std::nullopt;
            if (peek() == u'}') {
                ++m_at;
                return value;
            }
            if (peek() != u',')
                return std::nullopt;
            ++m_at;
        }
    }

    std::optional<OrderedJson> array(int depth)
    {
        ++m_at;
        OrderedJson value;
        value.type = OrderedJson::Type::Array;
        skipSpace();
        if (!atEnd() && peek() == u']') {
            ++m_at;
            return value;
        }
        while (true) {
            std::optional<OrderedJson> item = read(depth + 1);
            if (!item)
                return std::nullopt;
            value.items.push_back(std::move(*item));
            skipSpace();
            if (atEnd())
                return std::nullopt;
            if (peek() == u']') {
                ++m_at;
                return value;
            }
            if (peek() != u',')
                return std::nullopt;
            ++m_at;
        }
    }

    std::optional<char16_t> hexUnit()
    {
        if (m_at + 4 > m_text.size())
            return std::nullopt;
        bool ok = false;
        const uint unit = m_text.mid(m_at, 4).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        m_at += 4;
        return char16_t(unit);
    }

    std::optional<QString> string()
    {
        ++m_at;
        QString out;
        while (!atEnd()) {
            const QChar c = m_text.at(m_at++);
            if (c == u'"')
                return out;
            if (c.unicode() < 0x20)
                return std::nullopt;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar e = m_text.at(m_at++);
            switch (e.unicode()) {
            case u'"':
            case u'\\':
            case u'/':
                out.append(e);
                break;
            case u'b':
                out.append(u'\b');
                break;
            case u'f':
                out.append(u'\f');
                break;
            case u'n':
                out.append(u'\n');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'u': {
                const std::optional<char16_t> unit = hexUnit();
                if (!unit)
                    return std::nullopt;
                out.append(QChar(*unit));
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::optional<OrderedJson> numberValue()
    {
        const qsizetype start = m_at;
        const auto digits = [this] {
            const qsizetype from = m_at;
            while (!atEnd() && peek().isDigit() && peek().unicode() < 128)
                ++m_at;
            return m_at > from;
        };
        if (!atEnd() && peek() == u'-')
            ++m_at;
        if (!atEnd() && peek() == u'0')
            ++m_at;
        else if (!digits())
            return std::nullopt;
        if (!atEnd() && peek() == u'.') {
            ++m_at;
            if (!digits())
                return std::nullopt;
        }
        if (!atEnd() && (peek() == u'e' || peek() == u'E')) {
            ++m_at;
            if (!atEnd() && (peek() == u'+' || peek() == u'-'))
                ++m_at;
            if (!digits())
                return std::nullopt;
        }
        bool ok = false;
        const double number = m_text.mid(start, m_at - start).toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        OrderedJson value;
        value.type = OrderedJson::Type::Number;
        value.number = number;
        return value;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<OrderedJson> OrderedJson::parse(QStringView text)
{
    return OrderedJsonReader(text).document();
}
