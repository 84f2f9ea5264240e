/*
 * Draws an SVG resource into a label at the screen's pixel density and emits clicked() when the
 * left button is released over it. makeButton() also makes it a keyboard and screen-reader button:
 * it takes focus, draws a dashed frame while focused, and emits activated() on Space or Enter. It
 * also registers an accessibility factory that presents any PictureBox marked as a button as a
 * QAccessible::Button with a press action.
 */
#include "ui/picturebox.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// A picture made a button is announced as one, with the press action.
class PictureButtonAccessible : public QAccessibleWidget
{
public:
    explicit PictureButtonAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            emit static_cast<PictureBox *>(widget())->activated();
    }
};

// Returning nullptr for any other object leaves Qt to build its usual interface for it.
QAccessibleInterface *pictureButtonFactory(const QString &className, QObject *object)
{
    auto *picture = qobject_cast<PictureBox *>(object);
    if (className == QLatin1String("PictureBox") && picture && picture->isButton())
        return new PictureButtonAccessible(picture);
    return nullptr;
}

}  // namespace

PictureBox::PictureBox(const QString &objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
}

void PictureBox::makeButton(const QString &name, const QColor &frameColour)
{
    // The function-local static installs the factory once per process, on the first makeButton()
    // call.
    static const bool installed = [] {
        QAccessible::installFactory(pictureButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    m_button = true;
    m_frame = frameColour;
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_button && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        emit activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_button || !hasFocus())
        return;
    QPainter painter(this);
    QPen pen(m_frame.isValid() ? m_frame : palette().color(QPalette::WindowText), 2, Qt::DashLine);
    painter.setPen(pen);
    // The inset keeps the two-pixel pen inside the widget: on a 100×50 widget the frame runs from
    // (1,1) to (97,47).
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void PictureBox::setSvg(const QString &resource)
{
    m_svg = resource;
    render();
}

void PictureBox::render()
{
    // With no resource or a zero size nothing is drawn yet; resizeEvent() calls this again once
    // the widget has a size.
    if (m_svg.isEmpty() || size().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // The pixmap has device pixels, for example 200×100 for a 100×50 widget at ratio 2, while the
    // SVG is drawn in logical units.
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(m_svg).render(&painter, QRectF(QPointF(0, 0), QSizeF(size())));
    painter.end();
    setPixmap(pixmap);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    render();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the widget counts, so pressing and then dragging off cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
