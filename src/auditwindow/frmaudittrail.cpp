#include "auditwindow/frmaudittrail.h"

#include "auditwindow/audittrailcsv.h"
#include "auditwindow/audittrailtext.h"
#include "auditwindow/frmaudittrailtext.h"
#include "calendar/module7.h"
#include "store/database.h"
#include "store/recordset.h"
#include "ui/fonts.h"
#include "ui/panels.h"
#include "ui/prompts.h"
#include "ui/skinlabel.h"
#include "ui/storeerror.h"
#include "ui/taborder.h"
#include "ui/windowkeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 620;
constexpr int kMargin = 12;
constexpr int kInner = 10;

QFont buttonFont()
{
    QFont font = arialFont(10);
    font.setBold(true);
    return font;
}

// The wait pointer while a long read or write runs.
struct WaitPointer {
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

QString persianNumber(qint64 number)
{
    return QLocale(QLocale::Persian, QLocale::Iran).toString(number);
}

QString localSolar(const QString &utc)
{
    const QDateTime at = QDateTime::fromString(utc, Qt::ISODateWithMs);
    if (!at.isValid())
        return utc;
    const QDateTime local = at.toLocalTime();
    return Module7::SolarDateText(local.date()) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm:ss"));
}

// A solar date typed as year/month/day, in Latin or Persian digits; invalid when it is not one.
QDate solarDate(const QString &typed)
{
    QString text = typed.trimmed();
    for (QChar &c : text) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            c = QChar(u'0' + (c.unicode() - 0x06F0));
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    static const QRegularExpression form(QStringLiteral("^(\\d{4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    if (month < 1 || month > 12 || day < 1 || day > (month <= 6 ? 31 : month < 12 ? 30 : Module7::IsSolarLeapYear(year) ? 30 : 29))
        return {};
    return Module7::SolarToGregorian(year, month, day);
}

// The details hold paths and "field: old → new": they read left to right, at the cell's right edge.
class LeftToRightCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->direction = Qt::LeftToRight;
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

}  // namespace

FrmAuditTrail::FrmAuditTrail(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmAuditTrail"));
    CloseByKeyboard(this);
    setWindowTitle(FrmAuditTrailText::WindowCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(kWidth, kHeight);

    Adodc1 = new RecordSet(QStringLiteral("Adodc1"), QStringLiteral("Theme"), this);
    Title = new SkinLabel(QStringLiteral("Title"), FrmAuditTrailText::WindowCaption, this);
    Title->setGeometry(kMargin, 6, kWidth - 2 * kMargin, 40);
    Title->setAlignment(Qt::AlignCenter);
    Title->setProperty("role", QStringLiteral("title"));
    Title->setFont(QFont(QStringLiteral("B Titr"), 15));

    buildFilterPanel();
    buildList();
    buildCommandPanel();

    m_theme = std::make_unique<WindowTheme>(this, Adodc1, QStringLiteral("Text1"));
    Text1 = m_theme->box();
    StoreSucceeded(this, Adodc1->open(), *Adodc1);
    m_theme->apply();

    SetDefaultButton(this, ShowEntries);
    OrderTabsByPlace(this);
    SkinLabel::nameBoxesByPlace(this);
    Show_Click();
}

FrmAuditTrail::~FrmAuditTrail() = default;

void FrmAuditTrail::buildFilterPanel()
{
    QFrame *panel = Panel(this, QStringLiteral("Frame1"), QRect(kMargin, 50, kWidth - 2 * kMargin, 52));
    int right = panel->width() - kInner;
    // Caption and box pairs from the right, as the eye reads them: each caption hugs its own box.
    auto place = [&](const QString &name, const QString &caption, QWidget *box, int boxWidth) {
        auto *label = new SkinLabel(name + QStringLiteral("Caption"), caption, panel);
        label->setFont(nazaninFont(11, true));
        const int captionWidth = QFontMetrics(label->font()).horizontalAdvance(caption) + 2;
        box->setParent(panel);
        box->setObjectName(name);
        box->setGeometry(right - captionWidth - SkinLabel::kGap - boxWidth, 12, boxWidth, 28);
        label->standBeside(box);
        right = box->x() - 18;
    };
    CodeFilter = new QLineEdit;
    place(QStringLiteral("CodeFilter"), FrmAuditTrailText::CodeCaption, CodeFilter, 96);
    ActionFilter = new QComboBox;
    ActionFilter->addItem(FrmAuditTrailText::AllActions, QString());
    for (const QString &action : AuditTrail::Action::all())
        ActionFilter->addItem(AuditTrailText::actionName(action), action);
    place(QStringLiteral("ActionFilter"), FrmAuditTrailText::ActionCaption, ActionFilter, 140);
    FromDate = new QLineEdit;
    FromDate->setToolTip(FrmAuditTrailText::DateHelp);
    place(QStringLiteral("FromDate"), FrmAuditTrailText::FromCaption, FromDate, 90);
    ToDate = new QLineEdit;
    ToDate->setToolTip(FrmAuditTrailText::DateHelp);
    place(QStringLiteral("ToDate"), FrmAuditTrailText::ToCaption, ToDate, 90);
    for (QLineEdit *date : {FromDate, ToDate})
        date->setLayoutDirection(Qt::LeftToRight);
    ShowEntries = PanelButton(panel, QStringLiteral("ShowEntries"), FrmAuditTrailText::Show,
                              QRect(kInner, 9, std::min(110, right - kInner), 34), buttonFont());
    connect(ShowEntries, &QPushButton::clicked, this, &FrmAuditTrail::Show_Click);
}

void FrmAuditTrail::buildList()
{
    Entries = new QTableWidget(0, 7, this);
    Entries->setObjectName(QStringLiteral("Entries"));
    Entries->setAccessibleName(FrmAuditTrailText::WindowCaption);
    Entries->setGeometry(kMargin, 110, kWidth - 2 * kMargin, kHeight - 110 - 66);
    Entries->setHorizontalHeaderLabels({FrmAuditTrailText::ColumnSeq, FrmAuditTrailText::ColumnTime,
                                        FrmAuditTrailText::ColumnDesk, FrmAuditTrailText::ColumnUser,
                                        FrmAuditTrailText::ColumnAction, FrmAuditTrailText::ColumnCode,
                                        FrmAuditTrailText::ColumnDetails});
    Entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    Entries->setSelectionMode(QAbstractItemView::SingleSelection);
    Entries->verticalHeader()->hide();
    Entries->setFont(nazaninFont(10));
    Entries->horizontalHeader()->setFont(nazaninFont(10, true));
    const int widths[] = {60, 150, 100, 90, 120, 90};
    for (int column = 0; column < 6; ++column)
        Entries->setColumnWidth(column, widths[column]);
    Entries->horizontalHeader()->setStretchLastSection(true);
    Entries->setItemDelegateForColumn(6, new LeftToRightCells(Entries));
}

void FrmAuditTrail::buildCommandPanel()
{
    QFrame *panel = Panel(this, QStringLiteral("Frame2"), QRect(kMargin, kHeight - 56, kWidth - 2 * kMargin, 46));
    const int width = panel->width();
    VerifyChain = PanelButton(panel, QStringLiteral("VerifyChain"), FrmAuditTrailText::Verify,
                              QRect(width - kInner - 130, 6, 130, 34), buttonFont());
    ExportCsv = PanelButton(panel, QStringLiteral("ExportCsv"), FrmAuditTrailText::ExportCsv,
                            QRect(width - 2 * kInner - 260, 6, 130, 34), buttonFont());
    CloseWindow = PanelButton(panel, QStringLiteral("CloseWindow"), FrmAuditTrailText::Close,
                              QRect(kInner, 6, 110, 34), buttonFont());
    Count = new SkinLabel(QStringLiteral("Count"), QString(), panel);
    Count->setFont(nazaninFont(10));
    Count->setAlignment(Qt::AlignCenter);
    Count->setGeometry(2 * kInner + 110, 6, width - 5 * kInner - 110 - 260, 34);
    for (QPushButton *button : {VerifyChain, ExportCsv, CloseWindow})
        button->setAutoDefault(false);
    connect(VerifyChain, &QPushButton::clicked, this, &FrmAuditTrail::Verify_Click);
    connect(ExportCsv, &QPushButton::clicked, this, &FrmAuditTrail::ExportCsv_Click);
    connect(CloseWindow, &QPushButton::clicked, this, &QWidget::close);
}

bool FrmAuditTrail::readFilter(AuditTrail::Filter *filter)
{
    filter->code = CodeFilter->text().trimmed();
    filter->action = ActionFilter->currentData().toString();
    for (QLineEdit *box : {FromDate, ToDate}) {
        if (box->text().trimmed().isEmpty())
            continue;
        const QDate date = solarDate(box->text());
        if (!date.isValid()) {
            prompts().message(this, FrmAuditTrailText::BadDate.arg(box->text().trimmed()), FrmAuditTrailText::Error,
                              Prompts::Icon::Critical);
            box->setFocus();
            return false;
        }
        // The dates are the operator's own days: from the start of the first to the end of the last.
        if (box == FromDate)
            filter->from = QDateTime(date, QTime(0, 0));
        else
            filter->to = QDateTime(date.addDays(1), QTime(0, 0));
    }
    return true;
}

// Show: the newest entries that the filter lets through.
void FrmAuditTrail::Show_Click()
{
    AuditTrail::Filter filter;
    if (!readFilter(&filter))
        return;
    filter.newestFirst = true;
    filter.limit = kShownEntries;
    const WaitPointer busy;
    Entries->setRowCount(0);
    QList<AuditTrail::Entry> entries;
    QString error;
    if (!AuditTrail::readEntries(filter, [&](const AuditTrail::Entry &entry) { entries.append(entry); return true; },
                                 &error)) {
        Count->clear();
        ShowStoreFailure(this, FrmAuditTrailText::NotRead, StoreFailure::Other, error);
        return;
    }
    Entries->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const AuditTrail::Entry &entry = entries.at(row);
        const QStringList cells{persianNumber(entry.seq), localSolar(entry.at), entry.desk, entry.user,
                                AuditTrailText::actionName(entry.action), entry.code, entry.details};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            item->setToolTip(column == 6 ? entry.details : QString());
            Entries->setItem(row, column, item);
        }
    }
    Count->setText((entries.size() >= kShownEntries ? FrmAuditTrailText::ShownNewest : FrmAuditTrailText::Shown)
                       .arg(persianNumber(entries.size())));
}

// Check the chain: every entry still matches the hash the next one holds.
void FrmAuditTrail::Verify_Click()
{
    const WaitPointer busy;
    const AuditTrail::Verdict verdict = AuditTrail::verify(Store::database());
    if (verdict.readFailed) {
        ShowStoreFailure(this, FrmAuditTrailText::NotRead, StoreFailure::Other, verdict.why);
        return;
    }
    if (verdict.whole)
        prompts().message(this, FrmAuditTrailText::Whole.arg(persianNumber(verdict.entries), verdict.lastHash),
                          FrmAuditTrailText::Notice, Prompts::Icon::Information);
    else
        prompts().message(this, FrmAuditTrailText::Broken.arg(persianNumber(verdict.brokenAt), verdict.why),
                          FrmAuditTrailText::Error, Prompts::Icon::Critical);
}

// Export: every entry the filter lets through, oldest first, to a CSV file.
void FrmAuditTrail::ExportCsv_Click()
{
    AuditTrail::Filter filter;
    if (!readFilter(&filter))
        return;
    const QString suggested = QDir::home().filePath(QStringLiteral("audit-trail.csv"));
    QString path = prompts().saveFileName(this, FrmAuditTrailText::ExportCaption, suggested, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    qint64 written = 0;
    QString error;
    bool done = false;
    {
        const WaitPointer busy;
        done = AuditTrailCsv::write(path, filter, &written, &error);
    }
    if (!done) {
        prompts().message(this, error, FrmAuditTrailText::Error, Prompts::Icon::Critical);
        return;
    }
    AuditTrail::record(AuditTrail::Action::Export, {}, QStringLiteral("audit trail CSV → %1").arg(path));
    prompts().message(this, FrmAuditTrailText::Exported.arg(persianNumber(written)), FrmAuditTrailText::Notice,
                      Prompts::Icon::Information);
}

void FrmAuditTrail::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}
