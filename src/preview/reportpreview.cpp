/*
 * Shows a report in its own right-to-left window: a toolbar for paging, zoom, printing and saving
 * as PDF, above a PreviewPages area. The preview keeps the rows through a shared pointer and owns
 * the layout built from them, and PreviewPages is given a reference to that layout. Paging and
 * zoom go through PreviewPages, and its currentPageChanged signal is what keeps the page box and
 * the previous and next buttons in step, whether the page changed by a button or by scrolling.
 * Printing and saving pass the layout to Report's print and PDF functions and record each success
 * in the audit trail.
 */
#include "preview/reportpreview.h"

#include "calendar/module7.h"
#include "preview/previewpages.h"
#include "report/reportpainter.h"
#include "ui/clock.h"
#include "ui/prompts.h"
#include "ui/windowkeys.h"
#include "store/audittrail.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Each zoom click multiplies or divides by 1.25, so two clicks in from 1.0 give 1.5625.
constexpr qreal kZoomStep = 1.25;

QPushButton *toolButton(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

// Documents folder, or home where there is none.
QString saveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Home is used also when a documents location is reported but its folder does not exist.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

// The rows are moved into a shared Rows, which the other constructor takes as a RowSource.
ReportPreview::ReportPreview(const Report::Design &design, Report::Rows rows, QWidget *parent)
    : ReportPreview(design, std::make_shared<const Report::Rows>(std::move(rows)), parent)
{
}

ReportPreview::ReportPreview(const Report::Design &design, std::shared_ptr<const Report::RowSource> rows,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), m_design(design), m_rows(std::move(rows)),
      m_layout(std::make_unique<Report::Layout>(m_design, *m_rows))
{
    setObjectName(QStringLiteral("ReportPreview"));
    CloseByKeyboard(this);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("پیش‌نمایش چاپ: %1").arg(m_design.displayName()));

    Pages = new PreviewPages(*m_layout, this);
    PreviousPage = toolButton(QStringLiteral("PreviousPage"), QStringLiteral("صفحه قبل"), this);
    NextPage = toolButton(QStringLiteral("NextPage"), QStringLiteral("صفحه بعد"), this);
    PageNumber = new QSpinBox(this);
    PageNumber->setObjectName(QStringLiteral("PageNumber"));
    PageNumber->setAccessibleName(QStringLiteral("شمارهٔ صفحه"));
    // The box counts pages from 1, the preview from 0; the handlers below convert each way.
    PageNumber->setRange(1, m_layout->pageCount());
    // With keyboard tracking off, valueChanged fires when typing ends rather than per digit, so
    // typing 12 does not first jump to page 1.
    PageNumber->setKeyboardTracking(false);
    PageCount = new QLabel(QStringLiteral("از %1").arg(m_layout->pageCount()), this);
    PageCount->setObjectName(QStringLiteral("PageCount"));
    auto *zoomIn = toolButton(QStringLiteral("ZoomIn"), QStringLiteral("بزرگ‌نمایی"), this);
    auto *zoomOut = toolButton(QStringLiteral("ZoomOut"), QStringLiteral("کوچک‌نمایی"), this);
    auto *fitWidth = toolButton(QStringLiteral("FitWidth"), QStringLiteral("هم‌عرض پنجره"), this);
    auto *print = toolButton(QStringLiteral("Print"), QStringLiteral("چاپ"), this);
    auto *savePdf = toolButton(QStringLiteral("SavePdf"), QStringLiteral("ذخیره PDF"), this);
    auto *closeButton = toolButton(QStringLiteral("Close"), QStringLiteral("بستن"), this);

    auto *tools = new QHBoxLayout;
    tools->addWidget(PreviousPage);
    tools->addWidget(new QLabel(QStringLiteral("صفحه"), this));
    tools->addWidget(PageNumber);
    tools->addWidget(PageCount);
    tools->addWidget(NextPage);
    tools->addSpacing(16);
    tools->addWidget(zoomIn);
    tools->addWidget(zoomOut);
    tools->addWidget(fitWidth);
    tools->addStretch();
    tools->addWidget(print);
    tools->addWidget(savePdf);
    tools->addWidget(closeButton);
    auto *column = new QVBoxLayout(this);
    column->addLayout(tools);
    column->addWidget(Pages, 1);

    // showPage clamps, so a click past either end stays on the first or last page.
    connect(PreviousPage, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(NextPage, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(PageNumber, &QSpinBox::valueChanged, this, [this](int number) { goToPage(number - 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(zoom() * kZoomStep); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(zoom() / kZoomStep); });
    // Goes straight to the pages area, which keeps refitting on resize until another zoom is
    // chosen.
    connect(fitWidth, &QPushButton::clicked, Pages, &PreviewPages::fitWidth);
    connect(print, &QPushButton::clicked, this, &ReportPreview::Print_Click);
    connect(savePdf, &QPushButton::clicked, this, &ReportPreview::SavePdf_Click);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(Pages, &PreviewPages::currentPageChanged, this, &ReportPreview::showPageNumber);
    // Called once by hand, since no signal arrives for the first page; it sets the box and the
    // buttons' first state.
    showPageNumber(0);

    // A page as wide as the window, within a size that suits a laptop screen.
    QSize size(900, 700);
    // The default size is shrunk to the primary screen's available area when there is a screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);
}

ReportPreview::~ReportPreview() = default;

const Report::Layout &ReportPreview::reportLayout() const
{
    return *m_layout;
}

int ReportPreview::currentPage() const
{
    return Pages->currentPage();
}

qreal ReportPreview::zoom() const
{
    return Pages->zoom();
}

ReportPreview *ReportPreview::show(const Report::Design &design, Report::Rows rows, QWidget *owner)
{
    return show(design, std::make_shared<const Report::Rows>(std::move(rows)), owner);
}

ReportPreview *ReportPreview::show(const Report::Design &design, std::shared_ptr<const Report::RowSource> rows,
                                   QWidget *owner)
{
    auto *preview = new ReportPreview(design, std::move(rows));
    // The window deletes itself when closed, so the returned pointer is good only while it is
    // open.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    if (owner) {
        // Dressed like the window it was shown from.
        preview->setPalette(owner->window()->palette());
        preview->setStyleSheet(owner->window()->styleSheet());
        preview->move(owner->window()->geometry().topLeft() + QPoint(40, 40));
    }
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

void ReportPreview::goToPage(int page)
{
    Pages->showPage(page);
}

void ReportPreview::setZoom(qreal zoom)
{
    Pages->setZoom(zoom);
}

void ReportPreview::showPageNumber(int page)
{
    // Blocked so that setting the box does not come back through valueChanged into goToPage.
    const QSignalBlocker quiet(PageNumber);
    PageNumber->setValue(page + 1);
    PreviousPage->setEnabled(page > 0);
    NextPage->setEnabled(page < m_layout->pageCount() - 1);
    emit pageChanged(page);
}

void ReportPreview::Print_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_design.displayName());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("چاپ %1").arg(m_design.displayName()));
    dialog.setMinMax(1, m_layout->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // These stand for all pages; PageRange turns the dialog's numbers from 1-based to 0-based, so
    // pages 3 to 5 become 2 to 4, and CurrentPage gives the page the preview shows.
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = currentPage();
    }
    // Printed to a PDF file, the pages are written as Save as PDF writes
    // them, so that their text can be found and copied as it was stored.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QString error;
        // The same range goes to writePdf; a failure shows its error text, and only a success is
        // audited with the file's name.
        if (!Report::writePdf(*m_layout, printer.outputFileName(), m_design.displayName(), &error, first, last))
            prompts().message(this, error, QStringLiteral("خطا"), Prompts::Icon::Critical);
        else
            AuditTrail::record(AuditTrail::Action::Print, {},
                               QStringLiteral("%1 → %2").arg(m_design.displayName(), printer.outputFileName()));
        return;
    }
    // The whole sheet is the report's: it keeps its own margins.
    printer.setFullPage(true);
    // A failed print gets a general message and no audit record.
    if (!Report::printPages(*m_layout, printer, first, last)) {
        prompts().message(this, QStringLiteral("گزارش به چاپگر فرستاده نشد."), QStringLiteral("خطا"),
                          Prompts::Icon::Critical);
        return;
    }
    AuditTrail::record(AuditTrail::Action::Print, {},
                       QStringLiteral("%1 → printer %2").arg(m_design.displayName(), printer.printerName()));
}

void ReportPreview::SavePdf_Click()
{
    // The date text has its slashes turned to dashes, because a slash would be read as a folder
    // separator in the suggested path.
    const QString date = Module7::SolarDateText(Clock::now().date(), 0).replace(QLatin1Char('/'), QLatin1Char('-'));
    // Suggested name: the design's name, a dash, the date and .pdf, in the documents or home
    // folder.
    const QString suggested = QDir(saveFolder()).filePath(m_design.displayName() + QLatin1Char('-') + date + QStringLiteral(".pdf"));
    QString path = prompts().saveFileName(this, QStringLiteral("ذخیره گزارش به صورت PDF"), suggested,
                                          QStringLiteral("PDF (*.pdf)"));
    // An empty answer ends here with nothing written.
    if (path.isEmpty())
        return;
    // The extension is added only when missing in any letter case, so a name ending in .PDF is
    // kept as is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!Report::writePdf(*m_layout, path, m_design.displayName(), &error)) {
        prompts().message(this, error, QStringLiteral("خطا"), Prompts::Icon::Critical);
        return;
    }
    // Audited only after writePdf succeeded, with the path actually written.
    AuditTrail::record(AuditTrail::Action::Print, {}, QStringLiteral("%1 → %2").arg(m_design.displayName(), path));
}
