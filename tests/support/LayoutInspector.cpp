#include "LayoutInspector.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace LayoutInspector {

namespace {

/// A rectangle that cuts what is drawn inside it, and whether it scrolls its content (then a
/// cut in that direction is only the part scrolled out of view).
struct Clip {
    QRectF rect;
    const QQuickItem *item = nullptr;
    bool scrollsHorizontally = false;
    bool scrollsVertically = false;
};

/// What a walk carries down the tree.
struct Path {
    QList<Clip> clips;
    qreal opacity = 1;
    bool enabled = true;
};

/// An item as drawn: where it shows and when it was painted.
struct Drawn {
    const QQuickItem *item = nullptr;
    QRectF shown;
    int order = 0;
};

struct Pending {
    Finding finding;
    Drawn drawn;
};

constexpr qreal slack = 0.5;

bool isA(const QObject *object, const char *className)
{
    return object->inherits(className);
}

QRectF sceneRect(const QQuickItem *item, const QRectF &local)
{
    return item->mapRectToScene(local);
}

QRectF sceneRect(const QQuickItem *item)
{
    return sceneRect(item, QRectF(0, 0, item->width(), item->height()));
}

bool contains(const QRectF &outer, const QRectF &inner)
{
    return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

QString geometry(const QRectF &r)
{
    return u"%1,%2 %3×%4"_s.arg(qRound(r.x()))
        .arg(qRound(r.y()))
        .arg(qRound(r.width()))
        .arg(qRound(r.height()));
}

QString quoted(const QString &text)
{
    QString shown = text.simplified();
    if (shown.size() > 60)
        shown = shown.left(57) + u"..."_s;
    return u"\""_s + shown + u"\""_s;
}

qreal readReal(const QObject *object, const char *name)
{
    return object->property(name).toReal();
}

/// Whether a flickable moves its content that way now: there is more content than view and a
/// person can reach it (a wheel scrolls vertically; sideways only where a scroll bar shows it).
bool scrollsVertically(const QQuickItem *flickable)
{
    const int direction = flickable->property("flickableDirection").toInt();
    const bool vertical = direction == 0 || (direction & 0x2) || direction == 0xc;
    return vertical && readReal(flickable, "contentHeight") > flickable->height() + slack;
}

bool hasScrollBar(const QQuickItem *flickable, Qt::Orientation orientation)
{
    const auto shows = [orientation](const QQuickItem *owner) {
        for (const QQuickItem *child : owner->childItems()) {
            if (isA(child, "QQuickScrollBar") && child->isVisible()
                && child->property("orientation").toInt() == orientation)
                return true;
        }
        return false;
    };
    return shows(flickable) || (flickable->parentItem() && shows(flickable->parentItem()));
}

bool scrollsHorizontally(const QQuickItem *flickable)
{
    const int direction = flickable->property("flickableDirection").toInt();
    const bool horizontal = direction == 0 || (direction & 0x1) || direction == 0xc;
    return horizontal && readReal(flickable, "contentWidth") > flickable->width() + slack
        && hasScrollBar(flickable, Qt::Horizontal);
}

bool isInteractive(const QQuickItem *item)
{
    if (isA(item, "QQuickTextEdit") || isA(item, "QQuickTextInput"))
        return !item->property("readOnly").toBool();
    return isA(item, "QQuickAbstractButton") || isA(item, "QQuickComboBox") || isA(item, "QQuickSpinBox")
        || isA(item, "QQuickSlider") || isA(item, "QQuickScrollBar");
}

class Walker {
public:
    Walker(QQuickWindow *window, const QImage &picture, const Allowances &allowed)
        : m_window(window)
        , m_allowed(allowed)
        , m_ratio(picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1)
    {
    }

    QList<Finding> run()
    {
        QQuickItem *root = m_window->contentItem();
        Path path;
        path.clips.append({QRectF(QPointF(), m_window->size()), nullptr});
        const auto [overlay, dimmer] = modalLayer(root);
        if (dimmer) {
            // A modal sheet is open: what lies under its dimmed backdrop was looked at before.
            Path overlayPath = path;
            bool above = false;
            for (QQuickItem *child : paintOrder(overlay)) {
                if (child == dimmer)
                    above = true;
                else if (above)
                    visit(child, overlayPath);
            }
        } else {
            visit(root, path);
        }
        checkOverlaps();
        QList<Finding> found;
        for (const Pending &pending : std::as_const(m_pending)) {
            if (!hidden(pending.drawn) && !found.contains(pending.finding))
                found.append(pending.finding);
        }
        return found;
    }

private:
    QQuickWindow *m_window;
    const Allowances &m_allowed;
    qreal m_ratio;
    QList<Pending> m_pending;
    QList<Drawn> m_interactive;
    QList<Drawn> m_surfaces;
    Drawn m_current;
    int m_order = 0;

    void add(const QString &fault, const QQuickItem *item, const QString &detail)
    {
        add(fault, item, detail, m_current);
    }

    void add(const QString &fault, const QQuickItem *item, const QString &detail, const Drawn &drawn)
    {
        m_pending.append({{fault, itemName(item), detail}, drawn});
    }

    /// Whether an opaque surface painted after `drawn` (a panel, a sheet, a banner) lies over
    /// `area` of it.
    const Drawn *surfaceOver(const Drawn &drawn, const QRectF &area, int before = INT_MAX) const
    {
        for (const Drawn &surface : m_surfaces) {
            if (surface.order > drawn.order && surface.order < before && !isAncestor(surface.item, drawn.item)
                && !isAncestor(drawn.item, surface.item) && surface.item != drawn.item
                && contains(surface.shown, area))
                return &surface;
        }
        return nullptr;
    }

    /// An item wholly under a later opaque surface is not seen at all.
    bool hidden(const Drawn &drawn) const { return surfaceOver(drawn, drawn.shown) != nullptr; }

    /// A rectangle that hides what lies under it: nearly opaque and larger than a swatch.
    static bool isSurface(const QQuickItem *item, const QRectF &shown, qreal opacity)
    {
        if (!isA(item, "QQuickRectangle") || shown.width() < 40 || shown.height() < 24)
            return false;
        const QColor fill = item->property("color").value<QColor>();
        return fill.alphaF() * opacity >= 0.9;
    }

    static QList<QQuickItem *> paintOrder(QQuickItem *item)
    {
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
            [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        return children;
    }

    /// The overlay of popups and the last backdrop a modal popup laid over the window, if any.
    static std::pair<QQuickItem *, QQuickItem *> modalLayer(QQuickItem *root)
    {
        for (QQuickItem *child : root->childItems()) {
            if (!isA(child, "QQuickOverlay") || !child->isVisible())
                continue;
            QQuickItem *dimmer = nullptr;
            for (QQuickItem *layer : paintOrder(child)) {
                if (layer->isVisible() && !isA(layer, "QQuickPopupItem") && layer->opacity() > 0
                    && layer->width() >= child->width() - 1 && layer->height() >= child->height() - 1)
                    dimmer = layer;
            }
            return {child, dimmer};
        }
        return {nullptr, nullptr};
    }

    /// The part of `painted` (scene) the clips let through; empty when nothing shows.
    static QRectF shownPart(const QRectF &painted, const Path &path)
    {
        QRectF shown = painted;
        for (const Clip &clip : path.clips)
            shown = shown.intersected(clip.rect);
        return shown;
    }

    /// The first clip that cuts `painted` where its content does not scroll, if any. Only the part
    /// inside a scrolling clip's view counts against the clips around it.
    static const Clip *cutBy(const QRectF &painted, const Path &path)
    {
        QRectF inView = painted;
        for (auto clip = path.clips.crbegin(); clip != path.clips.crend(); ++clip) {
            if (clip->scrollsHorizontally) {
                inView.setLeft(std::max(inView.left(), clip->rect.left()));
                inView.setRight(std::min(inView.right(), clip->rect.right()));
            }
            if (clip->scrollsVertically) {
                inView.setTop(std::max(inView.top(), clip->rect.top()));
                inView.setBottom(std::min(inView.bottom(), clip->rect.bottom()));
            }
            if (inView.width() <= 0 || inView.height() <= 0)
                return nullptr;
            if (!contains(clip->rect, inView))
                return &*clip;
        }
        return nullptr;
    }

    void visit(QQuickItem *item, Path path)
    {
        if (!item->isVisible())
            return;
        path.opacity *= item->opacity();
        if (path.opacity < 0.02)
            return;
        path.enabled = path.enabled && item->isEnabled();
        ++m_order;
        m_current = {item, shownPart(sceneRect(item), path), m_order};
        if (isSurface(item, m_current.shown, path.opacity))
            m_surfaces.append(m_current);

        inspectItem(item, path);
        // More than the view holds, with no scroll bar to say so: a person never learns of the rest.
        if (isA(item, "QQuickFlickable") && item->property("interactive").toBool() && scrollsVertically(item)
            && !hasScrollBar(item, Qt::Vertical) && !m_allowed.mayCut.contains(itemName(item)))
            add(u"hides its end"_s, item,
                u"content %1 tall in %2"_s.arg(readReal(item, "contentHeight")).arg(item->height()));
        // A handle with nothing to scroll says there is more where there is not.
        if (isA(item, "QQuickScrollBar") && readReal(item, "size") >= 1) {
            const auto *handle = item->property("contentItem").value<QQuickItem *>();
            if (handle && handle->isVisible() && handle->opacity() > 0)
                add(u"needless scroll bar"_s, item, u"size %1"_s.arg(readReal(item, "size")));
        }

        if (item->clip())
            path.clips.append({sceneRect(item, item->clipRect()), item});
        if (isA(item, "QQuickFlickable")) {
            // A flickable that does not clip itself scrolls under the nearest clip above it; the
            // window's edge is never a scroll edge.
            if (path.clips.size() > 1) {
                Clip &clip = path.clips.last();
                clip.scrollsHorizontally = clip.scrollsHorizontally || scrollsHorizontally(item);
                clip.scrollsVertically = clip.scrollsVertically || scrollsVertically(item);
            }
        }
        for (QQuickItem *child : paintOrder(item))
            visit(child, path);
    }

    void inspectItem(QQuickItem *item, const Path &path)
    {
        const QRectF box = sceneRect(item);
        if (isA(item, "QQuickText"))
            inspectText(item, path);
        if (isA(item, "QQuickRectangle"))
            inspectRectangle(item, path, box);
        if (isA(item, "QQuickShape"))
            inspectShape(item, path);
        if (isA(item, "QQuickTextInput"))
            inspectField(item, path);
        if (isInteractive(item) && box.width() > 0 && box.height() > 0) {
            const QRectF shown = shownPart(box, path);
            if (shown.isEmpty())
                return;
            if (!contains(QRectF(QPointF(), m_window->size()), box))
                add(u"outside window"_s, item, geometry(box));
            else if (const Clip *clip = cutBy(box, path); clip && !m_allowed.mayCut.contains(itemName(item)))
                add(u"clipped"_s, item, geometry(box) + u" cut by "_s + itemName(clip->item));
            m_interactive.append({item, shown, m_order});
        }
    }

    void inspectText(QQuickItem *item, const Path &path)
    {
        const QString text = item->property("text").toString();
        if (text.trimmed().isEmpty())
            return;
        const QString name = itemName(item);
        if (item->width() < 1 && item->property("implicitWidth").toReal() >= 1
            && !m_allowed.mayCut.contains(name)
            && !shownPart(sceneRect(item, QRectF(0, 0, 1, item->height())), path).isEmpty()) {
            // Squeezed to nothing: the words are not drawn at all.
            add(u"elided"_s, item, quoted(text) + u" squeezed to nothing at "_s + geometry(sceneRect(item)));
            return;
        }
        const QRectF painted = sceneRect(item, item->boundingRect());
        if (shownPart(painted, path).isEmpty())
            return;
        const QString what = quoted(text) + u" at "_s + geometry(sceneRect(item));
        if (m_allowed.mayCut.contains(name))
            return;
        if (item->property("truncated").toBool()) {
            add(u"elided"_s, item, what);
        } else if (!contains(QRectF(QPointF(), m_window->size()), painted)) {
            add(u"outside window"_s, item, what);
        } else if (const Clip *clip = cutBy(painted, path)) {
            add(u"clipped"_s, item, what + u" cut by "_s + itemName(clip->item));
        } else if (item->width() > 0 && painted.width() > sceneRect(item).width() + 1) {
            add(u"overflows"_s, item,
                what + u" drawn "_s + QString::number(qRound(painted.width())) + u" wide"_s);
        } else if (item->property("lineCount").toInt() > 1
            && painted.height() > sceneRect(item).height() + 2) {
            add(u"overflows"_s, item,
                what + u" drawn "_s + QString::number(qRound(painted.height())) + u" high"_s);
        }
    }

    void inspectRectangle(QQuickItem *item, const Path &path, const QRectF &box)
    {
        if (shownPart(box, path).isEmpty())
            return;
        const QColor fill = item->property("color").value<QColor>();
        const QObject *border = item->property("border").value<QObject *>();
        const qreal borderWidth = border ? readReal(border, "width") : 0;
        const bool bordered = borderWidth > 0 && border->property("color").value<QColor>().alpha() > 0;
        const qreal thin = std::min(box.width(), box.height()) * m_ratio;
        const qreal long_ = std::max(box.width(), box.height()) * m_ratio;
        if (fill.alpha() > 0 && thin > 0 && thin < 1 - 0.01 && long_ >= 2)
            add(u"thin line"_s, item, geometry(box));
        if (bordered && borderWidth * m_ratio < 1 - 0.01)
            add(u"thin line"_s, item, u"border %1 wide at "_s.arg(borderWidth) + geometry(box));
    }

    void inspectShape(QQuickItem *item, const Path &path)
    {
        if (shownPart(sceneRect(item), path).isEmpty())
            return;
        for (const QObject *shapePath : item->findChildren<QObject *>()) {
            if (!isA(shapePath, "QQuickShapePath"))
                continue;
            const qreal width = readReal(shapePath, "strokeWidth");
            if (width > 0 && width * m_ratio < 1 - 0.01
                && shapePath->property("strokeColor").value<QColor>().alpha() > 0)
                add(u"thin line"_s, item, u"stroke %1 wide at "_s.arg(width) + geometry(sceneRect(item)));
        }
    }

    /// A field a person is not typing in shows the start of its text; a caret never runs
    /// through the prompt.
    void inspectField(QQuickItem *item, const Path &path)
    {
        const QRectF box = sceneRect(item);
        if (shownPart(box, path).isEmpty())
            return;
        const QString text = item->property("text").toString();
        QRectF first;
        QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        const qreal left = readReal(item, "leftPadding");
        if (!text.isEmpty() && !item->hasActiveFocus() && first.x() < std::min<qreal>(left, 0) - 1)
            add(u"scrolled field"_s, item,
                quoted(text) + u" shows from "_s + QString::number(qRound(first.x())));
        if (text.isEmpty() && item->hasActiveFocus() && item->property("cursorVisible").toBool()) {
            const QRectF caret = sceneRect(item, item->property("cursorRectangle").toRectF());
            for (QQuickItem *child : item->childItems()) {
                if (!isA(child, "QQuickText") || !child->isVisible()
                    || child->property("text").toString().isEmpty())
                    continue;
                const QRectF prompt = sceneRect(child, child->boundingRect());
                if (caret.center().x() > prompt.left() + 2 && caret.center().x() < prompt.right() - 2)
                    add(u"caret over prompt"_s, item, quoted(child->property("text").toString()));
            }
        }
    }

    static bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
    {
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up == ancestor)
                return true;
        }
        return false;
    }

    static bool isScrollBar(const QQuickItem *item) { return isA(item, "QQuickScrollBar"); }

    /// Two controls drawn over each other, or a small surface (a banner, a badge) over part of a
    /// control. Scroll bars lie over what they scroll by design; a large surface over part of a
    /// control is a panel or a sheet laid over the view.
    void checkOverlaps()
    {
        const qreal windowArea = m_window->width() * m_window->height();
        for (qsizetype i = 0; i < m_interactive.size(); ++i) {
            const Drawn &under = m_interactive.at(i);
            if (isScrollBar(under.item) || hidden(under))
                continue;
            for (qsizetype j = i + 1; j < m_interactive.size(); ++j) {
                const Drawn &over = m_interactive.at(j);
                if (isScrollBar(over.item) || isAncestor(under.item, over.item)
                    || isAncestor(over.item, under.item))
                    continue;
                const QRectF both = under.shown.intersected(over.shown);
                if (both.width() > 1 && both.height() > 1 && !surfaceOver(under, both, over.order))
                    add(u"covered"_s, under.item, u"by "_s + itemName(over.item) + u" at "_s + geometry(both),
                        under);
            }
            for (const Drawn &surface : m_surfaces) {
                const QRectF both = under.shown.intersected(surface.shown);
                if (surface.order > under.order && !isAncestor(surface.item, under.item)
                    && !isAncestor(under.item, surface.item) && both.width() > 1 && both.height() > 1
                    && surface.shown.width() * surface.shown.height() < windowArea / 4
                    && !surfaceOver(under, both, surface.order))
                    add(u"covered"_s, under.item,
                        u"by "_s + itemName(surface.item) + u" at "_s + geometry(both), under);
            }
        }
    }
};

QString colourName(const QColor &colour)
{
    return colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb);
}

} // namespace

QString itemName(const QQuickItem *item)
{
    QString file;
    QString id;
    if (const QQmlContext *context = qmlContext(item)) {
        file = QFileInfo(context->baseUrl().path()).fileName();
        for (const QQmlContext *up = context; up && id.isEmpty(); up = up->parentContext())
            id = up->nameForObject(item);
    }
    if (!item->objectName().isEmpty())
        id = item->objectName();
    if (id.isEmpty()) {
        id = QString::fromLatin1(item->metaObject()->className());
        if (const QQuickItem *parent = item->parentItem())
            id += u" in "_s + itemName(parent);
    }
    return file.isEmpty() ? id : file + u'#' + id;
}

QList<Finding> inspect(QQuickWindow *window, const QImage &picture, const Allowances &allowed)
{
    return Walker(window, picture, allowed).run();
}

QStringList themeDepartures(QQuickWindow *window, const QObject *theme, const ThemeAllowances &allowed)
{
    // A role's colour at any opacity is the role (Qt.alpha is how a screen fades one); colours the
    // Theme keeps in lists and maps (the appearance picker's window pictures) count too.
    QSet<QRgb> colours;
    QSet<int> sizes;
    const auto addColour = [&](const QVariant &value) {
        if (value.metaType() == QMetaType::fromType<QColor>())
            colours.insert(value.value<QColor>().rgb());
        else if (value.metaType() == QMetaType::fromType<QString>()
            && QColor::isValidColorName(value.toString()))
            colours.insert(QColor::fromString(value.toString()).rgb());
    };
    const QMetaObject *meta = theme->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(theme);
        const QVariant plain = value.metaType() == QMetaType::fromType<QJSValue>()
            ? value.value<QJSValue>().toVariant()
            : value;
        if (QByteArray(meta->property(i).name()).endsWith("Size"))
            sizes.insert(qRound(plain.toReal()));
        else if (plain.metaType() == QMetaType::fromType<QVariantList>())
            std::ranges::for_each(plain.toList(), addColour);
        else if (plain.metaType() == QMetaType::fromType<QVariantMap>())
            std::ranges::for_each(plain.toMap(), addColour);
        else
            addColour(plain);
    }
    // Faded and one-opacity roles: a hairline, a control's fill (a QML function is a slot).
    if (QJSEngine *engine = qjsEngine(theme)) {
        const QJSValue object = engine->toScriptValue(const_cast<QObject *>(theme));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Slot || method.parameterCount() != 1)
                continue;
            const QJSValue result
                = object.property(QString::fromLatin1(method.name())).callWithInstance(object, {1.0});
            addColour(result.toVariant());
        }
    }
    QStringList found;
    const auto note = [&](const QQuickItem *item, const QString &what) {
        const QString line = itemName(item) + u": "_s + what;
        if (!found.contains(line))
            found.append(line);
    };
    const auto allowedFor = [](const QQuickItem *item, const QSet<QString> &names) {
        return names.contains(itemName(item).section(u" in "_s, 0, 0));
    };
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (isA(item, "QQuickText") && !item->property("text").toString().isEmpty()) {
            const QColor colour = item->property("color").value<QColor>();
            if (!colours.contains(colour.rgb()) && !allowedFor(item, allowed.chosenColours))
                note(item, u"text colour "_s + colourName(colour));
            const int size = item->property("font").value<QFont>().pixelSize();
            if (size > 0 && !sizes.contains(size) && !allowedFor(item, allowed.fittedSizes))
                note(item, u"font size %1"_s.arg(size));
        }
        if (isA(item, "QQuickRectangle")) {
            const QColor colour = item->property("color").value<QColor>();
            if (colour.alpha() > 0 && !colours.contains(colour.rgb())
                && !allowedFor(item, allowed.chosenColours))
                note(item, u"fill "_s + colourName(colour));
        }
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return found;
}

} // namespace LayoutInspector
