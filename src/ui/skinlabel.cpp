/*
 * Builds theme-coloured labels and field captions, and links each caption to its input box as
 * buddy and accessible name. Captions made by fieldCaption() carry a marker property.
 * nameBoxesByPlace() uses it to pair each unpaired caption with the nearest line edit, combo box
 * or spin box on its left in the same row. standBeside() places a caption right after its box
 * instead.
 */
#include "ui/skinlabel.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// Marks labels made by fieldCaption(), the only ones nameBoxesByPlace() pairs.
const char kCaptionProperty[] = "quorvelFieldCaption";
}

SkinLabel::SkinLabel(const QString &objectName, const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(objectName);
    setProperty("skinned", true);
}

SkinLabel *SkinLabel::fieldCaption(const QString &objectName, const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new SkinLabel(objectName, text, parent);
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(geometry);
    label->setProperty(kCaptionProperty, true);
    return label;
}

void SkinLabel::nameBox(QWidget *box)
{
    setBuddy(box);
    QString words = text();
    // For example " :Code" becomes "Code" once the colon is removed and the text is trimmed.
    words.remove(QLatin1Char(':'));
    box->setAccessibleName(words.trimmed());
}

void SkinLabel::nameBoxesByPlace(QWidget *container)
{
    for (SkinLabel *caption : container->findChildren<SkinLabel *>()) {
        if (!caption->property(kCaptionProperty).toBool() || caption->buddy())
            continue;
        const QRect own = caption->geometry();
        QWidget *nearest = nullptr;
        // Only siblings of the caption, under its own parent, are candidates.
        for (QObject *object : caption->parentWidget()->children()) {
            auto *box = qobject_cast<QWidget *>(object);
            if (!box || !(qobject_cast<QLineEdit *>(box) || qobject_cast<QComboBox *>(box)
                          || qobject_cast<QAbstractSpinBox *>(box)))
                continue;
            const QRect place = box->geometry();
            // The box's height must span the caption's vertical centre.
            const bool sameRow = place.top() <= own.center().y() && own.center().y() <= place.bottom();
            // Caption left 200, kGap 4: a box ending at x=203 qualifies and one ending at 205 does
            // not; between right edges 150 and 190, 190 wins.
            if (sameRow && place.right() <= own.left() + kGap
                && (!nearest || place.right() > nearest->geometry().right()))
                nearest = box;
        }
        if (nearest)
            caption->nameBox(nearest);
    }
}

void SkinLabel::standBeside(QWidget *box)
{
    // Blanks that lead the stored caption would stand between it and the box.
    const QString shown = text();
    qsizetype blanks = 0;
    while (blanks < shown.size() && shown.at(blanks) == QLatin1Char(' '))
        ++blanks;
    const QFontMetrics metrics(font());
    const int lead = metrics.horizontalAdvance(shown.left(blanks));
    const int width = metrics.horizontalAdvance(shown) + 2;
    const int height = qMax(metrics.height(), box->height());
    // Leading blanks are pulled back so the letters start kGap past the box: box right 99, blanks
    // 6 px wide, gives x = 99+1+4−6 = 98.
    setGeometry(box->geometry().right() + 1 + kGap - lead, box->geometry().center().y() - height / 2 + 1, width, height);
    nameBox(box);
}
