#pragma once

#include "tracking/views/sheets/DropdownItem.h"
#include "tracking/views/sheets/FocusState.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/// The state and keys of a keyboard-friendly picker: a trigger that shows the choice, and a list
/// panel with a filter field. It does not own the choice: it shows `selectedId` and reports the
/// user's choice through `chosen`; the host stores it and sets `selected` again. Key handlers
/// answer whether they used the key, so the others reach the enclosing sheet.
class SearchableDropdownModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its host's model")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int triggerValue READ triggerValue CONSTANT)
    Q_PROPERTY(int searchValue READ searchValue CONSTANT)
    Q_PROPERTY(FocusState *focus READ focus CONSTANT)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setExpanded NOTIFY stateChanged)
    Q_PROPERTY(bool isFocused READ isFocused NOTIFY stateChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY stateChanged)
    Q_PROPERTY(QString triggerLabel READ triggerLabel NOTIFY stateChanged)
    Q_PROPERTY(QString triggerIconHex READ triggerIconHex NOTIFY stateChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(double triggerWidth READ triggerWidth WRITE setTriggerWidth NOTIFY stateChanged)
    Q_PROPERTY(double panelWidth READ panelWidth NOTIFY stateChanged)

public:
    /// The host's focus values for this dropdown and where Tab and Shift-Tab lead (−1: none).
    struct Fields {
        int trigger = FocusState::none;
        int search = FocusState::none;
        int next = FocusState::none;
        int previous = FocusState::none;
    };

    SearchableDropdownModel(FocusState *focus, Fields fields, QString title, QObject *parent = nullptr);

    // Inputs from the host
    void setItems(std::vector<DropdownItem> items);
    const std::vector<DropdownItem> &items() const { return m_items; }
    void setSelected(const std::optional<DropdownItem> &selected);
    const std::optional<DropdownItem> &selected() const { return m_selected; }
    void setNextValue(int next) { m_fields.next = next; }
    QString title() const { return m_title; }
    int triggerValue() const { return m_fields.trigger; }
    int searchValue() const { return m_fields.search; }
    FocusState *focus() const { return m_focus; }
    /// The filter text; the host reads it as its own search text.
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    // View state
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    const std::optional<QString> &highlightedId() const { return m_highlightedId; }
    const QString &inlineQuery() const { return m_inlineQuery; }
    double triggerWidth() const { return m_triggerWidth; }
    void setTriggerWidth(double width);
    /// Back to the starting state (collapsed, no highlight, no inline query); the search text stays.
    void reset();

    // Derived values
    QString query() const { return m_searchText.isEmpty() ? m_inlineQuery : m_searchText; }
    std::vector<DropdownItem> filteredItems() const;
    QString triggerLabel() const;
    /// The selected item's colour dot; empty draws the caret instead.
    QString triggerIconHex() const;
    bool isFocused() const;
    double panelWidth() const { return qMax(240.0, m_triggerWidth); }
    /// The list rows for QML: id, title, colorHex, highlighted, selected.
    QVariantList rows() const;

    // Operations
    Q_INVOKABLE void toggleExpanded();
    Q_INVOKABLE void selectItem(const QString &id);
    void commitHighlighted();
    void commitInlineQuery();
    void moveHighlight(int step);
    void stepSelection(int step);

    // Keys; each answers whether it handled the key.
    Q_INVOKABLE bool triggerKey(int key, int modifiers, const QString &text);
    Q_INVOKABLE bool filterKey(int key, int modifiers);

Q_SIGNALS:
    /// The user chose the item with this id.
    void chosen(const QString &id);
    void stateChanged();

private:
    void focusChanged();
    void setHighlightToFirst(const std::vector<DropdownItem> &filtered);
    /// Runs `change`, then moves the highlight to the first match when the panel shows and the
    /// matches changed.
    template <typename Change> void changingMatches(Change change);
    void appendToInlineQuery(const QString &character);
    void focusSearchFieldLater();
    // The panel shows exactly while the list is expanded.
    void panelShown();
    void panelHidden();
    void setFocus(int field) { m_focus->setField(field); }
    std::optional<DropdownItem> itemWithId(const std::vector<DropdownItem> &list, const QString &id) const;

    QPointer<FocusState> m_focus;
    Fields m_fields;
    QString m_title;
    std::vector<DropdownItem> m_items;
    std::optional<DropdownItem> m_selected;
    QString m_searchText;
    bool m_isExpanded = false;
    bool m_panelShown = false;
    double m_triggerWidth = 0;
    std::optional<QString> m_highlightedId;
    QString m_inlineQuery;
    int m_lastFocus = FocusState::none;
};
