#include "ui/taborder.h"

#include <QAbstractItemView>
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

// One-line boxes that only show are read, not visited.
void dropShowingBoxes(QWidget *container)
{
    for (QLineEdit *box : container->findChildren<QLineEdit *>())
        if (box->isReadOnly() && !qobject_cast<QComboBox *>(box->parentWidget()))
            box->setFocusPolicy(Qt::NoFocus);
}

bool holdsStops(const QWidget *widget)
{
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), isStop);
}

// The children of parent in reading order: rows from the top and, in each
// row, from the start of the line. A child whose middle lies within the
// first child of the row, and the other way round, shares its row.
QList<QWidget *> inReadingOrder(QWidget *parent)
{
    QList<QWidget *> children;
    for (QObject *object : parent->children())
        if (auto *child = qobject_cast<QWidget *>(object); child && !child->isWindow())
            children.append(child);
    std::sort(children.begin(), children.end(),
              [](const QWidget *a, const QWidget *b) { return a->geometry().center().y() < b->geometry().center().y(); });
    QList<QList<QWidget *>> rows;
    for (QWidget *child : children) {
        if (!rows.isEmpty()) {
            const QRect first = rows.last().constFirst()->geometry();
            const QRect own = child->geometry();
            if (first.contains(first.center().x(), own.center().y()) && own.contains(own.center().x(), first.center().y())) {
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

}  // namespace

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
