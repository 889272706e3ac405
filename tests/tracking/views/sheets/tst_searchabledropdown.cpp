// The searchable dropdown's keys and state over plain items: the trigger's and the filter
// field's key tables, stepping and wrapping, the inline query and its commit when the focus moves.
#include "tracking/views/sheets/SearchableDropdownModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum Field { Before = 1, Trigger, Search, After };

struct Dropdown {
    FocusState focus;
    SearchableDropdownModel model;
    QStringList chosen;

    explicit Dropdown(int next = After, int previous = Before,
        std::vector<DropdownItem> items
        = {{u"a"_s, u"Acme"_s, {}}, {u"b"_s, u"Bolt"_s, {}}, {u"c"_s, u"Cactus"_s, {}}})
        : model(&focus, {Trigger, Search, next, previous}, u"Client"_s)
    {
        model.setItems(std::move(items));
        QObject::connect(
            &model, &SearchableDropdownModel::chosen, [this](const QString &id) { chosen.append(id); });
        focus.setField(Trigger);
    }

    /// Lets the deferred focus moves run.
    static void turn() { QCoreApplication::processEvents(); }
};

} // namespace

class SearchableDropdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void triggerKeys_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<QString>("inlineAfter");
        QTest::addColumn<QStringList>("chosen");

        const int none = FocusState::none;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::addRow("return opens")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Return) << 0 << u"\r"_s
            << true << true << int(Trigger) << QString() << QStringList();
        QTest::addRow("space closes, never typed")
            << true << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Space) << 0 << u" "_s << true
            << false << int(Trigger) << QString() << QStringList();
        QTest::addRow("tab leads on")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Tab) << 0 << QString()
            << true << false << int(After) << QString() << QStringList();
        QTest::addRow("tab without next stays")
            << false << int(Trigger) << none << int(Before) << int(Qt::Key_Tab) << 0 << QString() << true
            << false << int(Trigger) << QString() << QStringList();
        QTest::addRow("shift-tab leads back")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Backtab) << shift
            << QString() << true << false << int(Before) << QString() << QStringList();
        QTest::addRow("shift-tab without previous clears the focus")
            << false << int(Trigger) << int(After) << none << int(Qt::Key_Backtab) << shift << QString()
            << true << false << none << QString() << QStringList();
        QTest::addRow("down on the closed trigger chooses the first")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Down) << 0 << QString()
            << true << false << int(Trigger) << QString() << QStringList {u"a"_s};
        QTest::addRow("up on the closed trigger chooses the last")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Up) << 0 << QString() << true
            << false << int(Trigger) << QString() << QStringList {u"c"_s};
        QTest::addRow("arrows on the open list choose nothing")
            << true << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Down) << 0 << QString()
            << true << true << int(Trigger) << QString() << QStringList();
        QTest::addRow("escape on the closed trigger is the host's")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Escape) << 0 << QString()
            << false << false << int(Trigger) << QString() << QStringList();
        QTest::addRow("escape closes the list")
            << true << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Escape) << 0 << QString()
            << true << false << int(Trigger) << QString() << QStringList();
        QTest::addRow("a capital letter starts a lower-case query")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_A) << shift << u"A"_s << true
            << true << int(Trigger) << u"a"_s << QStringList();
        QTest::addRow("a digit starts a query")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_7) << 0 << u"7"_s << true
            << true << int(Trigger) << u"7"_s << QStringList();
        QTest::addRow("ctrl with a letter is the menus'")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_N) << ctrl << u"n"_s << false
            << false << int(Trigger) << QString() << QStringList();
        QTest::addRow("punctuation is ignored")
            << false << int(Trigger) << int(After) << int(Before) << int(Qt::Key_Period) << 0 << u"."_s
            << false << false << int(Trigger) << QString() << QStringList();
        QTest::addRow("a trigger without the focus ignores every key")
            << false << int(After) << int(After) << int(Before) << int(Qt::Key_Return) << 0 << u"\r"_s
            << false << false << int(After) << QString() << QStringList();
    }

    void triggerKeys()
    {
        QFETCH(bool, open);
        QFETCH(int, focus);
        QFETCH(int, next);
        QFETCH(int, previous);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);

        Dropdown d(next, previous);
        d.model.setExpanded(open);
        d.focus.setField(focus);
        QFETCH(bool, handled);
        QCOMPARE(d.model.triggerKey(key, modifiers, text), handled);
        QTEST(d.model.isExpanded(), "openAfter");
        QTEST(d.focus.field(), "focusAfter");
        QTEST(d.model.inlineQuery(), "inlineAfter");
        QTEST(d.chosen, "chosen");
    }

    void filterKeys_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<QString>("highlightAfter");
        QTest::addColumn<QStringList>("chosen");

        const int none = FocusState::none;
        // The filter "ac" matches Acme and Cactus, and highlights Acme.
        QTest::addRow("down moves the highlight") << u"ac"_s << int(Before) << int(Qt::Key_Down) << 0 << true
                                                  << true << int(Search) << u"c"_s << QStringList();
        QTest::addRow("up wraps to the last match") << u"ac"_s << int(Before) << int(Qt::Key_Up) << 0 << true
                                                    << true << int(Search) << u"c"_s << QStringList();
        QTest::addRow("return chooses the highlight")
            << u"ac"_s << int(Before) << int(Qt::Key_Return) << 0 << true << false << int(Search) << u"a"_s
            << QStringList {u"a"_s};
        QTest::addRow("return with nothing matching keeps the list")
            << u"zz"_s << int(Before) << int(Qt::Key_Return) << 0 << true << true << int(Search) << QString()
            << QStringList();
        QTest::addRow("tab closes without choosing")
            << u"ac"_s << int(Before) << int(Qt::Key_Tab) << 0 << true << false << int(After) << u"a"_s
            << QStringList();
        QTest::addRow("shift-tab leads back")
            << u"ac"_s << int(Before) << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true << false
            << int(Before) << u"a"_s << QStringList();
        QTest::addRow("shift-tab without previous returns to the trigger")
            << u"ac"_s << none << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true << false
            << int(Trigger) << u"a"_s << QStringList();
        QTest::addRow("escape closes and focuses the trigger")
            << u"ac"_s << int(Before) << int(Qt::Key_Escape) << 0 << true << false << int(Trigger) << u"a"_s
            << QStringList();
        QTest::addRow("letters are the text field's")
            << u"ac"_s << int(Before) << int(Qt::Key_M) << 0 << false << true << int(Search) << u"a"_s
            << QStringList();
    }

    void filterKeys()
    {
        QFETCH(QString, search);
        QFETCH(int, previous);
        Dropdown d(After, previous);
        d.model.setExpanded(true);
        d.focus.setField(Search);
        d.model.setSearchText(search);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        QCOMPARE(d.model.filterKey(key, modifiers), handled);
        QTEST(d.model.isExpanded(), "openAfter");
        QTEST(d.focus.field(), "focusAfter");
        QTEST(d.model.highlightedId().value_or(QString()), "highlightAfter");
        QTEST(d.chosen, "chosen");
    }

    void steppingWrapsAndStartsFromTheHighlight_data()
    {
        QTest::addColumn<QStringList>("keys"); // "down" or "up" on the closed trigger
        QTest::addColumn<QStringList>("chosen");
        QTest::addRow("down from the last wraps to the first")
            << QStringList {u"up"_s, u"down"_s} << QStringList {u"c"_s, u"a"_s};
        QTest::addRow("up from the first wraps to the last")
            << QStringList {u"down"_s, u"up"_s} << QStringList {u"a"_s, u"c"_s};
        QTest::addRow("steps follow on")
            << QStringList {u"down"_s, u"down"_s, u"down"_s} << QStringList {u"a"_s, u"b"_s, u"c"_s};
    }

    void steppingWrapsAndStartsFromTheHighlight()
    {
        QFETCH(QStringList, keys);
        Dropdown d;
        for (const QString &key : keys)
            QVERIFY(d.model.triggerKey(key == u"down"_s ? Qt::Key_Down : Qt::Key_Up, 0, QString()));
        QTEST(d.chosen, "chosen");

        // A click on the third item leaves the highlight on the first: Down goes to the second.
        Dropdown clicked;
        clicked.model.triggerKey(Qt::Key_Down, 0, QString());
        clicked.model.setExpanded(true);
        clicked.model.selectItem(u"c"_s);
        clicked.chosen.clear();
        clicked.model.triggerKey(Qt::Key_Down, 0, QString());
        QCOMPARE(clicked.chosen, QStringList {u"b"_s});
    }

    void inlineQueryOpensTheListAndCommitsWhenTheFocusMoves()
    {
        Dropdown d;
        d.model.setSelected(DropdownItem {u"b"_s, u"Bolt"_s, {}});
        d.model.triggerKey(Qt::Key_A, 0, u"a"_s);
        d.model.triggerKey(Qt::Key_C, 0, u"c"_s);
        QVERIFY(d.model.isExpanded());
        QCOMPARE(d.model.searchText(), u"ac"_s);
        QCOMPARE(d.model.highlightedId(), u"a"_s);
        QCOMPARE(d.model.triggerLabel(), u"Acme"_s);
        QCOMPARE(d.focus.field(), int(Trigger));
        Dropdown::turn();
        QCOMPARE(d.focus.field(), int(Search));

        // The host moves the focus on while the query is pending: the highlight is chosen.
        d.model.moveHighlight(+1);
        d.focus.setField(After);
        QCOMPARE(d.chosen, QStringList {u"c"_s});
        QVERIFY(d.model.inlineQuery().isEmpty());

        // Typed and tabbed away before the list took the focus: the first match is chosen, and the
        // late focus move does not pull the focus back.
        Dropdown fast;
        fast.model.triggerKey(Qt::Key_B, 0, u"b"_s);
        fast.model.triggerKey(Qt::Key_Tab, 0, QString());
        Dropdown::turn();
        QCOMPARE(fast.chosen, QStringList {u"b"_s});
        QCOMPARE(fast.focus.field(), int(After));

        // Nothing matches: nothing is chosen and the trigger keeps the choice.
        Dropdown none;
        none.model.setSelected(DropdownItem {u"b"_s, u"Bolt"_s, {}});
        none.model.triggerKey(Qt::Key_Z, 0, u"z"_s);
        QCOMPARE(none.model.triggerLabel(), u"Bolt"_s);
        QVERIFY(none.model.rows().isEmpty());
        none.focus.setField(After);
        QVERIFY(none.chosen.isEmpty());
    }

    void panelKeepsTheFilterAndHighlightInStep()
    {
        Dropdown d;
        // A search set while closed narrows stepping, and opening replaces it with the inline query.
        d.model.setSearchText(u"o"_s);
        d.model.triggerKey(Qt::Key_Down, 0, QString());
        QCOMPARE(d.chosen, QStringList {u"b"_s});
        d.model.toggleExpanded();
        QVERIFY(d.model.searchText().isEmpty());
        QCOMPARE(d.model.highlightedId(), u"b"_s); // the first rendering keeps the highlight

        // While open, a changed filter moves the highlight to its first match and the trigger follows.
        d.model.setSearchText(u"c"_s);
        QCOMPARE(d.model.highlightedId(), u"a"_s);
        QCOMPARE(d.model.triggerLabel(), u"Acme"_s);
        d.model.setSearchText(u"ct"_s);
        QCOMPARE(d.model.highlightedId(), u"c"_s);

        // Closing empties the filter; the highlight stays until the matches change.
        d.model.toggleExpanded();
        QVERIFY(d.model.searchText().isEmpty());
        QCOMPARE(d.model.highlightedId(), u"c"_s);
        QCOMPARE(d.model.triggerLabel(), u"Client"_s);
    }

    void edgeListsAndPanelWidth()
    {
        Dropdown empty(After, Before, {});
        empty.model.triggerKey(Qt::Key_Down, 0, QString());
        empty.model.setExpanded(true);
        empty.model.filterKey(Qt::Key_Return, 0);
        QVERIFY(empty.chosen.isEmpty());

        // Equal titles are both listed and told apart by id.
        Dropdown twins(After, Before, {{u"1"_s, u"Same"_s, {}}, {u"2"_s, u"Same"_s, {}}});
        twins.model.setSelected(DropdownItem {u"2"_s, u"Same"_s, {}});
        twins.model.triggerKey(Qt::Key_Up, 0, QString());
        QCOMPARE(twins.chosen, QStringList {u"2"_s});
        const QVariantList rows = twins.model.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value(u"selected"_s).toBool(), false);
        QCOMPARE(rows[1].toMap().value(u"highlighted"_s).toBool(), true);

        twins.model.setTriggerWidth(200);
        QCOMPARE(twins.model.panelWidth(), 240.0);
        twins.model.setTriggerWidth(300);
        QCOMPARE(twins.model.panelWidth(), 300.0);
    }
};

QTEST_MAIN(SearchableDropdownTest)
#include "tst_searchabledropdown.moc"
