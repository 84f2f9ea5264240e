/*
 * Lets the operator switch the answer server on and off, make a link that expires after a chosen
 * number of hours for a subject code, show that link as text and as a QR code, and list all open
 * links with each subject's progress. The constructor builds three panels and the theme, then ties
 * both the server's changed signal and a three-second timer to refreshLinks. refreshLinks rereads
 * the open links from the store and rewrites the table in place. m_links mirrors the table row for
 * row, so chosenRow's index picks the matching link. Making or withdrawing a link writes through
 * AnswerLinks and then refreshes the list, and closing the window stops the timer and emits
 * closed.
 */
#include "answerwindow/frmanswerlinks.h"

#include "answerpage/answerpages.h"
#include "answerpage/answerserver.h"
#include "answerpage/answersheet.h"
#include "answerwindow/frmanswerlinkstext.h"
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

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QComboBox>
#include <QSqlError>
#include <QTableWidget>

#include <qrencode.h>

namespace {

// Fixed window size in pixels; every panel is kWidth - 2 * kMargin = 756 wide, so the widths and
// positions below are worked from 756.
constexpr int kWidth = 780;
constexpr int kHeight = 610;
constexpr int kMargin = 12;
constexpr int kInner = 10;
// Side of the square QR label. The pixmap is drawn 4 px smaller (180) so it fits inside the
// label's box frame.
constexpr int kPicture = 184;

// Bold Arial 10, shared by every panel button.
QFont buttonFont()
{
    QFont font = arialFont(10);
    font.setBold(true);
    return font;
}

// The link as a QR code, dark on white with its quiet zone, size pixels square.
QPixmap qrPicture(const QString &text, int size)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets libqrencode choose the smallest symbol that holds the text, at
    // error-correction level M, in 8-bit mode and case-sensitive. The call returns null if
    // encoding fails.
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // If encoding fails, a blank white square is shown rather than an empty label.
    if (!code)
        return QPixmap::fromImage(image);
    // For example, a 21-module symbol becomes 29 units across. At size 180 each unit is about 6.21
    // px, which is why the rectangles use fractional QRectF coordinates.
    const int modules = code->width + 8;  // four modules of quiet zone each side
    const double unit = double(size) / modules;
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect(QRectF((x + 4) * unit, (y + 4) * unit, unit, unit), Qt::black);
    // Only the successful path owns a code to free; the early return above has none.
    QRcode_free(code);
    return QPixmap::fromImage(image);
}

// Expiry times are kept in UTC and shown in local time, as a solar-calendar date followed by hours
// and minutes.
QString solarTime(const QDateTime &utc)
{
    const QDateTime local = utc.toLocalTime();
    return Module7::SolarDateText(local.date()) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
}

}  // namespace

FrmAnswerLinks::FrmAnswerLinks(AnswerServer *server, QWidget *parent) : QWidget(parent, Qt::Window), m_server(server)
{
    setObjectName(QStringLiteral("FrmAnswerLinks"));
    CloseByKeyboard(this);
    setWindowTitle(FrmAnswerLinksText::WindowCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(kWidth, kHeight);

    // The record set the window theme reads from. It is created before the theme that takes it and
    // opened only after that theme exists.
    Adodc1 = new RecordSet(QStringLiteral("Adodc1"), QStringLiteral("Theme"), this);
    Title = new SkinLabel(QStringLiteral("Title"), FrmAnswerLinksText::WindowCaption, this);
    Title->setGeometry(kMargin, 6, kWidth - 2 * kMargin, 40);
    Title->setAlignment(Qt::AlignCenter);
    Title->setProperty("role", QStringLiteral("title"));
    Title->setFont(QFont(QStringLiteral("B Titr"), 15));

    buildServerPanel();
    buildLinkPanel();
    buildListPanel();
    QFrame *commands = Panel(this, QStringLiteral("Frame4"), QRect(kMargin, kHeight - 56, kWidth - 2 * kMargin, 46));
    CloseWindow = PanelButton(commands, QStringLiteral("CloseWindow"), FrmAnswerLinksText::Close,
                              QRect(kInner, 6, 130, 34), buttonFont());
    CloseWindow->setAutoDefault(false);
    connect(CloseWindow, &QPushButton::clicked, this, &QWidget::close);

    // The theme needs Adodc1 and supplies the Text1 box, so Adodc1 is opened after the theme is
    // made and the theme is applied last.
    m_theme = std::make_unique<WindowTheme>(this, Adodc1, QStringLiteral("Text1"));
    Text1 = m_theme->box();
    StoreSucceeded(this, Adodc1->open(), *Adodc1);
    m_theme->apply();

    // A change signalled by this server refreshes the list at once, and the timer covers changes
    // made elsewhere.
    connect(m_server, &AnswerServer::changed, this, &FrmAnswerLinks::refreshLinks);
    // Links made and answers given at other desks show within a few seconds.
    m_refresh.setInterval(3000);
    connect(&m_refresh, &QTimer::timeout, this, &FrmAnswerLinks::refreshLinks);
    m_refresh.start();
    // Fills the server line and the list before the first timer tick, so the window never opens
    // blank.
    showServerState();
    refreshLinks();
    // Enter anywhere in the window makes a link; every other button has auto-default turned off so
    // it cannot take Enter instead.
    SetDefaultButton(this, MakeLink);
    // Both calls place and name widgets by their position, so they run only once every widget
    // exists.
    OrderTabsByPlace(this);
    SkinLabel::nameBoxesByPlace(this);
}

FrmAnswerLinks::~FrmAnswerLinks() = default;

void FrmAnswerLinks::buildServerPanel()
{
    QFrame *panel = Panel(this, QStringLiteral("Frame1"), QRect(kMargin, 50, kWidth - 2 * kMargin, 74));
    const int buttonWidth = 170;
    StartStop = PanelButton(panel, QStringLiteral("StartStop"), FrmAnswerLinksText::StartServer,
                            QRect(kInner, 18, buttonWidth, 36), buttonFont());
    StartStop->setAutoDefault(false);
    connect(StartStop, &QPushButton::clicked, this, &FrmAnswerLinks::StartStop_Click);
    // 756 - 30 - 170 = 556 px for the two labels, which start at x = 190, 10 px right of the
    // button's edge at 180.
    const int textWidth = panel->width() - 3 * kInner - buttonWidth;
    ServerState = new SkinLabel(QStringLiteral("ServerState"), QString(), panel);
    ServerState->setGeometry(panel->width() - kInner - textWidth, 6, textWidth, 30);
    ServerState->setFont(nazaninFont(11, true));
    ServerState->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    ServerState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Security = new SkinLabel(QStringLiteral("Security"), QString(), panel);
    Security->setGeometry(panel->width() - kInner - textWidth, 36, textWidth, 32);
    Security->setFont(nazaninFont(10));
    Security->setWordWrap(true);
    Security->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
}

void FrmAnswerLinks::buildLinkPanel()
{
    QFrame *panel = Panel(this, QStringLiteral("Frame2"), QRect(kMargin, 132, kWidth - 2 * kMargin, 236));
    const int right = panel->width() - kInner;
    SkinLabel *codeCaption =
        SkinLabel::fieldCaption(QStringLiteral("CodeCaption"), FrmAnswerLinksText::CodeCaption, panel, QRect());
    codeCaption->setFont(nazaninFont(11, true));
    // Each caption is sized to its text plus 2 px, and its field is placed to its left, so in this
    // right-to-left layout the caption reads first.
    const int codeCaptionWidth = QFontMetrics(codeCaption->font()).horizontalAdvance(codeCaption->text()) + 2;
    SubjectCode = new QLineEdit(panel);
    SubjectCode->setObjectName(QStringLiteral("SubjectCode"));
    SubjectCode->setFont(nazaninFont(11));
    SubjectCode->setGeometry(right - codeCaptionWidth - SkinLabel::kGap - 140, 10, 140, 30);
    codeCaption->standBeside(SubjectCode);

    SkinLabel *hoursCaption =
        SkinLabel::fieldCaption(QStringLiteral("HoursCaption"), FrmAnswerLinksText::HoursCaption, panel, QRect());
    hoursCaption->setFont(nazaninFont(11, true));
    const int hoursCaptionWidth = QFontMetrics(hoursCaption->font()).horizontalAdvance(hoursCaption->text()) + 2;
    Hours = new QComboBox(panel);
    Hours->setObjectName(QStringLiteral("Hours"));
    // Items show Persian digits but carry the plain hour count as data. AnswerLinks::kDefaultHours
    // must be one of these values, or findData returns -1 and no hour count is chosen.
    for (int hours : {1, 2, 3, 4, 6, 8, 12, 24})
        Hours->addItem(AnswerPages::persianDigits(QString::number(hours)), hours);
    Hours->setCurrentIndex(Hours->findData(AnswerLinks::kDefaultHours));
    Hours->setFont(nazaninFont(11));
    // The hours box sits 3 * kInner to the left of the code field, plus room for its own caption.
    Hours->setGeometry(SubjectCode->x() - 3 * kInner - hoursCaptionWidth - SkinLabel::kGap - 70, 10, 70, 30);
    hoursCaption->standBeside(Hours);

    MakeLink = PanelButton(panel, QStringLiteral("MakeLink"), FrmAnswerLinksText::MakeLink,
                           QRect(kInner + kPicture + 2 * kInner, 8, 150, 34), buttonFont());
    connect(MakeLink, &QPushButton::clicked, this, &FrmAnswerLinks::MakeLink_Click);
    // Enter in the code field also makes a link.
    connect(SubjectCode, &QLineEdit::returnPressed, this, &FrmAnswerLinks::MakeLink_Click);

    LinkPicture = new QLabel(panel);
    LinkPicture->setObjectName(QStringLiteral("LinkPicture"));
    // The caption's leading space and colon are dropped for the accessible name.
    LinkPicture->setAccessibleName(FrmAnswerLinksText::LinkCaption.trimmed().remove(u':'));
    LinkPicture->setGeometry(kInner, 46, kPicture, kPicture);
    LinkPicture->setFrameShape(QFrame::Box);

    const int textLeft = kInner + kPicture + 2 * kInner;
    SkinLabel *linkCaption =
        SkinLabel::fieldCaption(QStringLiteral("LinkCaption"), FrmAnswerLinksText::LinkCaption, panel, QRect());
    linkCaption->setFont(nazaninFont(11, true));
    const int linkCaptionWidth = QFontMetrics(linkCaption->font()).horizontalAdvance(linkCaption->text()) + 2;
    LinkText = new QLineEdit(panel);
    LinkText->setObjectName(QStringLiteral("LinkText"));
    LinkText->setReadOnly(true);
    // An address reads left to right wherever it stands.
    LinkText->setLayoutDirection(Qt::LeftToRight);
    LinkText->setFont(arialFont(10));
    LinkText->setGeometry(textLeft, 56, right - linkCaptionWidth - SkinLabel::kGap - textLeft, 30);
    linkCaption->standBeside(LinkText);
    LinkHelp = new SkinLabel(QStringLiteral("LinkHelp"), FrmAnswerLinksText::LinkHelp, panel);
    LinkHelp->setGeometry(textLeft, 96, right - textLeft, 80);
    LinkHelp->setFont(nazaninFont(11));
    LinkHelp->setWordWrap(true);
    LinkHelp->setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

void FrmAnswerLinks::buildListPanel()
{
    QFrame *panel = Panel(this, QStringLiteral("Frame3"), QRect(kMargin, 376, kWidth - 2 * kMargin, 170));
    const int buttonWidth = 150;
    OpenLinks = new QTableWidget(0, 4, panel);
    OpenLinks->setObjectName(QStringLiteral("OpenLinks"));
    OpenLinks->setAccessibleName(FrmAnswerLinksText::OpenLinks);
    OpenLinks->setHorizontalHeaderLabels({FrmAnswerLinksText::CodeColumn, FrmAnswerLinksText::ProgressColumn,
                                          FrmAnswerLinksText::UntilColumn, FrmAnswerLinksText::DeviceColumn});
    OpenLinks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OpenLinks->setSelectionBehavior(QAbstractItemView::SelectRows);
    OpenLinks->setSelectionMode(QAbstractItemView::SingleSelection);
    OpenLinks->setAlternatingRowColors(true);
    OpenLinks->setTabKeyNavigation(false);
    OpenLinks->verticalHeader()->hide();
    OpenLinks->verticalHeader()->setDefaultSectionSize(26);
    OpenLinks->horizontalHeader()->setFont(nazaninFont(10, true));
    OpenLinks->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    OpenLinks->setFont(nazaninFont(10));
    // Table width 756 - 30 - 150 = 576 at x = 170, 10 px right of the buttons' column, and 150 px
    // tall.
    OpenLinks->setGeometry(panel->width() - kInner - (panel->width() - 3 * kInner - buttonWidth), kInner,
                           panel->width() - 3 * kInner - buttonWidth, panel->height() - 2 * kInner);
    ShowLink = PanelButton(panel, QStringLiteral("ShowLink"), FrmAnswerLinksText::ShowLink,
                           QRect(kInner, kInner, buttonWidth, 34), buttonFont());
    Withdraw = PanelButton(panel, QStringLiteral("Withdraw"), FrmAnswerLinksText::Withdraw,
                           QRect(kInner, kInner + 44, buttonWidth, 34), buttonFont());
    ShowLink->setAutoDefault(false);
    Withdraw->setAutoDefault(false);
    connect(ShowLink, &QPushButton::clicked, this, &FrmAnswerLinks::ShowLink_Click);
    connect(Withdraw, &QPushButton::clicked, this, &FrmAnswerLinks::Withdraw_Click);
    // Show and withdraw are usable only while a row is chosen, and they start disabled to match.
    connect(OpenLinks, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool chosen = !OpenLinks->selectedItems().isEmpty();
        ShowLink->setEnabled(chosen);
        Withdraw->setEnabled(chosen);
    });
    ShowLink->setEnabled(false);
    Withdraw->setEnabled(false);
}

// Called at construction and after each start or stop click; the server's changed signal refreshes
// only the list.
void FrmAnswerLinks::showServerState()
{
    if (m_server->isRunning()) {
        ServerState->setText(FrmAnswerLinksText::ServerOn.arg(m_server->baseAddress()));
        Security->setText(m_server->isSecure() ? FrmAnswerLinksText::Encrypted : FrmAnswerLinksText::Unencrypted);
        StartStop->setText(FrmAnswerLinksText::StopServer);
    } else {
        ServerState->setText(FrmAnswerLinksText::ServerOff);
        Security->clear();
        StartStop->setText(FrmAnswerLinksText::StartServer);
    }
}

void FrmAnswerLinks::StartStop_Click()
{
    if (m_server->isRunning()) {
        m_server->stop();
    } else {
        AnswerServer::Settings settings;
        QString error;
        // The settings are read from the current directory. Start is tried only if reading them
        // succeeded, and whichever step fails leaves its text in error.
        if (!AnswerServer::configured(QDir::currentPath(), &settings, &error) || !m_server->start(settings, &error))
            prompts().message(this, error, FrmAnswerLinksText::Caption, Prompts::Icon::Critical);
    }
    // The state line is updated even after a failed start.
    showServerState();
}

// Runs the same path as the button, so an empty code gets the same notice.
void FrmAnswerLinks::makeLinkFor(const QString &code)
{
    SubjectCode->setText(code);
    MakeLink_Click();
}

void FrmAnswerLinks::MakeLink_Click()
{
    const QString code = SubjectCode->text();
    // A code of only blanks counts as empty, but a non-empty code is passed on untrimmed.
    if (code.trimmed().isEmpty()) {
        prompts().notice(this, FrmAnswerLinksText::NeedCode, 2500);
        SubjectCode->setFocus();
        return;
    }
    if (!Store::ensureConnected()) {
        ShowStoreFailure(this, StoreFailure::Unreachable, Store::database().lastError().text());
        return;
    }
    AnswerLinks::Failure failure;
    // The hour count comes from the chosen item's data, not from its displayed text.
    const std::optional<AnswerLinks::Link> link = AnswerLinks::create(Store::database(), code, Hours->currentData().toInt(), &failure);
    if (!link) {
        // NoRow means no subject is registered under that code; every other cause goes to the
        // general store-failure message.
        if (failure.cause == StoreFailure::NoRow)
            prompts().message(this, FrmAnswerLinksText::NoSuchSubject.arg(code), FrmAnswerLinksText::Caption,
                              Prompts::Icon::Exclamation);
        else
            ShowStoreFailure(this, failure.cause, failure.words);
        return;
    }
    // The link is shown and listed even while the server is off; the notice only warns that phones
    // cannot open it yet.
    showLink(*link);
    refreshLinks();
    if (!m_server->isRunning())
        prompts().notice(this, FrmAnswerLinksText::NeedServer, 3000);
}

void FrmAnswerLinks::showLink(const AnswerLinks::Link &link)
{
    AnswerServer::Settings settings;
    QString error;
    // The result is ignored. With the server off, the address is built from whatever settings
    // holds after this call.
    AnswerServer::configured(QDir::currentPath(), &settings, &error);
    const QString base = m_server->isRunning() ? m_server->baseAddress() : AnswerServer::addressFor(settings, settings.port);
    const QString address = AnswerLinks::address(base, link);
    LinkText->setText(address);
    LinkText->setCursorPosition(0);
    // kPicture - 4 = 180 px.
    LinkPicture->setPixmap(qrPicture(address, kPicture - 4));
    LinkPicture->setAccessibleDescription(address);
}

void FrmAnswerLinks::refreshLinks()
{
    // With no store, this look is skipped silently; the timer tries again in three seconds.
    if (!Store::ensureConnected())
        return;
    AnswerLinks::Failure failure;
    const QList<AnswerLinks::Link> links = AnswerLinks::openLinks(Store::database(), &failure);
    if (failure.cause != StoreFailure::None)
        return;  // shown again at the next look, when the store answers
    // The chosen link's id is taken before m_links is replaced, because chosenRow indexes the old
    // list.
    const QString chosen = chosenRow() >= 0 ? m_links.at(chosenRow()).id : QString();
    m_links = links;
    // Rows are trimmed or added to match. Added rows have no items yet, so the loop below creates
    // them.
    OpenLinks->setRowCount(int(links.size()));
    for (int row = 0; row < links.size(); ++row) {
        const AnswerLinks::Link &link = links.at(row);
        // One answer-sheet read per open link on every refresh. A subject with no sheet shows 0
        // answered.
        const std::optional<AnswerSheet::Answers> answers = AnswerSheet::read(Store::database(), link.code, nullptr);
        const int answered = answers ? AnswerSheet::answeredCount(*answers) : 0;
        const QStringList cells = {link.code,
                                   FrmAnswerLinksText::Progress.arg(AnswerPages::persianDigits(QString::number(answered)),
                                                                    AnswerPages::persianDigits(QString::number(AnswerKey::kItems))),
                                   AnswerPages::persianDigits(solarTime(link.expires)),
                                   link.claimed ? FrmAnswerLinksText::DeviceTaken : FrmAnswerLinksText::DeviceWaiting};
        // Cells are written in place, so that the operator's choice of row outlives the update.
        for (int column = 0; column < cells.size(); ++column) {
            if (QTableWidgetItem *item = OpenLinks->item(row, column)) {
                item->setText(cells.at(column));
                continue;
            }
            auto *item = new QTableWidgetItem(cells.at(column));
            item->setTextAlignment(Qt::AlignCenter);
            OpenLinks->setItem(row, column, item);
        }
        // If the chosen link now sits at another row, the current cell follows it, so the choice
        // tracks the link rather than the row number.
        if (link.id == chosen && chosenRow() != row)
            OpenLinks->setCurrentCell(row, 0);
    }
}

int FrmAnswerLinks::chosenRow() const
{
    const QModelIndexList rows = OpenLinks->selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.constFirst().row();
    // Returns -1 when nothing is selected or when the selected row lies beyond m_links.
    return row < m_links.size() ? row : -1;
}

void FrmAnswerLinks::ShowLink_Click()
{
    const int row = chosenRow();
    if (row >= 0 && row < m_links.size())
        showLink(m_links.at(row));
}

void FrmAnswerLinks::Withdraw_Click()
{
    const int row = chosenRow();
    if (row < 0 || row >= m_links.size())
        return;
    // Taken as a copy, because the refreshLinks call below replaces m_links.
    const AnswerLinks::Link link = m_links.at(row);
    if (!prompts().question(this, FrmAnswerLinksText::WithdrawQuestion.arg(link.code), FrmAnswerLinksText::Caption))
        return;
    AnswerLinks::Failure failure;
    if (!Store::ensureConnected() || !AnswerLinks::setState(Store::database(), link.id, AnswerLinks::State::Withdrawn, &failure)) {
        ShowStoreFailure(this, failure.cause, failure.words);
        return;
    }
    // A shown address ends with its link's token, so the link display is cleared only when it
    // shows the link just withdrawn.
    if (LinkText->text().endsWith(link.token)) {
        LinkText->clear();
        LinkPicture->clear();
    }
    refreshLinks();
}

void FrmAnswerLinks::closeEvent(QCloseEvent *event)
{
    // Stops the polling reads of the store; the connection to the server's changed signal stays in
    // place.
    m_refresh.stop();
    emit closed();
    event->accept();
}
