/*
 * Stacks the report's pages in a column inside a scroll area and paints only those that meet the
 * part being repainted. A page's size in pixels comes from the layout's page size in twips, the
 * zoom and the screen's logical DPI; a page plus the gap under it is the step that scroll
 * positions, painting and the current page are all reckoned in. updateScrollBars runs after
 * anything that changes the zoom or the viewport's size, because the scroll ranges are derived
 * from those. Scrolling repaints and recomputes the current page, except while showPage is moving
 * the bar itself.
 */
#include "preview/previewpages.h"

#include "report/reportpainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

constexpr int kGap = 16;  // pixels around and between pages
constexpr qreal kTwipsPerInch = 1440.0;
// Bounds shared by setZoom and widthZoom: a tenth of the paper's real size up to eight times it.
constexpr qreal kMinZoom = 0.1;
constexpr qreal kMaxZoom = 8.0;

}  // namespace

PreviewPages::PreviewPages(const Report::Layout &layout, QWidget *parent) : QAbstractScrollArea(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("Pages"));
    setAccessibleName(QStringLiteral("صفحه‌های گزارش"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    updateScrollBars();
}

QSize PreviewPages::sizeHint() const
{
    // One page at the current zoom with a gap on each side, room for the vertical scroll bar and
    // the frame; the height fits one page with its gaps.
    const QSize page = pageSize();
    return {page.width() + 2 * kGap + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            page.height() + 2 * kGap};
}

QSize PreviewPages::pageSize() const
{
    // Twips are 1/1440 inch, so pixels are twips × zoom / 1440 × DPI; a width of 11520 twips (8
    // inches) at zoom 1 and 96 DPI gives 768 pixels. Each side is at least 1, so pageStep is never
    // zero when it is divided by.
    const qreal perTwip = m_zoom / kTwipsPerInch;
    return {qMax(1, qRound(Report::kPageWidth * perTwip * logicalDpiX())),
            qMax(1, qRound(Report::kPageHeight * perTwip * logicalDpiY()))};
}

int PreviewPages::pageStep() const
{
    return pageSize().height() + kGap;
}

qreal PreviewPages::widthZoom() const
{
    const qreal paperWidth = Report::kPageWidth / kTwipsPerInch * logicalDpiX();
    // The zoom at which the paper fills the viewport less a gap on each side: an 816-pixel
    // viewport and 768-pixel paper give (816 − 32) / 768 ≈ 1.02.
    return std::clamp((viewport()->width() - 2 * kGap) / paperWidth, kMinZoom, kMaxZoom);
}

void PreviewPages::setZoom(qreal zoom)
{
    // Any explicit zoom ends fit-to-width; fitWidth sets it again after this call returns.
    m_fitWidth = false;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Keep the same spot of the document at the top of the viewport.
    QScrollBar *bar = verticalScrollBar();
    // The top of the view as a fraction of the whole scrolled length (maximum plus a page): value
    // 500 of 900 + 100 gives 0.5, applied to the new length once the ranges are rebuilt. qMax
    // keeps the divisor at least 1.
    const qreal along = bar->value() / qreal(qMax(1, bar->maximum() + bar->pageStep()));
    m_zoom = zoom;
    updateScrollBars();
    bar->setValue(qRound(along * (bar->maximum() + bar->pageStep())));
    viewport()->update();
}

void PreviewPages::fitWidth()
{
    setZoom(widthZoom());
    // Set after setZoom, which clears it, so resizeEvent keeps refitting.
    m_fitWidth = true;
}

void PreviewPages::showPage(int page)
{
    // A page out of range is brought to the first or last.
    page = std::clamp(page, 0, m_layout.pageCount() - 1);
    // The last pages cannot scroll up to the top; they are still the page asked for.
    const bool changed = page != m_currentPage;
    m_currentPage = page;
    // While set, followScroll, reached through scrollContentsBy as the bar moves, leaves
    // m_currentPage alone, so the page asked for stays current even where the bar stops short of
    // it.
    m_showingPage = true;
    // The product is taken in 64 bits and capped at INT_MAX, the most a scroll bar value can hold.
    verticalScrollBar()->setValue(int(std::min<qint64>(qint64(page) * pageStep(), INT_MAX)));
    m_showingPage = false;
    if (changed)
        emit currentPageChanged(page);
}

void PreviewPages::updateScrollBars()
{
    const QSize page = pageSize();
    const QSize view = viewport()->size();
    // Whole content height: each page with the gap below it, plus the gap above the first.
    const qint64 total = qint64(m_layout.pageCount()) * pageStep() + kGap;
    QScrollBar *vertical = verticalScrollBar();
    vertical->setPageStep(view.height());
    vertical->setSingleStep(qMax(1, view.height() / 10));
    // The range ends where the bottom of the content meets the bottom of the view; it is never
    // negative and capped to int.
    vertical->setRange(0, int(std::clamp<qint64>(total - view.height(), 0, INT_MAX)));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setPageStep(view.width());
    horizontal->setSingleStep(qMax(1, view.width() / 10));
    // How far a page with its side gaps is wider than the view; zero when it fits.
    horizontal->setRange(0, qMax(0, page.width() + 2 * kGap - view.width()));
}

int PreviewPages::pageLeft() const
{
    const int spare = viewport()->width() - pageSize().width();
    // With room for a gap on each side the page is centred, and the horizontal bar does not move
    // it.
    if (spare >= 2 * kGap)
        return spare / 2;
    // The scroll bar's value runs from the start of the line: the right edge
    // in a right-to-left window.
    const QScrollBar *bar = horizontalScrollBar();
    const int offset = isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
    return kGap - offset;
}

void PreviewPages::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fitWidth)
        fitWidth();
    updateScrollBars();
}

void PreviewPages::scrollContentsBy(int, int)
{
    // paintEvent places the pages from the bars' values, so a scroll needs only a repaint.
    viewport()->update();
    followScroll();
}

void PreviewPages::followScroll()
{
    if (m_showingPage)
        return;
    // The page being read is the one whose upper half meets the top of the view.
    const int probe = verticalScrollBar()->value() + qMin(viewport()->height(), pageSize().height()) / 2;
    const int page = std::clamp(probe / pageStep(), 0, m_layout.pageCount() - 1);
    if (page != m_currentPage) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

void PreviewPages::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // Holds only this paint's pages, so after a partial repaint it can be shorter than what is
    // visible.
    m_lastPainted.clear();
    const QSize size = pageSize();
    const int step = pageStep();
    const int scrolled = verticalScrollBar()->value();
    const int left = pageLeft();
    const QRect dirty = event->rect();
    // The first page that can meet the dirty rectangle, from its top in content coordinates; the
    // loop stops at the first page lying wholly below it.
    const int first = std::max(0, (scrolled + dirty.top() - kGap) / step);
    const qreal scale = size.width() / qreal(Report::kPageWidth);
    for (int index = first; index < m_layout.pageCount(); ++index) {
        const QRect paper(left, kGap + int(qint64(index) * step - scrolled), size.width(), size.height());
        if (paper.top() > dirty.bottom())
            break;
        if (!paper.intersects(dirty))
            continue;
        // The translucent shadow goes down before the sheet, so only its right and bottom strips
        // stay visible.
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(paper, Qt::white);
        painter.save();
        // Clipped to the sheet and scaled from twips to pixels, so paintPage draws in page units;
        // save and restore keep this transform from reaching the next page.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter.scale(scale, size.height() / qreal(Report::kPageHeight));
        Report::paintPage(painter, m_layout.page(index));
        painter.restore();
        ++m_paintedPages;
        m_lastPainted.append(index);
    }
    // Keyboard focus: a frame round the view in the window's text colour,
    // which stands out from the dark band the pages lie on in every theme.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 3));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 3-pixel pen, so the whole stroke lies inside the viewport.
        painter.drawRect(QRectF(viewport()->rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void PreviewPages::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame is drawn in paintEvent, so gaining or losing focus needs a repaint.
    viewport()->update();
}

void PreviewPages::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
