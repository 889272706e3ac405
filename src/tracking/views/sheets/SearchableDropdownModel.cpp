#include "tracking/views/sheets/SearchableDropdownModel.h"

#include <QTimer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

SearchableDropdownModel::SearchableDropdownModel(
    FocusState *focus, Fields fields, QString title, QObject *parent)
    : QObject(parent)
    , m_focus(focus)
    , m_fields(fields)
    , m_title(std::move(title))
    , m_lastFocus(focus->field())
{
    connect(focus, &FocusState::fieldChanged, this, &SearchableDropdownModel::focusChanged);
}

template <typename Change> void SearchableDropdownModel::changingMatches(Change change)
{
    const std::vector<DropdownItem> before = filteredItems();
    change();
    const std::vector<DropdownItem> after = filteredItems();
    if (m_panelShown && after != before)
        setHighlightToFirst(after);
    Q_EMIT stateChanged();
}

void SearchableDropdownModel::setItems(std::vector<DropdownItem> items)
{
    if (items == m_items)
        return;
    changingMatches([&] { m_items = std::move(items); });
}

void SearchableDropdownModel::setSelected(const std::optional<DropdownItem> &selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Q_EMIT stateChanged();
}

void SearchableDropdownModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    changingMatches([&] {
        m_searchText = text;
        // While the panel shows, the trigger label follows the filter.
        if (m_panelShown)
            m_inlineQuery = text;
    });
}

void SearchableDropdownModel::setExpanded(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    m_isExpanded = expanded;
    if (expanded)
        panelShown();
    else
        panelHidden();
    Q_EMIT stateChanged();
}

void SearchableDropdownModel::setTriggerWidth(double width)
{
    if (qFuzzyCompare(width, m_triggerWidth))
        return;
    m_triggerWidth = width;
    Q_EMIT stateChanged();
}

void SearchableDropdownModel::reset()
{
    setExpanded(false);
    m_triggerWidth = 0;
    m_highlightedId.reset();
    m_inlineQuery.clear();
    Q_EMIT stateChanged();
}

std::vector<DropdownItem> SearchableDropdownModel::filteredItems() const
{
    const QString q = query();
    if (q.isEmpty())
        return m_items;
    std::vector<DropdownItem> result;
    for (const DropdownItem &item : m_items) {
        if (item.title.contains(q, Qt::CaseInsensitive))
            result.push_back(item);
    }
    return result;
}

QString SearchableDropdownModel::triggerLabel() const
{
    if (!m_inlineQuery.isEmpty()) {
        const std::vector<DropdownItem> filtered = filteredItems();
        if (!filtered.empty())
            return filtered.front().title;
    }
    return m_selected ? m_selected->title : m_title;
}

QString SearchableDropdownModel::triggerIconHex() const
{
    return m_selected ? m_selected->colorHex : QString();
}

bool SearchableDropdownModel::isFocused() const
{
    const int field = m_focus ? m_focus->field() : FocusState::none;
    return field == m_fields.trigger || field == m_fields.search;
}

QVariantList SearchableDropdownModel::rows() const
{
    QVariantList result;
    for (const DropdownItem &item : filteredItems()) {
        result.append(QVariantMap {{u"id"_s, item.id}, {u"title"_s, item.title},
            {u"colorHex"_s, item.colorHex}, {u"highlighted"_s, m_highlightedId == item.id},
            {u"selected"_s, m_selected && m_selected->id == item.id}});
    }
    return result;
}

std::optional<DropdownItem> SearchableDropdownModel::itemWithId(
    const std::vector<DropdownItem> &list, const QString &id) const
{
    for (const DropdownItem &item : list) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

void SearchableDropdownModel::toggleExpanded()
{
    if (m_isExpanded) {
        m_inlineQuery.clear();
        setExpanded(false);
    } else {
        setExpanded(true);
    }
}

void SearchableDropdownModel::selectItem(const QString &id)
{
    const std::optional<DropdownItem> item = itemWithId(m_items, id);
    if (!item)
        return;
    Q_EMIT chosen(item->id);
    setSearchText(QString());
    m_inlineQuery.clear();
    setExpanded(false);
    Q_EMIT stateChanged();
}

void SearchableDropdownModel::commitHighlighted()
{
    if (!m_highlightedId)
        return;
    if (const std::optional<DropdownItem> item = itemWithId(filteredItems(), *m_highlightedId))
        selectItem(item->id);
}

void SearchableDropdownModel::commitInlineQuery()
{
    if (m_inlineQuery.isEmpty())
        return;
    const std::vector<DropdownItem> filtered = filteredItems();
    std::optional<DropdownItem> item
        = m_highlightedId ? itemWithId(filtered, *m_highlightedId) : std::nullopt;
    if (!item && !filtered.empty())
        item = filtered.front();
    if (item)
        Q_EMIT chosen(item->id);
}

void SearchableDropdownModel::moveHighlight(int step)
{
    const std::vector<DropdownItem> list = filteredItems();
    const int n = int(list.size());
    if (n == 0)
        return;
    int current = -1;
    for (int i = 0; m_highlightedId && i < n; ++i) {
        if (list[size_t(i)].id == *m_highlightedId)
            current = i;
    }
    if (current < 0)
        current = step > 0 ? -1 : n;
    m_highlightedId = list[size_t((current + step + n) % n)].id;
    Q_EMIT stateChanged();
}

void SearchableDropdownModel::stepSelection(int step)
{
    moveHighlight(step);
    if (m_highlightedId && !filteredItems().empty())
        Q_EMIT chosen(*m_highlightedId);
}

bool SearchableDropdownModel::triggerKey(int key, int modifiers, const QString &text)
{
    if (!m_focus || m_focus->field() != m_fields.trigger)
        return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        toggleExpanded();
        return true;
    case Qt::Key_Backtab:
        setFocus(m_fields.previous);
        return true;
    case Qt::Key_Tab:
        setFocus(shift ? m_fields.previous
                       : (m_fields.next != FocusState::none ? m_fields.next : m_fields.trigger));
        return true;
    case Qt::Key_Down:
        if (!m_isExpanded)
            stepSelection(+1);
        return true;
    case Qt::Key_Up:
        if (!m_isExpanded)
            stepSelection(-1);
        return true;
    case Qt::Key_Escape: {
        const bool wasOpen = m_isExpanded;
        m_inlineQuery.clear();
        setExpanded(false);
        Q_EMIT stateChanged();
        return wasOpen;
    }
    default:
        break;
    }
    // Command (Control here) belongs to the menus.
    if (modifiers & Qt::ControlModifier || text.size() != 1 || !text.front().isLetterOrNumber())
        return false;
    appendToInlineQuery(text);
    return true;
}

void SearchableDropdownModel::appendToInlineQuery(const QString &character)
{
    m_inlineQuery += character.toLower();
    setSearchText(m_inlineQuery);
    const std::vector<DropdownItem> filtered = filteredItems();
    setHighlightToFirst(filtered);
    if (!m_isExpanded) {
        setExpanded(true);
        focusSearchFieldLater();
    }
    Q_EMIT stateChanged();
}

bool SearchableDropdownModel::filterKey(int key, int modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Down:
        moveHighlight(+1);
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitHighlighted();
        return true;
    case Qt::Key_Backtab:
    case Qt::Key_Tab:
        setExpanded(false);
        m_inlineQuery.clear();
        if (shift || key == Qt::Key_Backtab)
            setFocus(m_fields.previous != FocusState::none ? m_fields.previous : m_fields.trigger);
        else
            setFocus(m_fields.next);
        return true;
    case Qt::Key_Escape:
        setExpanded(false);
        m_inlineQuery.clear();
        setFocus(m_fields.trigger);
        return true;
    default:
        return false;
    }
}

void SearchableDropdownModel::panelShown()
{
    // A query typed on the trigger shows in the filter field; the first rendering keeps the highlight.
    m_searchText = m_inlineQuery;
    m_panelShown = true;
    if (isFocused())
        focusSearchFieldLater();
}

void SearchableDropdownModel::panelHidden()
{
    m_panelShown = false;
    m_inlineQuery.clear();
    m_searchText.clear();
}

void SearchableDropdownModel::focusSearchFieldLater()
{
    // The filter field exists only from the next turn. A focus the user moved elsewhere meanwhile
    // (a fast Tab after typing) stays where it went.
    QTimer::singleShot(0, this, [this] {
        if (m_isExpanded && isFocused())
            setFocus(m_fields.search);
    });
}

void SearchableDropdownModel::setHighlightToFirst(const std::vector<DropdownItem> &filtered)
{
    if (filtered.empty())
        m_highlightedId.reset();
    else
        m_highlightedId = filtered.front().id;
}

void SearchableDropdownModel::focusChanged()
{
    const int field = m_focus->field();
    if (field == m_lastFocus)
        return;
    m_lastFocus = field;
    if (field != m_fields.trigger && field != m_fields.search) {
        commitInlineQuery();
        m_inlineQuery.clear();
    }
    Q_EMIT stateChanged();
}
