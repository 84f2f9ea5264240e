#include "ui/taborder.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace {

const char kOwnOrder[] = "quorvelOwnTabOrder";

bool isStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

bool inOwnOrder(const QWidget *widget, const QWidget *container)
{
    for (const QWidget *above = widget->parentWidget(); above && above != container; above = above->parentWidget())
        if (above->property(kOwnOrder).toBool())
            return true;
    return false;
}

// One-line boxes that only show are read, not visited; a container ordered by
// its own code decides for its own boxes.
void dropShowingBoxes(QWidget *container)
{
    for (QLineEdit *box : container->findChildren<QLineEdit *>())
        if (box->isReadOnly() && !qobject_cast<QComboBox *>(box->parentWidget()) && !inOwnOrder(box, container))
            box->setFocusPolicy(Qt::NoFocus);
}

bool holdsStops(const QWidget *widget)
{
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), isStop);
}

// The children of parent that Tab visits, or that hold controls Tab visits,
// in reading order: rows from the top and, in each row, from the start of the
// line. A child whose middle lies within the first child of the row, or
// whose span holds that child's middle, shares its row: a framed group
// beside a button stands in the button's row.
QList<QWidget *> inReadingOrder(QWidget *parent)
{
    QList<QWidget *> children;
    for (QObject *object : parent->children())
        if (auto *child = qobject_cast<QWidget *>(object); child && !child->isWindow() && (isStop(child) || holdsStops(child)))
            children.append(child);
    std::sort(children.begin(), children.end(),
              [](const QWidget *a, const QWidget *b) { return a->geometry().center().y() < b->geometry().center().y(); });
    QList<QList<QWidget *>> rows;
    for (QWidget *child : children) {
        if (!rows.isEmpty()) {
            const QRect first = rows.last().constFirst()->geometry();
            const QRect own = child->geometry();
            if (first.contains(first.center().x(), own.center().y()) || own.contains(own.center().x(), first.center().y())) {
                rows.last().append(child);
                continue;
            }
        }
        rows.append({child});
    }
    const bool rightToLeft = parent->isRightToLeft();
    QList<QWidget *> ordered;
    for (QList<QWidget *> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [rightToLeft](const QWidget *a, const QWidget *b) {
            return rightToLeft ? a->geometry().right() > b->geometry().right() : a->geometry().left() < b->geometry().left();
        });
        ordered += row;
    }
    return ordered;
}

// A control that takes the focus is one stop with all it holds (a chooser's
// box, a grid's viewport); a container is entered and ordered in its turn.
void collectStops(QWidget *parent, QList<QWidget *> &stops)
{
    for (QWidget *child : inReadingOrder(parent)) {
        if (child->property(kOwnOrder).toBool())
            continue;
        if (isStop(child))
            stops.append(child);
        else if (holdsStops(child))
            collectStops(child, stops);
    }
}

class TabPastCovered : public QObject
{
public:
    explicit TabPastCovered(QWidget *panel) : QObject(panel), m_panel(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_panel) {
            if (event->type() == QEvent::Show) {
                m_before = m_panel->window()->focusWidget();
                if (QWidget *first = nextStop(m_panel, true))
                    first->setFocus(Qt::OtherFocusReason);
            } else if (event->type() == QEvent::Hide && m_before && m_before->isVisible()) {
                m_before->setFocus(Qt::OtherFocusReason);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress || !m_panel->isVisible())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        auto *focus = qobject_cast<QWidget *>(watched);
        if (!focus || focus->window() != m_panel->window() || focus->window()->focusWidget() != focus)
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (QWidget *next = nextStop(focus, forward))
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    // Hidden behind the panel, in whole or in part, and not on it.
    bool covered(QWidget *widget) const
    {
        if (m_panel->isAncestorOf(widget))
            return false;
        QWidget *window = m_panel->window();
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const QRect panel(m_panel->mapTo(window, QPoint(0, 0)), m_panel->size());
        return place.intersects(panel);
    }

    // The next control along the window's Tab order, from 'from', that is in view.
    QWidget *nextStop(QWidget *from, bool forward) const
    {
        QWidget *window = m_panel->window();
        QWidget *widget = from;
        for (int steps = 0; steps < 10000; ++steps) {
            widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
            if (!widget || widget == from)
                return nullptr;
            if (widget != window && window->isAncestorOf(widget) && isStop(widget) && widget->isVisible()
                && widget->isEnabled() && !covered(widget))
                return widget;
        }
        return nullptr;
    }

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_before;
};

}  // namespace

void TabPastCoveredControls(QWidget *panel)
{
    auto *keeper = new TabPastCovered(panel);
    panel->installEventFilter(keeper);
    QCoreApplication::instance()->installEventFilter(keeper);
}

void KeepOwnTabOrder(QWidget *container)
{
    container->setProperty(kOwnOrder, true);
}

void OrderTabsByPlace(QWidget *container)
{
    dropShowingBoxes(container);
    QList<QWidget *> stops;
    collectStops(container, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}
