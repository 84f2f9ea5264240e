/*
 * Runs one subject through the questionnaire in a modal window. An introduction comes first; after
 * Start, the subject's details stand above one item at a time with four answer choices. The item
 * number box Text6 drives the items: each change of its text goes through Text6_Change to
 * displayItem. displayItem filters the item record set to that item, shows its text and rebinds
 * the hidden answer box Text12 to that item's column of the answer row. Choosing an option writes
 * its value into Text12, but the row is stored only by commit, which Next, Back, stepping past the
 * last item and Save and exit call before moving on.
 */
#include "administration/frmtest.h"

#include "questionnaire/answerkey.h"

#include "administration/administrationtext.h"
#include "ui/taborder.h"
#include "ui/digitsonly.h"
#include "ui/fieldbinding.h"
#include "ui/fonts.h"
#include "ui/panels.h"
#include "ui/prompts.h"
#include "store/audittrail.h"
#include "store/recordset.h"
#include "ui/selfclosingmessage.h"
#include "ui/skinlabel.h"
#include "ui/storeerror.h"
#include "ui/subjectdetails.h"
#include "ui/textchecks.h"
#include "ui/twips.h"
#include "ui/windowkeys.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

using AnswerKey::kItems;

// Shown above the cause when an answer cannot be stored; the window stays where it is.
const QString kNotStored = QStringLiteral("پاسخ‌ها ذخیره نشد:");

}  // namespace

// The build steps create every widget before the theme and the hidden bound boxes. Form_Load then
// opens the record sets and places the introduction labels, and tab order and label names are set
// last, from the places the widgets end up in.
FrmTest::FrmTest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTest"));
    setWindowTitle(AdministrationText::WindowCaption);
    setFixedSize(twips(10215), twips(8775));
    setModal(true);

    // Adodc2 and Adodc4 both read Answer, and Adodc3 and Adodc5 both read ide; Adodc4 and Adodc5
    // only feed hidden bound boxes.
    Adodc1 = new RecordSet(QStringLiteral("Adodc1"), QStringLiteral("Theme"), this);
    Adodc2 = new RecordSet(QStringLiteral("Adodc2"), QStringLiteral("Answer"), this);
    Adodc3 = new RecordSet(QStringLiteral("Adodc3"), QStringLiteral("ide"), this);
    Adodc4 = new RecordSet(QStringLiteral("Adodc4"), QStringLiteral("Answer"), this);
    Adodc5 = new RecordSet(QStringLiteral("Adodc5"), QStringLiteral("ide"), this);
    Adodc6 = new RecordSet(QStringLiteral("Adodc6"), QStringLiteral("QU"), this);
    // Answers are kept in the audit trail with their values; the subject's details by field name only.
    Adodc2->setAudit({{}, AuditTrail::Action::Answer, AnswerKey::ItemFields()});
    Adodc3->setAudit({{}, AuditTrail::Action::Details, {}});

    buildIntroduction();
    buildSubjectFrame();
    buildItemControls();
    buildButtons();
    PressButtonsWithEnter();

    m_theme = std::make_unique<WindowTheme>(this, Adodc1, QStringLiteral("Text2"));
    Text2 = m_theme->box();
    addHiddenBox(QStringLiteral("Text14"), Adodc2, QStringLiteral("Code"));
    addHiddenBox(QStringLiteral("Text15"), Adodc2, QStringLiteral("Code"));
    addHiddenBox(QStringLiteral("Text16"), Adodc4, QStringLiteral("Code"));
    addHiddenBox(QStringLiteral("Text13"), Adodc5, QStringLiteral("FName"));
    addHiddenBox(QStringLiteral("Text17"), Adodc6, QStringLiteral("code"));

    // Form_Load calls m_theme->apply(), so it must run after the theme is made.
    Form_Load();
    OrderTabsByPlace(this);
    SkinLabel::nameBoxesByPlace(this);
}

// The box stays hidden, and its text follows the given field of the record set.
QLineEdit *FrmTest::addHiddenBox(const QString &name, RecordSet *recordSet, const QString &field)
{
    QLineEdit *box = HiddenBox(this, name);
    FieldBinding::bind(box, recordSet, field);
    return box;
}

void FrmTest::buildIntroduction()
{
    SkinLabel3 = new SkinLabel(QStringLiteral("SkinLabel3"), AdministrationText::SkinLabel3Text, this);
    SkinLabel3->setFont(QFont(QStringLiteral("B Titr"), 22));
    SkinLabel3->setAlignment(Qt::AlignCenter);
    SkinLabel3->setProperty("role", QStringLiteral("title"));
    SkinLabel4 = new SkinLabel(QStringLiteral("SkinLabel4"), AdministrationText::SkinLabel4Text, this);
    SkinLabel4->setFont(nazaninFont(15));
    SkinLabel4->setWordWrap(true);
    SkinLabel4->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    SkinLabel5 = new SkinLabel(QStringLiteral("SkinLabel5"), AdministrationText::SkinLabel5Text, this);
    SkinLabel5->setFont(nazaninFont(14, true));
    SkinLabel5->setAlignment(Qt::AlignCenter);
    SkinLabel6 = new SkinLabel(QStringLiteral("SkinLabel6"), AdministrationText::SkinLabel6Text, this);
    SkinLabel6->setFont(nazaninFont(14, true));
    SkinLabel6->setAlignment(Qt::AlignCenter);
}

void FrmTest::buildSubjectFrame()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setProperty("panel", true);
    Frame1->setGeometry(twipsRect(360, 480, 9495, 2115));
    Frame1->hide();
    // LayOutSubjectDetails returns the boxes in the order of the names passed, which the indexes
    // below rely on.
    const QList<QLineEdit *> boxes = LayOutSubjectDetails(
        Frame1, Adodc3, {"Text1", "Text3", "Text4", "Text10", "Text5", "Text11", "Text7", "Text8", "Text9"});
    Text1 = boxes.at(0);
    Text3 = boxes.at(1);
    Text4 = boxes.at(2);
    Text10 = boxes.at(3);
    Text5 = boxes.at(4);
    Text11 = boxes.at(5);
    Text7 = boxes.at(6);
    Text8 = boxes.at(7);
    Text9 = boxes.at(8);
    // Text1 can be neither edited nor reached with the focus.
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text5->setMaxLength(3);
    AcceptDigitsOnly(Text5);
}

void FrmTest::buildItemControls()
{
    SkinLbl5 = new SkinLabel(QStringLiteral("SkinLbl5"), QString(), this);
    SkinLbl5->setFont(nazaninFont(17, true));
    SkinLbl5->setWordWrap(true);
    SkinLbl5->setAlignment(Qt::AlignCenter);
    SkinLbl5->setGeometry(twipsRect(480, 3360, 8535, 1455));
    SkinLbl5->hide();
    Lbl1 = new QLabel(this);
    Lbl1->setObjectName(QStringLiteral("Lbl1"));
    Lbl1->hide();
    // Lbl1 stays hidden and only carries the item text of Adodc6's current row; displayItem copies
    // it into SkinLbl5.
    FieldBinding::bind(Lbl1, Adodc6, QStringLiteral("Q"));

    // Text6 starts at 1 and is connected only afterwards, so building it does not run
    // Text6_Change; it stays hidden until Start.
    Text6 = new QLineEdit(QStringLiteral("1"), this);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setAccessibleName(QStringLiteral("شمارهٔ پرسش"));
    Text6->setGeometry(twipsRect(9120, 3420, 615, 495));
    Text6->setAlignment(Qt::AlignCenter);
    Text6->setFont(nazaninFont(14, true));
    AcceptDigitsOnly(Text6);
    Text6->hide();
    connect(Text6, &QLineEdit::textChanged, this, &FrmTest::Text6_Change);

    // Text12 is the hidden answer of the item on screen: displayItem binds it to the item's
    // column, and one character holds any of the values 1 to 4.
    Text12 = new QLineEdit(this);
    Text12->setObjectName(QStringLiteral("Text12"));
    Text12->setMaxLength(1);
    Text12->hide();

    Frame2 = new QGroupBox(QStringLiteral("1"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(3900, 4860, 2355, 2475));
    Frame2->setFont(nazaninFont(13, true));
    Frame2->hide();
    // Each option's id in the group is its answer value, 4 at the top down to 1, which lets
    // MarkChosenOption find the option from the stored value.
    m_options = new QButtonGroup(this);
    const struct {
        QRadioButton **option;
        const char *name;
        QString caption;
        int value;
        const char *colour;
    } options[] = {
        {&Option1, "Option1", AdministrationText::Option1Caption, 4, "#ffe5b4"},
        {&Option2, "Option2", AdministrationText::Option2Caption, 3, "#ffd39b"},
        {&Option3, "Option3", AdministrationText::Option3Caption, 2, "#ffe5b4"},
        {&Option4, "Option4", AdministrationText::Option4Caption, 1, "#ffd39b"},
    };
    // Below the item number, which stands on the frame's top edge.
    int top = 450;
    // The options stand 480 twips apart, their tops at 450, 930, 1410 and 1890.
    for (const auto &entry : options) {
        auto *option = new QRadioButton(entry.caption, Frame2);
        option->setObjectName(QString::fromLatin1(entry.name));
        option->setGeometry(twipsRect(390, top, 1575, 435));
        option->setFont(nazaninFont(12, true));
        // Light peach and light orange on every theme, with dark text, and a
        // round mark drawn in the text's colour so that it stands out as well.
        // The chosen answer is framed solid; a focused one not chosen only dashed,
        // so that focus never passes for a choice.
        option->setStyleSheet(QStringLiteral("QRadioButton { background: %1; color: #2b1a08; border: 2px solid transparent;"
                                             " border-radius: 4px; padding: 0 2px; }"
                                             "QRadioButton:focus { border: 2px dashed #2b1a08; }"
                                             "QRadioButton:checked, QRadioButton:checked:focus { border: 2px solid #2b1a08; }"
                                             "QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid #5a3a12;"
                                             " border-radius: 6px; background: #fffaf2; }"
                                             "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5,"
                                             " radius:0.5, fx:0.5, fy:0.5, stop:0 #2b1a08, stop:0.5 #2b1a08, stop:0.62 #fffaf2,"
                                             " stop:1 #fffaf2); }")
                                  .arg(QLatin1String(entry.colour)));
        m_options->addButton(option, entry.value);
        option->installEventFilter(this);
        const int value = entry.value;
        // Only the newly checked option writes its value; the one that exclusivity unchecks sends
        // toggled(false) and is ignored.
        connect(option, &QRadioButton::toggled, this, [this, value](bool checked) {
            if (checked)
                Option_Click(value);
        });
        *entry.option = option;
        top += 480;
    }
}

void FrmTest::buildButtons()
{
    // No button is auto-default, so a focused button never takes Enter from CmdNext, which is the
    // default.
    auto addButton = [this](const char *name, const QString &caption, const QRect &geometry, int pointSize) {
        QPushButton *button = PanelButton(this, QString::fromLatin1(name), caption, geometry, nazaninFont(pointSize, true));
        button->setAutoDefault(false);
        return button;
    };
    CmdBack = addButton("CmdBack", AdministrationText::CmdBackCaption, twipsRect(2100, 5700, 1455, 975), 16);
    CmdNext = addButton("CmdNext", AdministrationText::CmdNextCaption, twipsRect(6660, 5700, 1455, 975), 16);
    CmdNext->setDefault(true);
    Command1 = addButton("Command1", AdministrationText::Command1Caption, twipsRect(5040, 7980, 975, 555), 12);
    Command2 = addButton("Command2", AdministrationText::Command2Caption, twipsRect(3840, 7980, 975, 555), 12);
    // Command5 takes Command1's place, wider, once Start hides Command1.
    Command5 = addButton("Command5", AdministrationText::Command5Caption, twipsRect(5040, 7980, 1575, 555), 12);
    Command5->hide();
    connect(CmdBack, &QPushButton::clicked, this, &FrmTest::CmdBack_Click);
    connect(CmdNext, &QPushButton::clicked, this, &FrmTest::CmdNext_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmTest::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmTest::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmTest::Command5_Click);
}

void FrmTest::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed before QDialog can reject the window, and a message names the ways out
    // instead.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ShowSelfClosingMessage(this, howToLeave(), 4000);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmTest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Command1 is visible before Start and on a window prepared for the next run; otherwise the
    // focus goes to the answers.
    if (Command1->isVisible())
        Command1->setFocus(Qt::OtherFocusReason);
    else
        focusAnswers();
}

QString FrmTest::howToLeave() const
{
    // Command5 is named as well only once Start has shown it.
    QString buttons = QStringLiteral("«%1»").arg(AdministrationText::Command2Caption);
    if (Command5->isVisible())
        buttons = QStringLiteral("«%1» یا %2").arg(AdministrationText::Command5Caption, buttons);
    return QStringLiteral("کلید Escape آزمون را نمی‌بندد تا پاسخی از دست نرود. برای بیرون رفتن از آزمون، %1 را بزنید.")
        .arg(buttons);
}

// On the answers the arrow keys move the choice itself, not only the focus,
// and the digits 1 to 4 choose the answer at that place from the top.
bool FrmTest::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses on anything but the four options pass through untouched.
    if (event->type() != QEvent::KeyPress || !m_options->buttons().contains(qobject_cast<QAbstractButton *>(watched)))
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QList<QRadioButton *> order{Option1, Option2, Option3, Option4};
    // chosen is -1 when no option is checked.
    const int chosen = order.indexOf(qobject_cast<QRadioButton *>(m_options->checkedButton()));
    int place = -1;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Left:  // the next answer in right-to-left reading
        // With nothing chosen, Down starts at the top; otherwise it moves one place down and stops
        // at the last, so from Option4 it stays on Option4.
        place = chosen < 0 ? 0 : qMin(chosen + 1, int(order.size()) - 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        // With nothing chosen, Up starts at the bottom; otherwise it moves one place up and stops
        // at the first.
        place = chosen < 0 ? int(order.size()) - 1 : qMax(chosen - 1, 0);
        break;
    default: {
        // Persian and Latin digits alike, from the row above the letters or the keypad.
        const QString text = key->text();
        // The modifier test admits no modifier or the keypad one alone, so Ctrl or Alt with a
        // digit goes on to the base handler; digitValue reads Persian digits as well as Latin
        // ones.
        if (text.size() == 1 && text.at(0).isDigit() && key->modifiers() == (key->modifiers() & Qt::KeypadModifier)) {
            const int digit = text.at(0).digitValue();
            // A digit names a place, not a value: 1 checks Option1, whose value is 4, while 0 and
            // 5 to 9 are left to the base handler.
            if (digit >= 1 && digit <= int(order.size()))
                place = digit - 1;
        }
        break;
    }
    }
    if (place < 0)
        return QDialog::eventFilter(watched, event);
    // Checking fires toggled, so Option_Click writes the value; returning true keeps the key from
    // the radio button's own handling.
    order.at(place)->setChecked(true);
    order.at(place)->setFocus(Qt::OtherFocusReason);
    return true;
}

void FrmTest::focusAnswers()
{
    // The chosen option takes the focus, or Option1 when none is chosen; before Start the options
    // are hidden and the focus stays where it is.
    QAbstractButton *target = m_options->checkedButton();
    if (!target)
        target = Option1;
    if (target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

// Load: the title, instructions, note and scale, before the subject starts.
void FrmTest::Form_Load()
{
    // The first record set that fails stops the rest from opening, but the layout below runs
    // either way.
    for (RecordSet *recordSet : {Adodc1, Adodc2, Adodc3, Adodc4, Adodc5, Adodc6})
        if (!StoreSucceeded(this, recordSet->open(), *recordSet))
            break;
    move(twipsPoint(2340, 765));
    m_theme->apply();
    for (QWidget *label : {SkinLabel4, SkinLabel6, SkinLabel5, SkinLabel3})
        label->show();
    SkinLabel4->setGeometry(twipsRect(600, 3000, 9075, 4095));
    SkinLabel6->setGeometry(twipsRect(600, 5340, 9075, 555));
    SkinLabel5->setGeometry(twipsRect(600, 4380, 9075, 555));
    SkinLabel3->setGeometry(twipsRect(1200, 600, 7635, 1515));
    CmdNext->hide();
    CmdBack->hide();
    Text12->hide();
}

void FrmTest::prepareForNextRun()
{
    SkinLabel4->show();
    Command1->show();
    Command2->show();
    CmdBack->hide();
    SkinLabel3->hide();
    CmdNext->hide();
    Frame1->show();
    SkinLbl5->show();
    // Setting 0 shows no item and stores nothing, since Text6_Change returns at 0; the next Start
    // then moves the box to 1, which shows item 1.
    Text6->setText(QStringLiteral("0"));
}

// Start: the subject's details and item 1.
void FrmTest::Command1_Click()
{
    SkinLbl5->setGeometry(twipsRect(480, 3360, 8535, 1455));
    SkinLbl5->show();
    for (QWidget *label : {SkinLabel3, SkinLabel4, SkinLabel5, SkinLabel6})
        label->hide();
    for (QWidget *shown : std::initializer_list<QWidget *>{Frame1, Frame2, Text6, CmdNext})
        shown->show();
    // Text6 goes through 0 so that setting 1 is always a change: textChanged fires only when the
    // text differs, and at 0 Text6_Change does nothing.
    Text6->setText(QStringLiteral("0"));
    CmdBack->show();
    Command1->hide();
    Command5->show();
    Text6->setText(QStringLiteral("1"));
    focusAnswers();
}

double FrmTest::itemValue() const
{
    return ReadNumber(Text6->text());
}

// Every change of the item number shows the item it names: an empty box and
// numbers before the first item show item 1, numbers past the last show item 20.
void FrmTest::Text6_Change()
{
    // item is the item to show once the number has been corrected.
    int item = 0;
    if (Text6->text().isEmpty()) {
        SkinLbl5->clear();
        item = 1;
    } else {
        const double value = itemValue();
        // Back from item 1 leaves the box at 0 with item 1 still on screen; a second Back gives
        // -1, which brings the Start message and the number 1.
        if (value == 0)
            return;  // nothing shown for 0: the item on screen keeps its answer box
        if (value < 0) {
            ShowSelfClosingMessage(this, AdministrationText::Start);
            item = 1;
        } else if (value > kItems) {
            if (!commit(Adodc2))
                return;
            ShowSelfClosingMessage(this, AdministrationText::End);
            item = kItems;
        } else {
            // A fraction such as 3.5 shows item 3.
            item = int(value);
            displayItem(item);
            return;  // the number stays as typed, leading zeros and all
        }
    }
    {
        // The corrected number is written with signals blocked, so Text6_Change does not run again
        // on its own output.
        const QSignalBlocker quiet(Text6);
        Text6->setText(QString::number(item));
    }
    displayItem(item);
}

// An item number with leading zeros (07) names the same item and column as 7.
void FrmTest::displayItem(int item)
{
    // number is both the code of the item in Adodc6 and the name of its column in the answer row.
    const QString number = AnswerKey::ItemField(item);
    // When the filter fails, nothing on screen changes.
    if (!StoreSucceeded(this, Adodc6->filterBy(QStringLiteral("code"), number), *Adodc6))
        return;
    SkinLbl5->setText(Lbl1->text());
    // Text12 is rebound before MarkChosenOption reads it, so the marks show this item's stored or
    // pending answer.
    FieldBinding::bind(Text12, Adodc2, number);
    Frame2->setTitle(number);
    MarkChosenOption();
}

void FrmTest::MarkChosenOption()
{
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while all
    // four are cleared; unchecking sends no value to Option_Click.
    if (Text12->text().isEmpty()) {
        m_options->setExclusive(false);
        for (QAbstractButton *option : m_options->buttons())
            option->setChecked(false);
        m_options->setExclusive(true);
        return;
    }
    // The stored value is the group id, so 3 checks Option2; a value outside 1 to 4 finds no
    // option.
    if (QAbstractButton *option = m_options->button(int(ReadNumber(Text12->text()))))
        option->setChecked(true);
}

// An option puts its value into the item's column; it is stored at the next commit.
void FrmTest::Option_Click(int value)
{
    Text12->setText(QString::number(value));
}

bool FrmTest::commit(RecordSet *recordSet)
{
    // A subject with an answer row but no subject row has no details to store.
    if (recordSet->isBof() || recordSet->commit())
        return true;
    // On failure the cause is shown under kNotStored, and false keeps the caller on the same item.
    ShowStoreFailure(this, kNotStored, recordSet->failure(), recordSet->errorText());
    return false;
}

bool FrmTest::refreshAll()
{
    // Refreshing drops what was not committed, and the first failure stops the rest; both callers
    // close the window whatever this returns.
    for (RecordSet *recordSet : {Adodc1, Adodc2, Adodc3})
        if (!StoreSucceeded(this, recordSet->refresh(), *recordSet))
            return false;
    return true;
}

// Next: store the answers, then the following item.
void FrmTest::CmdNext_Click()
{
    if (!commit(Adodc2))
        return;
    // The number is truncated first, so 07 becomes 8; past the last item Text6_Change stores again
    // and shows the last item with the End message.
    Text6->setText(QString::number(qint64(itemValue()) + 1));
    focusAnswers();
}

// Back: store the answers, then the item before.
void FrmTest::CmdBack_Click()
{
    if (!commit(Adodc2))
        return;
    // From item 1 this gives 0, which Text6_Change leaves alone.
    Text6->setText(QString::number(qint64(itemValue()) - 1));
    focusAnswers();
}

// Exit: answers chosen since the last commit, and edits of the details, are dropped.
void FrmTest::Command2_Click()
{
    refreshAll();
    accept();
}

// Corrected names must show what they hold.
bool FrmTest::visibleNames()
{
    for (QLineEdit *name : {Text3, Text4}) {
        // The first name with hidden controls gets the focus and ends the check.
        if (HasHiddenControls(name->text())) {
            ShowSelfClosingMessage(this, HiddenControlsInNameText);
            name->setFocus();
            return false;
        }
    }
    return true;
}

// Save and exit: the answers and any corrected details are stored.
void FrmTest::Command5_Click()
{
    // The names are checked before anything is stored, and the answers are committed before the
    // details, so when the details fail the answers are already stored and the window stays open.
    if (!visibleNames() || !commit(Adodc2) || !commit(Adodc3))
        return;
    refreshAll();
    accept();
}
