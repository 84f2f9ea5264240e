/*
 * Shows the analysis of one group's scores, or of every group's together, in a fixed-size window
 * with three tabs: a group statistics table with its ANOVA line, an item table with its alpha
 * line, and three charts. The constructor builds the choice panel, the tab pages and the command
 * panel, attaches the theme and then calls Form_Load, which reads the item texts and the results
 * of every group. m_results and m_shownChoice are the shared state that the tables, charts, print
 * and export all read; readChoice replaces both together, and only when a read succeeds. A failed
 * or cancelled read when the group chooser changes puts the chooser back, without a signal, on the
 * index still shown. Exports read every column of the shown choice fresh from the store rather
 * than from m_results; printing uses m_results as shown.
 */
#include "analysis/frmanalysis.h"

#include "analysis/groupresults.h"

#include "analysis/analysischarts.h"
#include "analysis/analysisformat.h"
#include "analysis/analysisreport.h"
#include "analysis/analysistext.h"
#include "analysis/frmanalysistext.h"
#include "analysis/progresswatch.h"
#include "preview/reportpreview.h"
#include "report/resultreports.h"
#include "store/recordset.h"
#include "ui/fonts.h"
#include "ui/panels.h"
#include "ui/prompts.h"
#include "ui/skinlabel.h"
#include "ui/storeerror.h"
#include "ui/twips.h"
#include "ui/taborder.h"
#include "ui/windowkeys.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The window's size and the room kept round its parts, in pixels.
constexpr int kWidth = 860;
constexpr int kHeight = 640;
constexpr int kMargin = 12;
// The gap kept inside panels and tab pages, between their edge and their parts.
constexpr int kInner = 10;

// The bold face shared by every button of the command panel.
QFont buttonFont()
{
    QFont font = arialFont(10);
    font.setBold(true);
    return font;
}

// A read-only table with no rows, one column per caption, that selects a whole row at a time;
// callers add the rows.
QTableWidget *makeTable(QWidget *parent, const QString &name, const QString &spokenName, const QStringList &columns)
{
    auto *table = new QTableWidget(0, int(columns.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(spokenName);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    // Reached by Tab so that a screen reader can read it cell by cell; the
    // arrows move within it and Tab goes on.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    // Each row is 26 px high, which the statistics page counts on when it sizes its table.
    table->verticalHeader()->setDefaultSectionSize(26);
    table->horizontalHeader()->setFont(nazaninFont(10, true));
    table->horizontalHeader()->setHighlightSections(false);
    table->setFont(nazaninFont(10));
    return table;
}

// A new unowned item; the table takes it over on setItem.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// An empty view; its chart is put in later by replaceChart each time the results are shown.
QChartView *makeChartView(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setGeometry(geometry);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    // A picture to look at: named for screen readers, but nothing for the keys to do.
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    // A chart's axes run left to right like its numbers; its Persian words shape all the same.
    view->setLayoutDirection(Qt::LeftToRight);
    return view;
}

// Puts a new chart in the view and lets the one before it go.
void replaceChart(QChartView *view, QChart *chart)
{
    // setChart hands the old chart back to the caller instead of deleting it, so it is kept here
    // and deleted once the view holds the new one.
    QChart *previous = view->chart();
    view->setChart(chart);
    view->setAccessibleName(chart->title());
    delete previous;
}

// filter refers to a FrmAnalysisText string rather than holding a copy, so it is good only while
// that string lives.
struct ExportKind
{
    const char *suffix;
    const QString &filter;
};

// Csv, and any value outside the three named, falls through to the csv suffix and filter.
ExportKind exportKind(Analysis::ExportFormat format)
{
    switch (format) {
    case Analysis::ExportFormat::Sav:
        return {"sav", FrmAnalysisText::SavFilter};
    case Analysis::ExportFormat::Xlsx:
        return {"xlsx", FrmAnalysisText::XlsxFilter};
    case Analysis::ExportFormat::Csv:
        break;
    }
    return {"csv", FrmAnalysisText::CsvFilter};
}

}  // namespace

// Form_Load runs after every widget and the theme exist, because it fills the one and applies the
// other; tab order and box names are set last so that they cover every widget.
FrmAnalysis::FrmAnalysis(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmAnalysis"));
    CloseByKeyboard(this);
    setWindowTitle(FrmAnalysisText::WindowCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(kWidth, kHeight);

    // The record set the window theme below is built on; Form_Load opens it before the theme is
    // applied.
    Adodc1 = new RecordSet(QStringLiteral("Adodc1"), QStringLiteral("Theme"), this);

    Title = new SkinLabel(QStringLiteral("Title"), FrmAnalysisText::Title, this);
    // The title spans the window less a margin on each side.
    Title->setGeometry(kMargin, 6, kWidth - 2 * kMargin, 40);
    Title->setAlignment(Qt::AlignCenter);
    Title->setProperty("role", QStringLiteral("title"));
    Title->setFont(QFont(QStringLiteral("B Titr"), 15));

    buildChoicePanel();
    buildViews();
    buildCommandPanel();

    m_theme = std::make_unique<WindowTheme>(this, Adodc1, QStringLiteral("Text1"));
    Text1 = m_theme->box();

    Form_Load();
    OrderTabsByPlace(this);
    SkinLabel::nameBoxesByPlace(this);
}

FrmAnalysis::~FrmAnalysis() = default;

void FrmAnalysis::buildChoicePanel()
{
    Frame1 = Panel(this, QStringLiteral("Frame1"), QRect(kMargin, 50, kWidth - 2 * kMargin, 46));
    GroupChooser = new QComboBox(Frame1);
    GroupChooser->setObjectName(QStringLiteral("GroupChooser"));
    GroupChooser->setFont(nazaninFont(11));
    GroupChooser->addItem(AnalysisText::AllGroups);
    GroupChooser->addItems(Analysis::groupNames());
    GroupCaption = SkinLabel::fieldCaption(QStringLiteral("GroupCaption"), FrmAnalysisText::GroupCaption, Frame1, QRect());
    GroupCaption->setFont(nazaninFont(11, true));
    // The caption stands at the panel's right edge, its box one gap to its left.
    const int captionWidth = QFontMetrics(GroupCaption->font()).horizontalAdvance(GroupCaption->text()) + 2;
    const int chooserWidth = 150;
    // Chooser index 0 is every group and index i above it is groupNames()[i − 1]; readChoice,
    // groupLabel and exportAs all use this mapping.
    GroupChooser->setGeometry(Frame1->width() - kInner - captionWidth - SkinLabel::kGap - chooserWidth, 8, chooserWidth, 30);
    GroupCaption->standBeside(GroupChooser);

    SubjectCount = new SkinLabel(QStringLiteral("SubjectCount"), QString(), Frame1);
    SubjectCount->setFont(nazaninFont(11));
    // At the start of the line, the right in a right-to-left window (AlignRight would be mirrored to the left).
    SubjectCount->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The count runs from the panel's inner edge to four gaps short of the chooser: with the
    // chooser at x 590 it is 550 px wide.
    SubjectCount->setGeometry(kInner, 6, GroupChooser->x() - 3 * kInner - kInner, 34);
    // Connected only after the items are added, since adding the first item makes it current and
    // signals a change that would start a read.
    connect(GroupChooser, &QComboBox::currentIndexChanged, this, &FrmAnalysis::GroupChooser_Change);
}

void FrmAnalysis::buildViews()
{
    Views = new QTabWidget(this);
    Views->setObjectName(QStringLiteral("Views"));
    Views->setAccessibleName(FrmAnalysisText::WindowCaption);
    // The tab widget is 470 px high; the items page sizes its table from the same 470.
    Views->setGeometry(kMargin, 104, kWidth - 2 * kMargin, 470);
    Views->setFont(nazaninFont(11, true));
    Views->addTab(buildStatisticsPage(), FrmAnalysisText::StatisticsTab);
    Views->addTab(buildItemsPage(), FrmAnalysisText::ItemsTab);
    Views->addTab(buildChartsPage(), FrmAnalysisText::ChartsTab);
}

QWidget *FrmAnalysis::buildStatisticsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("StatisticsPage"));
    // The page width less its inner gaps and 4 px more: 860 − 24 − 20 − 4 = 812.
    const int width = kWidth - 2 * kMargin - 2 * kInner - 4;
    GroupTable = makeTable(page, QStringLiteral("GroupTable"), FrmAnalysisText::StatisticsTab,
                           {FrmAnalysisText::GroupColumn, FrmAnalysisText::CountColumn, FrmAnalysisText::MeanColumn,
                            FrmAnalysisText::SdColumn, FrmAnalysisText::MinColumn, FrmAnalysisText::MedianColumn,
                            FrmAnalysisText::MaxColumn});
    // Room for a 30 px header and eight rows of 26 px plus 4, 242 px in all, with both scroll bars
    // off.
    GroupTable->setGeometry(kInner, kInner, width, 30 + 8 * 26 + 4);
    GroupTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    GroupTable->horizontalHeader()->setMinimumHeight(30);
    GroupTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GroupTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    AnovaResult = new SkinLabel(QStringLiteral("AnovaResult"), QString(), page);
    // The ANOVA line sits 14 px under the table's bottom edge.
    AnovaResult->setGeometry(kInner, GroupTable->geometry().bottom() + 14, width, 56);
    // A face whose families hold every letter of the line, η² too, so that no
    // letter comes from a stranger face of another size.
    AnovaResult->setFont(arialFont(11));
    AnovaResult->setWordWrap(true);
    AnovaResult->setAlignment(Qt::AlignLeading | Qt::AlignTop);

    NoScores = new SkinLabel(QStringLiteral("NoScores"), FrmAnalysisText::NoScores, page);
    // Placed where the table stands; showResults shows it in place of the table and the ANOVA line
    // when no subject is scored.
    NoScores->setGeometry(kInner, kInner + 20, width, 90);
    NoScores->setFont(nazaninFont(13, true));
    NoScores->setWordWrap(true);
    NoScores->setAlignment(Qt::AlignCenter);
    NoScores->hide();
    return page;
}

QWidget *FrmAnalysis::buildItemsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ItemsPage"));
    const int width = kWidth - 2 * kMargin - 2 * kInner - 4;
    AlphaResult = new SkinLabel(QStringLiteral("AlphaResult"), QString(), page);
    AlphaResult->setGeometry(kInner, 6, width, 48);
    AlphaResult->setFont(arialFont(11));
    AlphaResult->setWordWrap(true);
    AlphaResult->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

    ItemTable = makeTable(page, QStringLiteral("ItemTable"), FrmAnalysisText::ItemsTab,
                          {FrmAnalysisText::ItemColumn, FrmAnalysisText::ItemTextColumn, FrmAnalysisText::MeanColumn,
                           FrmAnalysisText::SdColumn, FrmAnalysisText::ItemTotalColumn,
                           FrmAnalysisText::AlphaIfDeletedColumn});
    // Starts under the alpha line at 60 and is 470 − 36 − 60 − 10 = 364 px high.
    ItemTable->setGeometry(kInner, 60, width, 470 - 36 - 60 - kInner);
    ItemTable->setWordWrap(false);
    // Long item texts are cut at their left end; the full text stays in each cell's tooltip.
    ItemTable->setTextElideMode(Qt::ElideLeft);
    ItemTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = ItemTable->horizontalHeader();
    header->setMinimumHeight(30);
    const QFontMetrics metrics(header->font());
    // Column 1, the item text, stretches into whatever the others leave; each other column is
    // fixed at the wider of its caption and the sample number −0.5 in alpha's format, plus 28 px.
    for (int column = 0; column < ItemTable->columnCount(); ++column) {
        if (column == 1) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        const QString caption = ItemTable->horizontalHeaderItem(column)->text();
        header->resizeSection(column, std::max(metrics.horizontalAdvance(caption),
                                               metrics.horizontalAdvance(AnalysisFormat::fixed(-0.5, AnalysisFormat::Decimals::Alpha)))
                                          + 28);
    }
    return page;
}

QWidget *FrmAnalysis::buildChartsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ChartsPage"));
    const int width = kWidth - 2 * kMargin - 2 * kInner - 4;
    // Right to left: the group means, the twenty items beside them, the
    // histogram across the page under both, so that every range reads whole.
    const int groupsWidth = width * 2 / 5;
    GroupMeans = makeChartView(page, QStringLiteral("GroupMeans"), QRect(kInner + width - groupsWidth, 6, groupsWidth, 208));
    ItemMeans = makeChartView(page, QStringLiteral("ItemMeans"), QRect(kInner, 6, width - groupsWidth - kInner, 208));
    ScoreHistogram = makeChartView(page, QStringLiteral("ScoreHistogram"), QRect(kInner, 220, width, 204));
    return page;
}

void FrmAnalysis::buildCommandPanel()
{
    // The panel runs from y 582 to 630, inside the 640 px window.
    Frame2 = Panel(this, QStringLiteral("Frame2"), QRect(kMargin, 582, kWidth - 2 * kMargin, 48));
    const int buttonWidth = 130;
    const int top = 7;
    const int height = 34;
    // Buttons are laid leftward from the panel's right inner edge: with an 836 px panel, right
    // starts at 826, so the export buttons stand at x 696, 556 and 416 and the print button at
    // 276.
    int right = Frame2->width() - kInner;
    const auto next = [&](const char *name, const QString &caption) {
        QPushButton *button =
            PanelButton(Frame2, QString::fromLatin1(name), caption, QRect(right - buttonWidth, top, buttonWidth, height), buttonFont());
        // Not auto-default, so a button that has the focus does not also become the one Enter
        // presses.
        button->setAutoDefault(false);
        right -= buttonWidth + kInner;
        return button;
    };
    ExportSav = next("ExportSav", FrmAnalysisText::ExportSavCaption);
    ExportXlsx = next("ExportXlsx", FrmAnalysisText::ExportXlsxCaption);
    ExportCsv = next("ExportCsv", FrmAnalysisText::ExportCsvCaption);
    PrintAnalysis = next("PrintAnalysis", FrmAnalysisText::PrintCaption);
    // Close stands alone at the panel's left inner edge, away from the others.
    CloseAnalysis = PanelButton(Frame2, QStringLiteral("CloseAnalysis"), FrmAnalysisText::CloseCaption,
                                QRect(kInner, top, buttonWidth, height), buttonFont());
    CloseAnalysis->setAutoDefault(false);
    connect(ExportSav, &QPushButton::clicked, this, [this] { exportAs(Analysis::ExportFormat::Sav); });
    connect(ExportXlsx, &QPushButton::clicked, this, [this] { exportAs(Analysis::ExportFormat::Xlsx); });
    connect(ExportCsv, &QPushButton::clicked, this, [this] { exportAs(Analysis::ExportFormat::Csv); });
    connect(PrintAnalysis, &QPushButton::clicked, this, &FrmAnalysis::PrintAnalysis_Click);
    // close() leads to closeEvent, which emits closed.
    connect(CloseAnalysis, &QPushButton::clicked, this, &QWidget::close);
}

// The theme, the item texts and the subjects of every group.
void FrmAnalysis::Form_Load()
{
    // The theme draws on the record set, so it is opened before apply.
    StoreSucceeded(this, Adodc1->open(), *Adodc1);
    m_theme->apply();
    QString error;
    StoreFailure failure = StoreFailure::Other;
    // An empty list is taken as a failed read; the item table then shows empty texts, since
    // value() gives an empty string for a missing row.
    m_itemTexts = Analysis::readItemTexts(&error, &failure);
    if (m_itemTexts.isEmpty())
        ShowStoreFailure(this, failure, error);
    // Index 0 is every group; if this read fails m_results keeps its default and the window shows
    // that instead.
    readChoice(0);
    showResults();
}

QString FrmAnalysis::groupLabel() const
{
    // Follows the shown choice, not the chooser's current index, so the label matches the figures
    // even during a refused change; value() gives an empty name for an index past the list.
    return m_shownChoice == 0 ? AnalysisText::AllGroups : Analysis::groupNames().value(m_shownChoice - 1);
}

// Reads the subjects of the choice; on a cancel or a failure what was shown stays.
bool FrmAnalysis::readChoice(int index)
{
    const QString group = index == 0 ? QString() : Analysis::groupNames().value(index - 1);
    Analysis::Results results;
    Analysis::ReadResult read;
    {
        // The watch lives only around the read, and the results go into a local so that a failed
        // or cancelled read leaves m_results as it was.
        const ProgressWatch watch(this, QStringLiteral("ReadProgress"), FrmAnalysisText::Reading);
        read = Analysis::readResults(group, &results, watch.progress());
    }
    if (read.status == Analysis::ReadStatus::Failed) {
        ShowStoreFailure(this, read.failure, read.error);
        return false;
    }
    if (read.status == Analysis::ReadStatus::Cancelled) {
        prompts().notice(this, FrmAnalysisText::ReadCancelled, 2500);
        return false;
    }
    // The results and the index they belong to are replaced together, only after a read that
    // neither failed nor was cancelled.
    m_results = results;
    m_shownChoice = index;
    return true;
}

void FrmAnalysis::GroupChooser_Change(int index)
{
    if (!readChoice(index)) {
        // The blocker keeps setCurrentIndex from signalling again, which would call this slot and
        // start another read.
        const QSignalBlocker quiet(GroupChooser);
        GroupChooser->setCurrentIndex(m_shownChoice);
        return;
    }
    showResults();
}

void FrmAnalysis::showResults()
{
    // Three counts: every subject, those scored, and those counted in the reliability figures.
    SubjectCount->setText(FrmAnalysisText::SubjectCount.arg(AnalysisFormat::count(m_results.subjects),
                                                            AnalysisFormat::count(m_results.scored),
                                                            AnalysisFormat::count(m_results.reliability.n)));
    // With no scored subject the message takes the table's place; the items page and the charts
    // are still filled.
    const bool scored = m_results.all.n > 0;
    NoScores->setVisible(!scored);
    GroupTable->setVisible(scored);
    AnovaResult->setVisible(scored);
    showGroupTable();
    AnovaResult->setText(AnalysisFormat::anovaLine(m_results.anova));
    AlphaResult->setText(AnalysisFormat::alphaLine(m_results.reliability));
    showItemTable();
    showCharts();
}

void FrmAnalysis::showGroupTable()
{
    // Rebuilt from no rows on each call, one row per group and then the total.
    GroupTable->setRowCount(0);
    const auto addRow = [this](const QString &group, const Analysis::Summary &summary, bool total) {
        const int row = GroupTable->rowCount();
        GroupTable->insertRow(row);
        // The first cell is the group's name; the summary's cells follow in the order of the
        // columns.
        QStringList cells = QStringList{group} + AnalysisFormat::summaryCells(summary);
        for (int column = 0; column < cells.size(); ++column) {
            QTableWidgetItem *item = cell(cells.at(column));
            if (total) {
                QFont font = GroupTable->font();
                font.setBold(true);
                item->setFont(font);
            }
            GroupTable->setItem(row, column, item);
        }
    };
    for (const Analysis::GroupSummary &group : m_results.groups)
        addRow(group.group, group.score, false);
    // The total of every group comes last, in bold.
    addRow(FrmAnalysisText::AllRow, m_results.all, true);
}

void FrmAnalysis::showItemTable()
{
    // The table always has kItems rows; a row with no item in the reliability figures gets four
    // dashes, and its number in column 0 counts from 1.
    ItemTable->setRowCount(Analysis::kItems);
    for (int row = 0; row < Analysis::kItems; ++row) {
        const QStringList cells = row < m_results.reliability.items.size()
                                      ? AnalysisFormat::itemCells(m_results.reliability.items.at(row))
                                      : QStringList(4, AnalysisFormat::Dash);
        ItemTable->setItem(row, 0, cell(AnalysisFormat::count(row + 1)));
        QTableWidgetItem *text = cell(m_itemTexts.value(row), Qt::AlignLeading | Qt::AlignVCenter);
        text->setToolTip(m_itemTexts.value(row));
        ItemTable->setItem(row, 1, text);
        for (int column = 0; column < cells.size(); ++column)
            ItemTable->setItem(row, column + 2, cell(cells.at(column)));
    }
}

void FrmAnalysis::showCharts()
{
    // The skin's palette when one is loaded, else the window's own, so the charts match what the
    // rest of the window shows.
    const QPalette colours = m_theme->skin().isLoaded() ? m_theme->skin().palette() : palette();
    replaceChart(ScoreHistogram, AnalysisCharts::scoreHistogram(m_results, colours));
    replaceChart(GroupMeans, AnalysisCharts::groupMeans(m_results, colours));
    replaceChart(ItemMeans, AnalysisCharts::itemMeans(m_results, colours));
    // The background is set after each chart is replaced, on all three views.
    for (QChartView *view : {ScoreHistogram, GroupMeans, ItemMeans})
        view->setBackgroundBrush(colours.color(QPalette::AlternateBase));
}

// Writes the subjects of the choice to a file the operator names.
void FrmAnalysis::exportAs(Analysis::ExportFormat format)
{
    const ExportKind kind = exportKind(format);
    const QString suffix = QString::fromLatin1(kind.suffix);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Proposed in the documents folder, or the home folder when the system names none.
    const QString proposed = QDir(documents.isEmpty() ? QDir::homePath() : documents)
                                 .filePath(QStringLiteral("quorvel-results.") + suffix);
    QString path = prompts().saveFileName(this, FrmAnalysisText::SaveCaption, proposed, kind.filter, Prompts::Replace::Ask);
    if (path.isEmpty())
        return;
    // A name typed without a known ending gets the one of the button pressed.
    if (!Analysis::formatForPath(path))
        path += QLatin1Char('.') + suffix;
    // value_or only comes into play if the name still names no format after the suffix is added.
    const Analysis::ExportFormat chosen = Analysis::formatForPath(path).value_or(format);

    Analysis::ExportResult result;
    {
        const ProgressWatch watch(this, QStringLiteral("ExportProgress"), FrmAnalysisText::Exporting);
        // Every column of the shown choice, read as it stands now.
        const QString group = m_shownChoice == 0 ? QString() : Analysis::groupNames().value(m_shownChoice - 1);
        result = Analysis::exportGroup(path, chosen, group, groupLabel(), m_itemTexts, watch.progress());
    }
    // A CSV export names both files it wrote, the data and its codebook, and stays up longer than
    // the other notices.
    if (result.written && chosen == Analysis::ExportFormat::Csv)
        prompts().notice(this,
                         FrmAnalysisText::ExportWrittenWithCodebook.arg(
                             QDir::toNativeSeparators(path), QDir::toNativeSeparators(Analysis::codebookPathFor(path))),
                         4000);
    else if (result.written)
        prompts().notice(this, FrmAnalysisText::ExportWritten.arg(QDir::toNativeSeparators(path)), 2500);
    else if (result.cancelled)
        prompts().notice(this, FrmAnalysisText::ExportCancelled, 2500);
    else
        prompts().message(this, result.error, FrmAnalysisText::ErrorCaption, Prompts::Icon::Critical);
}

// The analysis as shown, in the print preview.
void FrmAnalysis::PrintAnalysis_Click()
{
    ResultReports::Clinic clinic;
    QString error;
    StoreFailure failure = StoreFailure::Other;
    // The report needs the clinic's details; without them nothing is previewed.
    if (!ResultReports::ReadClinic(&clinic, &error, &failure)) {
        ShowStoreFailure(this, failure, error);
        return;
    }
    // The report is built from m_results as shown, not read again.
    ReportPreview::show(AnalysisReportDesign(m_results, m_itemTexts, clinic, groupLabel()), Report::Rows(), this);
}

void FrmAnalysis::closeEvent(QCloseEvent *event)
{
    // Every close, whether by the button, the keyboard or the frame, signals closed before it is
    // accepted.
    emit closed();
    event->accept();
}
