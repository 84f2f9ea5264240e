/*
 * Checks a rendered window against look rules: text contrast, indicator contrast, the spacing
 * between labels and the boxes they caption, box colours against a palette, and keyboard reach and
 * focus visibility. Each public check walks the window's widgets and works out, in window
 * coordinates, where each text or control is drawn. It then reads pixels from the image at those
 * coordinates, so the image must be a capture of that same window at its current layout, with its
 * origin at the window's top-left. Colours are compared by relative-luminance contrast and by a
 * most-common-colour estimate, and areas less than nine tenths painted are skipped. Each fault
 * becomes a Finding pairing a widget description with a sentence; keyboardFaults presses Tab for
 * real and puts focus back on the widget it started from.
 */
#include "lookcheck.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace LookCheck {

// Relative luminance as WCAG defines it: each 0–255 channel is linearised from sRGB and then
// weighted, giving 0 for black and 1 for white.
double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        value /= 255.0;
        // Below 0.04045 the sRGB curve is a straight line, above it a power curve; e.g. channel
        // 128 gives 0.502 and then about 0.216.
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// The ratio runs from 1 for equal luminance to 21 for black on white, (1 + 0.05) / (0 + 0.05);
// argument order does not matter because the lighter colour is always the numerator.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Returns the most common colour in the part of area inside the image, averaged over its bucket;
// an area wholly outside the image gives an invalid QColor.
QColor dominantColour(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    // Near colours count together, so that a soft gradient still has one face.
    QHash<int, int> counts;
    QHash<int, qint64> sums[3];
    int best = -1;
    int bestCount = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Keeps the top five bits of each channel and packs them into a 15-bit key; e.g.
            // (200,100,50) gives 25<<10 | 12<<5 | 6 = 25990, the same key as (207,103,55).
            const int key = (qRed(pixel) >> 3) << 10 | (qGreen(pixel) >> 3) << 5 | (qBlue(pixel) >> 3);
            const int count = ++counts[key];
            sums[0][key] += qRed(pixel);
            sums[1][key] += qGreen(pixel);
            sums[2][key] += qBlue(pixel);
            // The leader is updated as counts grow, so on a tie the bucket that reached that count
            // first wins.
            if (count > bestCount) {
                bestCount = count;
                best = key;
            }
        }
    if (best < 0)
        return {};
    // Averages the real pixels of the winning bucket rather than taking the bucket's corner, so
    // the result lies among the colours actually painted.
    return QColor(int(sums[0][best] / bestCount), int(sums[1][best] / bestCount), int(sums[2][best] / bestCount));
}

// The dominant colour is taken as the background and the pixel contrasting most with it as the
// text; the ratio is the best contrast any pixel reaches.
Ink measureInk(const QImage &image, const QRect &area)
{
    Ink ink;
    const QRect inside = area & image.rect();
    // Areas under 2×2 after clipping are returned invalid so callers skip them.
    if (inside.width() < 2 || inside.height() < 2)
        return ink;
    ink.background = dominantColour(image, inside);
    ink.text = ink.background;
    // A single flat colour still gives a valid result with ratio 1 and text equal to background,
    // which the checks report as too faint.
    ink.ratio = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double ratio = contrast(pixel, ink.background);
            if (ratio > ink.ratio) {
                ink.ratio = ratio;
                ink.text = pixel;
            }
        }
    ink.valid = true;
    return ink;
}

namespace {

// Builds the label used in findings: the object name, or the class name when there is none, plus
// up to 30 characters of the text.
QString describe(const QWidget *widget, const QString &text = {})
{
    // A viewport or other inner part of Qt's goes by the name of its owner.
    while (widget->objectName().startsWith(QLatin1String("qt_")) && widget->parentWidget())
        widget = widget->parentWidget();
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    // The text is cut to 30 characters before whitespace is collapsed, so the quoted part may come
    // out shorter.
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(30).simplified());
    return name;
}

QString ratioText(double ratio)
{
    // e.g. 4.4967 becomes "4.50:1".
    return QString::number(ratio, 'f', 2) + QStringLiteral(":1");
}

// The part of the widget that is painted on screen: inside every ancestor and
// not under any sibling stacked above it or above one of its ancestors.
QRegion shownRegion(QWidget *widget, QWidget *window)
{
    // Starts from the widget's full rectangle in window coordinates; each level up then clips and
    // subtracts from it.
    QRegion region(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
    for (QWidget *node = widget; node && node != window; node = node->parentWidget()) {
        QWidget *parent = node->parentWidget();
        if (!parent)
            break;
        // When the parent is the window itself, this step clips by the window's own rectangle and
        // the loop ends.
        region &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        const QObjectList &siblings = parent->children();
        // Children later in the list are painted on top, so only siblings after this node can
        // cover it; separate top-level windows are not subtracted.
        for (qsizetype i = siblings.indexOf(node) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(siblings.at(i));
            if (above && above->isVisible() && !above->isWindow())
                region -= QRect(above->mapTo(window, QPoint(0, 0)), above->size());
        }
    }
    return region;
}

// True when at least nine tenths of area is painted; e.g. a 100×20 area needs 1800 shown pixels.
bool wholeShown(QWidget *widget, QWidget *window, const QRect &area)
{
    const QRegion shown = shownRegion(widget, window) & area;
    qint64 covered = 0;
    // A QRegion's rectangles do not overlap, so their summed areas give the exact covered area.
    for (const QRect &rect : shown)
        covered += qint64(rect.width()) * rect.height();
    // Both sides are computed in 64-bit integers so that large areas cannot overflow.
    return covered * 10 >= qint64(area.width()) * area.height() * 9;
}

// Large text is 18 pt or more, or 14 pt and at least DemiBold; QFontInfo gives the size of the
// font actually matched, not the size asked for.
bool isLarge(const QFont &font)
{
    const double points = QFontInfo(font).pointSizeF();
    return points >= 18 || (font.weight() >= QFont::DemiBold && points >= 14);
}

struct TextArea
{
    // The widget whose painted region decides whether the text is shown; for views and text edits
    // it is the viewport.
    QWidget *widget;
    QString text;
    QRect rect;  // in the window's coordinates
    // Selects the 3:1 threshold instead of 4.5:1.
    bool large;
};

// Moves a rectangle from widget coordinates to window coordinates, which are also the image's
// pixel coordinates.
QRect inWindow(QWidget *widget, QWidget *window, const QRect &rect)
{
    return rect.translated(widget->mapTo(window, QPoint(0, 0)));
}

// The text of a button laid out as the style lays it: centred in the
// contents, beside the icon when there is one.
QRect buttonTextRect(QAbstractButton *button, const QRect &contents)
{
    // Measured with mnemonics applied, so "&Save" is measured as "Save".
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    int shift = 0;
    if (!button->icon().isNull())
        shift = (button->iconSize().width() + 4) / 2 * (button->layoutDirection() == Qt::RightToLeft ? -1 : 1);
    // Two spare pixels of width, but never wider or taller than the contents.
    QRect rect(0, 0, qMin(text.width() + 2, contents.width()), qMin(text.height(), contents.height()));
    rect.moveCenter(contents.center() + QPoint(shift, 0));
    return rect;
}

// Mirrors the button's state, text, icon and checked state into an option for asking the style
// where the button's parts lie.
QStyleOptionButton buttonOption(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isChecked())
        option.state |= QStyle::State_On;
    return option;
}

// Adds every non-empty cell lying wholly inside the viewport, reading at most the first 500 rows
// under the root index but every column.
void addViewCells(QAbstractItemView *view, QWidget *window, QList<TextArea> &areas)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QRect viewport = view->viewport()->rect();
    const int rows = qMin(model->rowCount(view->rootIndex()), 500);
    const int columns = model->columnCount(view->rootIndex());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QRect cell = view->visualRect(index);
            // Cells partly scrolled out of the viewport are skipped whole rather than clipped.
            if (!viewport.contains(cell))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // A font given by the model's FontRole takes precedence over the view's font for the
            // large-text test.
            const QFont font = index.data(Qt::FontRole).canConvert<QFont>()
                                   ? qvariant_cast<QFont>(index.data(Qt::FontRole))
                                   : view->font();
            // The 2 px inset trims the cell edges from the measured area.
            areas.append({view->viewport(), text, inWindow(view->viewport(), window, cell.adjusted(2, 2, -2, -2)),
                          isLarge(font)});
        }
}

// Adds one area per visible section with non-empty text that lies wholly inside the header's
// viewport.
void addHeaderSections(QHeaderView *header, QWidget *window, QList<TextArea> &areas)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The position is in viewport coordinates, with scrolling already applied.
        const int position = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        // A section spans the header's full height when horizontal and its full width when
        // vertical.
        const QRect rect = header->orientation() == Qt::Horizontal ? QRect(position, 0, size, header->height())
                                                                   : QRect(0, position, header->width(), size);
        if (!header->viewport()->rect().contains(rect))
            continue;
        // The header is the widget tested for being shown, while the coordinates are mapped from
        // its viewport.
        areas.append({header, text, inWindow(header->viewport(), window, rect.adjusted(2, 2, -2, -2)),
                      isLarge(header->font())});
    }
}

// Collects each visible text in the window with the rectangle it is painted in; disabled widgets
// and top-level windows are left out.
QList<TextArea> textAreas(QWidget *window)
{
    QList<TextArea> areas;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow() || !widget->isEnabled())
            continue;
        const bool large = isLarge(widget->font());
        // The casts are tried in this order and the first match wins; QHeaderView must come before
        // QAbstractItemView because a header is also an item view.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!label->text().isEmpty() && label->pixmap().isNull())
                areas.append({label, label->text(), inWindow(label, window, label->contentsRect()), large});
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            const QStyleOptionButton option = buttonOption(check);
            // The style's contents rectangle covers the label text beside the indicator, not the
            // indicator itself.
            const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            if (!check->text().isEmpty())
                areas.append({check, check->text(), inWindow(check, window, contents), large});
        } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
            const QStyleOptionButton option = buttonOption(radio);
            const QRect contents = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            if (!radio->text().isEmpty())
                areas.append({radio, radio->text(), inWindow(radio, window, contents), large});
        } else if (auto *tool = qobject_cast<QToolButton *>(widget)) {
            // Icon-only tool buttons draw no text.
            if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            QRect contents = tool->rect().adjusted(3, 3, -3, -3);
            // With text under an icon, only a band one font line high at the bottom is measured.
            if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !tool->icon().isNull())
                contents.setTop(contents.bottom() - tool->fontMetrics().height());
            // Inset 3 px from the button edge, then the text is centred in it like a push
            // button's.
            areas.append({tool, tool->text(), inWindow(tool, window, buttonTextRect(tool, contents)), large});
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            const QStyleOptionButton option = buttonOption(button);
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            areas.append({button, button->text(), inWindow(button, window, buttonTextRect(button, contents)), large});
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // displayText is what is painted, so echo-mode masking characters are measured rather
            // than the hidden text.
            if (!edit->displayText().isEmpty())
                areas.append({edit, edit->displayText(), inWindow(edit, window, edit->rect().adjusted(3, 3, -3, -3)),
                              large});
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // An editable combo's text lives in its child line edit, which this loop visits on its
            // own.
            if (combo->isEditable() || combo->currentText().isEmpty())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            option.frame = combo->hasFrame();
            option.subControls = QStyle::SC_All;
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // Trimmed 1 px at the sides and 2 px at the top and bottom of the edit field.
            areas.append({combo, combo->currentText(), inWindow(combo, window, field.adjusted(1, 2, -1, -2)), large});
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            if (group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.lineWidth = 1;
            option.textAlignment = group->alignment();
            // Frame and label sub-controls are both set so the style computes the title position
            // as it would when painting.
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            areas.append({group, group->title(), inWindow(group, window, title), large});
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            // Every tab is listed, current or not; empty tab texts are not filtered out here.
            for (int i = 0; i < tabs->count(); ++i)
                areas.append({tabs, tabs->tabText(i), inWindow(tabs, window, tabs->tabRect(i).adjusted(3, 3, -3, -3)),
                              large});
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            // Text edits are measured over their whole viewport less 2 px, with the document's
            // plain text used for the description.
            if (!plain->document()->isEmpty())
                areas.append({plain->viewport(), plain->toPlainText(),
                              inWindow(plain->viewport(), window, plain->viewport()->rect().adjusted(2, 2, -2, -2)),
                              large});
        } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
            if (!rich->document()->isEmpty())
                areas.append({rich->viewport(), rich->toPlainText(),
                              inWindow(rich->viewport(), window, rich->viewport()->rect().adjusted(2, 2, -2, -2)),
                              large});
        } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
            addHeaderSections(header, window, areas);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            addViewCells(view, window, areas);
        }
    }
    return areas;
}

// Line edits on their own, combos, spin boxes, text edits and item views other than headers count
// as boxes; a null widget gives false.
bool isBox(QWidget *widget)
{
    // A line edit inside a combo or spin box is part of that control, so only the parent counts as
    // the box.
    if (qobject_cast<QLineEdit *>(widget))
        return !qobject_cast<QComboBox *>(widget->parentWidget())
               && !qobject_cast<QAbstractSpinBox *>(widget->parentWidget());
    return qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
           || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
           || (qobject_cast<QAbstractItemView *>(widget) && !qobject_cast<QHeaderView *>(widget));
}

// Keeps boxes with any painted part at all; unlike wholeShown, a partly covered box still counts.
QList<QWidget *> shownBoxes(QWidget *window)
{
    QList<QWidget *> boxes;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisible() && !widget->isWindow() && isBox(widget)
            && !shownRegion(widget, window).isEmpty())
            boxes.append(widget);
    return boxes;
}

// The columns of the label's area where its text is drawn.
bool inkColumns(const QImage &image, const QRect &area, int *left, int *right)
{
    const Ink ink = measureInk(image, area);
    if (!ink.valid)
        return false;
    *left = area.right();
    *right = area.left();
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (contrast(image.pixelColor(x, y), ink.background) > 1.5) {
                *left = qMin(*left, x);
                *right = qMax(*right, x);
            }
    return *left <= *right;
}

// Same row when the vertical overlap is at least half the shorter height; e.g. two 20 px rects
// with tops 0 and 8 overlap 11 and pass (22 ≥ 20), but tops 0 and 10 give 9 and fail.
bool sameRow(const QRect &a, const QRect &b)
{
    const int overlap = qMin(a.bottom(), b.bottom()) - qMax(a.top(), b.top());
    return overlap * 2 >= qMin(a.height(), b.height());
}

bool near(const QColor &a, const QColor &b)
{
    // Colours count as matching when every channel is within 12.
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 && qAbs(a.blue() - b.blue()) <= 12;
}

}  // namespace

// Reports each text whose strongest ink is under 4.5:1 against its background, or 3:1 when large,
// and each enabled check box or radio indicator that reaches no pixel at 3:1 against its button's
// dominant colour.
QList<Finding> contrastFaults(QWidget *window, const QImage &image)
{
    QList<Finding> faults;
    for (const TextArea &area : textAreas(window)) {
        // Areas under 3 px, or less than nine tenths painted, are skipped rather than measured.
        if (area.rect.width() < 3 || area.rect.height() < 3 || !wholeShown(area.widget, window, area.rect))
            continue;
        const Ink ink = measureInk(image, area.rect);
        const double needed = area.large ? 3.0 : 4.5;
        if (ink.valid && ink.ratio < needed)
            faults.append({describe(area.widget, area.text),
                           QStringLiteral("text %1 on %2 reads %3, under %4")
                               .arg(ink.text.name(), ink.background.name(), ratioText(ink.ratio), ratioText(needed))});
    }
    // The square of a check box or radio button against the strip it stands on.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        const bool check = qobject_cast<QCheckBox *>(button);
        // Only visible, enabled check boxes and radio buttons have an indicator square to test.
        if (!button->isVisible() || !button->isEnabled() || (!check && !qobject_cast<QRadioButton *>(button)))
            continue;
        const QStyleOptionButton option = buttonOption(button);
        const QRect square = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
        const QRect shown = inWindow(button, window, square);
        if (!wholeShown(button, window, shown))
            continue;
        // The strip is the most common colour across the button's whole rectangle.
        const QColor strip = dominantColour(image, inWindow(button, window, button->rect()));
        // Starting from 1 means a square with no pixel inside the image reads 1:1 and is reported.
        double best = 1;
        const QRect inside = shown & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                best = qMax(best, contrast(image.pixelColor(x, y), strip));
        if (best < 3.0)
            faults.append({describe(button, button->text()),
                           QStringLiteral("its square stands out %1 from the strip %2, under 3.00:1")
                               .arg(ratioText(best), strip.name())});
    }
    return faults;
}

// For each plain-text label, picks the box it captions on the same row and reports a gap from ink
// to box over maxGap, and any other box on the row closer than twice that gap.
QList<Finding> captionFaults(QWidget *window, const QImage &image, int maxGap)
{
    QList<Finding> faults;
    const QList<QWidget *> boxes = shownBoxes(window);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // contentsRect keeps the label's margins and frame out of the measured area.
        const QRect area = inWindow(label, window, label->contentsRect());
        if (!wholeShown(label, window, area))
            continue;
        int inkLeft = 0;
        int inkRight = 0;
        // Gaps are measured from the drawn ink rather than the label's rectangle, so alignment and
        // padding inside the label do not count.
        if (!inkColumns(image, area, &inkLeft, &inkRight))
            continue;
        // A box on the label's row, its horizontal distance from the ink, and which side of the
        // ink it lies on.
        struct Beside
        {
            QWidget *box;
            int gap;
            bool leftOfText;
        };
        QList<Beside> row;
        for (QWidget *box : boxes) {
            const QRect rect(box->mapTo(window, QPoint(0, 0)), box->size());
            // A box that contains the label is never treated as its neighbour.
            if (!sameRow(rect, area) || box->isAncestorOf(label))
                continue;
            // leftOfText is true when the box ends before the first ink column; otherwise the gap
            // runs from the last ink column to the box's left edge.
            const bool leftOfText = rect.right() < inkLeft;
            const int gap = leftOfText ? inkLeft - rect.right() : rect.left() - inkRight;
            // A negative gap means the box overlaps the ink horizontally, and such boxes are left
            // out.
            if (gap >= 0)
                row.append({box, gap, leftOfText});
        }
        // Its own box: its buddy, or else the nearest box its text leads to.
        const Beside *own = nullptr;
        // A buddy found in the row wins and nothing later replaces it; only when the buddy is not
        // a box, or is absent, does the nearest box with leftOfText set win. A box buddy not on
        // the row leaves own null.
        for (const Beside &beside : row)
            if (beside.box == label->buddy() || (!isBox(label->buddy()) && beside.leftOfText
                                                 && (!own || beside.gap < own->gap)))
                own = &beside;
        if (!own)
            continue;  // no box to point to: a heading or a note
        // e.g. with maxGap 8, a gap of 12 px is reported.
        if (own->gap > maxGap)
            faults.append({describe(label, label->text()), QStringLiteral("stands %1 px from its box %2, more than %3 px")
                                                               .arg(own->gap)
                                                               .arg(describe(own->box))
                                                               .arg(maxGap)});
        // e.g. own gap 6 px: another box at 11 px is reported, one at 12 px is not; an own gap of
        // 0 never triggers this.
        for (const Beside &other : row)
            if (&other != own && other.gap < 2 * own->gap)
                faults.append({describe(label, label->text()),
                               QStringLiteral("stands %1 px from %2, not twice as far as from its own box %3 (%4 px)")
                                   .arg(other.gap)
                                   .arg(describe(other.box), describe(own->box))
                                   .arg(own->gap)});
    }
    return faults;
}

// Checks that each enabled shown box is painted near the theme's Base or AlternateBase, and that
// each visible header with sections is painted near its Button colour.
QList<Finding> boxColourFaults(QWidget *window, const QImage &image, const QPalette &theme)
{
    QList<Finding> faults;
    // Skips areas under 4 px or less than nine tenths painted; one near colour is enough to pass,
    // and a finding lists every allowed colour joined with " or ".
    const auto check = [&](QWidget *widget, const QRect &inside, const QList<QColor> &allowed, const QString &what) {
        const QRect area = inWindow(widget, window, inside);
        if (area.width() < 4 || area.height() < 4 || !wholeShown(widget, window, area))
            return;
        const QColor painted = dominantColour(image, area);
        for (const QColor &colour : allowed)
            if (near(painted, colour))
                return;
        QStringList names;
        for (const QColor &colour : allowed)
            names << colour.name();
        faults.append({describe(widget), QStringLiteral("%1 is painted %2, not the theme's %3")
                                             .arg(what, painted.name(), names.join(QStringLiteral(" or ")))});
    };
    const QList<QColor> boxColours = {theme.color(QPalette::Base), theme.color(QPalette::AlternateBase)};
    for (QWidget *widget : shownBoxes(window)) {
        if (!widget->isEnabled())
            continue;
        // Views and text edits paint their contents in the viewport, so the viewport rectangle is
        // checked rather than the frame.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            check(view->viewport(), view->viewport()->rect(), boxColours, QStringLiteral("the grid"));
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            check(plain->viewport(), plain->viewport()->rect(), boxColours, QStringLiteral("the text box"));
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            check(rich->viewport(), rich->viewport()->rect(), boxColours, QStringLiteral("the text box"));
        else
            check(widget, widget->rect().adjusted(3, 3, -3, -3), boxColours, QStringLiteral("the box"));
    }
    // Headers are checked separately because isBox leaves them out, and they need not be in
    // shownBoxes.
    for (QHeaderView *header : window->findChildren<QHeaderView *>())
        if (header->isVisible() && header->count() > 0)
            check(header->viewport(), header->viewport()->rect(), {theme.color(QPalette::Button)},
                  QStringLiteral("the header"));
    return faults;
}

namespace {

// A control Tab should reach on its own: not a part of a bigger one.
bool isTabStop(QWidget *widget, QWidget *window)
{
    // Requires the TabFocus bit, no focus proxy, visibility and being enabled; then any combo,
    // spin box or item view between the widget and the window rules it out, and some part must be
    // painted.
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || !widget->isVisible()
        || !widget->isEnabled())
        return false;
    for (QWidget *above = widget->parentWidget(); above && above != window; above = above->parentWidget())
        if (qobject_cast<QComboBox *>(above) || qobject_cast<QAbstractSpinBox *>(above)
            || qobject_cast<QAbstractItemView *>(above))
            return false;
    return !shownRegion(widget, window).isEmpty();
}

// Radio buttons of one exclusive group are one stop: Tab visits the chosen one.
const QObject *stopKey(QWidget *widget)
{
    // An exclusive QButtonGroup, or else the parent of an auto-exclusive radio, becomes the key,
    // so keyboardFaults expects one stop per group.
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        if (radio->group() && radio->group()->exclusive())
            return radio->group();
        if (radio->autoExclusive())
            return radio->parentWidget();
    }
    return widget;
}

QImage grabAround(QWidget *widget, QWidget *window)
{
    // Pending events from the focus change are handled first so the grab shows the new state.
    QApplication::processEvents();
    // A 3 px margin around the widget, clipped to the window, catches focus marks drawn just
    // outside it.
    const QRect area = inWindow(widget, window, widget->rect().adjusted(-3, -3, 3, 3)).intersected(window->rect());
    // Both grabs use RGB32 so their pixels compare in one format.
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that change at 3:1 or more between the two pictures.
int strongChanges(const QImage &before, const QImage &after)
{
    // Grabs of different sizes are not compared and count as no change.
    if (before.size() != after.size())
        return 0;
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)
                && contrast(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))) >= 3.0)
                ++changed;
    return changed;
}

}  // namespace

// Checks that Tab reaches every stop, and that each reached widget is not hidden, has an
// accessible name and shows its focus in enough strongly changed pixels.
QList<Finding> keyboardFaults(QWidget *window)
{
    QList<Finding> faults;
    QHash<const QObject *, QWidget *> expected;
    // The first widget found under each stop key stands for the whole key in findings.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (isTabStop(widget, window) && wholeShown(widget, window, widget->rect()) && !expected.contains(stopKey(widget)))
            expected.insert(stopKey(widget), widget);
    if (expected.isEmpty())
        return faults;

    QWidget *first = QApplication::focusWidget();
    // Without focus in this window, the first tab stop along the focus chain after the window gets
    // focus.
    if (!first || first->window() != window) {
        for (QWidget *widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain())
            if (isTabStop(widget, window)) {
                widget->setFocus(Qt::TabFocusReason);
                break;
            }
        first = QApplication::focusWidget();
    }
    QList<QWidget *> reached;
    // The press limit, e.g. 18 for 5 expected stops, ends a chain that cycles without returning to
    // the first widget.
    for (int press = 0; first && press < 3 * int(expected.size()) + 3; ++press) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            break;
        // The walk ends when focus returns to the first widget after at least one press, or when
        // focus leaves the window.
        if (!reached.contains(focus))
            reached.append(focus);
        else if (press > 0 && focus == first)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A key counts as reached when any reached widget shares it, so Tab may land on any radio
        // of a group.
        const bool found = std::any_of(reached.cbegin(), reached.cend(),
                                       [&](QWidget *widget) { return stopKey(widget) == it.key(); });
        if (!found)
            faults.append({describe(it.value()), QStringLiteral("Tab never reaches it")});
    }
    for (QWidget *widget : reached) {
        if (shownRegion(widget, window).isEmpty()) {
            faults.append({describe(widget), QStringLiteral("Tab reaches it while it is hidden behind other controls")});
            continue;
        }
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        // A missing interface or a name that is empty after trimming is reported.
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            faults.append({describe(widget), QStringLiteral("no accessible name")});
        // Focused and unfocused grabs are taken in this order, which leaves the widget without
        // focus until the end.
        widget->setFocus(Qt::TabFocusReason);
        const QImage focused = grabAround(widget, window);
        widget->clearFocus();
        const QImage plain = grabAround(widget, window);
        // A tab bar shows its focus on the current tab alone.
        const QTabBar *tabs = qobject_cast<QTabBar *>(widget);
        // e.g. an 80×24 button needs at least 104 pixels changing at 3:1, half its perimeter.
        const QSize marked = tabs && tabs->currentIndex() >= 0 ? tabs->tabRect(tabs->currentIndex()).size() : widget->size();
        const int needed = marked.width() + marked.height();
        const int changed = strongChanges(plain, focused);
        if (changed < needed)
            faults.append({describe(widget), QStringLiteral("focus shows in %1 pixels at 3:1, under %2").arg(changed).arg(needed)});
    }
    // Focus goes back to the widget the walk started from.
    if (first)
        first->setFocus(Qt::TabFocusReason);
    return faults;
}

}  // namespace LookCheck
