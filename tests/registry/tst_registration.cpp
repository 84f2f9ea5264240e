/*
 * Drives the subject registration panel of the main window through its widgets, then checks the
 * store, the prompts and the audit trail. Each test builds a ProgramFolder, a ScriptedPrompts and
 * a Frm1, mostly through RegistrationSession. It fills boxes with fill, type and pick, presses
 * buttons by object name, and reads results back with row, count and the folder's scalar queries.
 * init fixes the Clock at kNow before every test and cleanup releases it, so the stamped date and
 * time fields are predictable. Data-driven tests pair a _data method that adds rows with a body
 * that reads them with QFETCH.
 */
#include "ui/clock.h"
#include "support/audit.h"
#include "support/controls.h"
#include "support/modalguard.h"
#include "app/desktop.h"
#include "app/frm1.h"
#include "calendar/module7.h"
#include "support/programfolder.h"
#include "support/subjects.h"
#include "store/recordset.h"
#include "registry/registrytext.h"
#include "support/scriptedprompts.h"
#include "support/typing.h"
#include "administration/frmtest.h"
#include "store/storefailure.h"
#include "ui/storeerror.h"
#include "ui/textchecks.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include "store/database.h"
#include <QTest>

namespace {

// Entries for one registration. The defaults give the stored row that
// registrationStoresBothRowsAndRefusesTheCodeAgain expects. The three int fields are list indexes
// handed to pick.
struct Subject {
    QString code = QStringLiteral("1024");
    QString firstName = QStringLiteral("مریم");
    QString lastName = QStringLiteral("رضایی");
    QString age = QStringLiteral("34");
    int marital = 1;  // index in the list, -1 for untouched
    int gender = 1;
    // Index 2 is stored as C in the subject row, as the expected row in the registration test
    // shows.
    int group = 2;
    QString education = QStringLiteral("کارشناسی");
};

// A subject for whom the three lists are left as they stand.
Subject withListsUntouched(const QString &code)
{
    Subject subject;
    subject.code = code;
    // The chained assignment sets all three indexes to -1, so pick skips every list and fill
    // changes only the text boxes.
    subject.marital = subject.gender = subject.group = -1;
    return subject;
}

// The fixed moment init hands to Clock. The panel shows it as 09:05:07 and as the solar date
// 1393/04/28, as openingShowsAnEmptyStampedPanel checks.
const QDateTime kNow(QDate(2014, 7, 19), QTime(9, 5, 7));

// A fresh program folder, strict prompts, and the main window shown with its registration panel open.
struct RegistrationSession {
    // Members are built in declaration order, so the folder and the scripted prompts exist before
    // Frm1 is constructed and the body runs.
    RegistrationSession()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Command1 opens the registration panel, Frame10, as the opening test checks.
        click(window, "Command1");
        // The panel's lists are checked by Qt's model tester while they live.
        for (const char *list : {"Combo1", "Combo2", "Combo3"}) {
            QAbstractItemModel *model = control<QComboBox>(window, list)->model();
            // The tester is parented to the model, so it is deleted with it. QtTest mode records
            // any model error as a failure of the running test.
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
        }
    }
    ProgramFolder folder;
    ScriptedPrompts scripted;
    // Declared last, so it is destroyed first: the window goes before the prompts and the folder
    // it used.
    Frm1 window;
};

}  // namespace

// QtTest runs the private slots in declaration order, with init and cleanup around each. The
// static helpers drive Frm1 by object name and read the store.
class TestRegistration : public QObject
{
    Q_OBJECT

    static void type(Frm1 &window, const char *box, const QString &text)
    {
        // Focus comes first so that typeText reaches this box. The text then arrives as typed
        // input and goes through the box's own checks, which ageTakesDigitsOnly relies on.
        auto *edit = control<QLineEdit>(window, box);
        edit->setFocus();
        typeText(edit, text);
    }

    static void pick(Frm1 &window, const char *list, int index)
    {
        // A negative index leaves the list as it stands, which withListsUntouched relies on.
        if (index >= 0)
            control<QComboBox>(window, list)->setCurrentIndex(index);
    }

    // The box names map the code to Text11, first name to Text6, last name to Text4, age to Text5
    // and education to Text7. The text boxes are typed before the lists are picked.
    static void fill(Frm1 &window, const Subject &subject)
    {
        type(window, "Text11", subject.code);
        type(window, "Text6", subject.firstName);
        type(window, "Text4", subject.lastName);
        type(window, "Text5", subject.age);
        type(window, "Text7", subject.education);
        // Combo1 takes marital status, Combo2 gender and Combo3 group, matching the messages and
        // focus expected in checksStopAtTheFirstEmptyField.
        pick(window, "Combo1", subject.marital);
        pick(window, "Combo2", subject.gender);
        pick(window, "Combo3", subject.group);
    }

    // Reads the ide row with this code through the store's database and joins its ten columns with
    // '|'. It returns (none) when the query fails or finds no row. The tenth column is 1 when
    // Nomre is NULL and 0 otherwise.
    static QString row(ProgramFolder &folder, const QString &code)
    {
        QSqlQuery query(Store::database());
        query.prepare(QStringLiteral("SELECT \"FName\", \"LName\", \"Sen\", \"Taahol\", \"Jens\", \"Group\", \"Tahsil\", "
                                     "\"Date\", \"Time\", CASE WHEN \"Nomre\" IS NULL THEN 1 ELSE 0 END FROM \"ide\" WHERE \"Code\" = ?"));
        query.addBindValue(code);
        if (!query.exec() || !query.next())
            return QStringLiteral("(none)");
        QStringList values;
        // Ten matches the number of selected columns, so a change to the SELECT needs the same
        // change here.
        for (int i = 0; i < 10; ++i)
            values << query.value(i).toString();
        Q_UNUSED(folder);
        return values.join(QLatin1Char('|'));
    }

    // The table name is pasted into the SQL in quotes. Every call here passes ide or Answer.
    static int count(ProgramFolder &folder, const char *table)
    {
        return folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toInt();
    }

private slots:
    // Sets the store's busy wait once for all tests. refusedSaveNamesItsCause then requires the
    // save against a held file to return within 6000 ms.
    void initTestCase() { Store::setBusyWait(1500); }
    // Fixing the clock before each test makes the panel's stamped date and time equal kNow.
    void init() { Clock::fixAt(kNow); }
    void cleanup() { Clock::release(); }

    // Checks a freshly opened panel: stamped from kNow with a read-only time, focus on the code
    // box, the boxes empty, seven groups listed, and the expected tab order.
    void openingShowsAnEmptyStampedPanel()
    {
        ProgramFolder folder;
        Frm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Command9 is pressed before Command1, and the checks below then require Frame8 to end up
        // hidden while Frame10 shows.
        click(window, "Command9");
        click(window, "Command1");
        QVERIFY(control(window, "Frame10")->isVisible());
        QVERIFY(!control(window, "Frame8")->isVisible());
        QCOMPARE(control<QLineEdit>(window, "Text9")->text(), QStringLiteral("09:05:07"));
        QCOMPARE(control<QLineEdit>(window, "Text8")->text(), QStringLiteral("1393/04/28"));
        QVERIFY(control<QLineEdit>(window, "Text9")->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), control(window, "Text11"));
        // Text15 to Text17 are checked along with the entry boxes. Text16 is one of the list
        // mirrors checked in listsKeepThePreviousChoicesButNotAfterStart.
        for (const char *box : {"Text11", "Text6", "Text4", "Text5", "Text7", "Text15", "Text16", "Text17"})
            QVERIFY2(control<QLineEdit>(window, box)->text().isEmpty(), box);
        QCOMPARE(control<QComboBox>(window, "Combo3")->count(), 7);
        QCOMPARE(control<QComboBox>(window, "Combo1")->itemText(1), RegistryText::Married);
        // Tab goes code, first name, last name, age, marital status, date, gender, group, education, save, cancel, time.
        const QStringList order{"Text6", "Text4", "Text5", "Combo1", "Text8", "Combo2", "Combo3", "Text7", "Command8", "Command10", "Text9"};
        // Starts from the code box, whose focus was checked above, and presses Tab eleven times.
        // Each press is compared with the next name in order.
        for (const QString &next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
    }

    // Saves one subject, then tries the same code again, then saves under a corrected code, and
    // finally finds the first subject through Command2.
    void registrationStoresBothRowsAndRefusesTheCodeAgain()
    {
        RegistrationSession session;
        // The structured binding gives references to the session's members, so they live exactly
        // as long as the session.
        auto &[folder, scripted, window] = session;
        Subject subject;
        // The code as the operator sees it, without the blanks typed around it, in both rows.
        subject.code = QStringLiteral("  77  ");
        fill(window, subject);
        click(window, "Command8");
        // A valid save shows no prompt of any kind and closes the panel.
        QCOMPARE(scripted.shown().size(), 0);
        QVERIFY(!control(window, "Frame10")->isVisible());
        // MIN(Code) joined with COUNT(*) checks in one query that there is a single row and that
        // its code was stored without blanks. For example, 77/1.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT MIN(\"Code\") || '/' || COUNT(*) FROM \"ide\"")).toString(), QStringLiteral("77/1"));
        // Marital index 1 is stored as the married item, gender index 1 as its item text and group
        // index 2 as C, followed by the clock's date and time. The final 1 says Nomre is still
        // NULL.
        QCOMPARE(row(folder, QStringLiteral("77")),
                 QStringLiteral("مریم|رضایی|34|متأهل|زن|C|کارشناسی|1393/04/28|09:05:07|1"));
        QCOMPARE(folder.scalar(QStringLiteral("SELECT MIN(\"Code\") || '/' || COUNT(*) FROM \"Answer\"")).toString(), QStringLiteral("77/1"));
        // coalesce of columns 1 and 20 is NULL only when both are NULL, so the new answer row has
        // both of these columns empty.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Answer\" WHERE coalesce(\"1\", \"20\") IS NULL")).toInt(), 1);
        // The trail keeps the code and nothing personal.
        const AuditTrail::Entry registered = lastAuditEntry(AuditTrail::Action::Register);
        QCOMPARE(registered.code, QStringLiteral("77"));
        QCOMPARE(registered.details, QString());
        // The entry must carry both a user and a desk.
        QVERIFY(!registered.user.isEmpty() && !registered.desk.isEmpty());

        // The same code, surrounding spaces and all, again: refused, nothing stored, every entry kept.
        click(window, "Command1");
        subject.firstName = QStringLiteral("علی");
        fill(window, subject);
        click(window, "Command8");
        // Comparing with a one-item list also fails on any extra notice, so the duplicate message
        // is the only one.
        QCOMPARE(scripted.notices(), QStringList{RegistryText::DuplicateCode});
        QVERIFY(control(window, "Frame10")->isVisible());
        QCOMPARE(control<QLineEdit>(window, "Text6")->text(), QStringLiteral("علی"));
        // The box still shows the typed blanks. The trimming reaches what is stored and compared,
        // not the box.
        QCOMPARE(control<QLineEdit>(window, "Text11")->text(), QStringLiteral("  77  "));
        QCOMPARE(count(folder, "ide"), 1);
        QCOMPARE(count(folder, "Answer"), 1);
        QCOMPARE(auditEntries(AuditTrail::Action::Register).size(), 1);  // the refused one left no entry
        // Corrected in place, it goes in on the next press.
        control<QLineEdit>(window, "Text11")->setText(QStringLiteral("78"));
        click(window, "Command8");
        // The count stays at one, so the corrected save raised no further notice.
        QCOMPARE(scripted.notices().size(), 1);
        QCOMPARE(row(folder, QStringLiteral("78")).section(QLatin1Char('|'), 0, 0), QStringLiteral("علی"));
        QCOMPARE(count(folder, "Answer"), 2);
        QCOMPARE(scripted.unexpected(), QStringList());

        // The test launch finds the subject under the code the operator sees.
        scripted.expectInput(QStringLiteral("77"));
        const ExpectRealDialog testWindow;
        QString shownCode;
        // The zero-delay timer is queued before the click, so it runs inside the modal loop the
        // click starts. If the active modal widget is not a FrmTest, the lambda does nothing and
        // shownCode stays empty.
        QTimer::singleShot(0, this, [&shownCode] {
            if (auto *test = qobject_cast<FrmTest *>(QApplication::activeModalWidget())) {
                click(test, "Command1");
                shownCode = control<QLineEdit>(test, "Text1")->text();
                // Rejecting ends the modal run, which lets the click below return.
                test->reject();
            }
        });
        click(window, "Command2");
        QCOMPARE(shownCode, QStringLiteral("77"));
    }

    // Entries that cannot be stored as they are: each refused with its message, the focus in its box.
    // By keyboard: Enter on the focused menu button opens the panel, and
    // Enter in the panel's last box saves as "ذخيره" does.
    void enterOpensThePanelAndSaves()
    {
        RegistrationSession session;
        auto &[folder, scripted, window] = session;
        // Command10 closes the panel the session opened, so the Return below has to reopen it.
        click(window, "Command10");
        QVERIFY(!control(window, "Frame10")->isVisible());
        window.activateWindow();
        // The window must be active for the key events to reach the focused button.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        control(window, "Command1")->setFocus();
        // Return on the focused Command1 opens the panel just as a click does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(control(window, "Frame10")->isVisible());
        Subject subject;
        subject.code = QStringLiteral("88");
        fill(window, subject);
        control(window, "Text7")->setFocus();
        // Keypad Enter carries KeypadModifier. This checks that Enter from the keypad, not just
        // Return, saves from the education box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(scripted.shown().size(), 0);
        QVERIFY(!control(window, "Frame10")->isVisible());
        QCOMPARE(count(folder, "ide"), 1);
        QCOMPARE(count(folder, "Answer"), 1);
    }

    // Each row gives a code, first name, last name and education, the expected notice, and the box
    // that should take focus. An empty message means the save must go through.
    void unfitCodesAndNamesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("education");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString name = QStringLiteral("مریم");
        const QString education = Subject().education;
        // The lambda takes the education last and reorders the values to match the column order,
        // where education comes before the message.
        const auto row = [&](const char *title, const QString &code, const QString &first, const QString &last,
                             const QString &message, const QString &focus, const QString &taught) {
            QTest::newRow(title) << code << first << last << taught << message << focus;
        };
        // The message for a refused code, shared by most code rows below.
        const QString code = HiddenControlsInCodeText;
        row("code of blanks", QStringLiteral("   "), name, name, RegistryText::NeedCode, "Text11", education);
        // U+202E reverses the display of what follows, so the shown code differs from the stored
        // characters.
        row("code turned round", QStringLiteral("12\u202E34"), name, name, code, "Text11", education);
        row("code with a tab", QStringLiteral("12\t4"), name, name, code, "Text11", education);
        // Shown as "R45", never found by typing what is shown.
        row("code with a zero-width space", QStringLiteral("R4\u200B5"), name, name, code, "Text11", education);
        // U+200C is refused in a code, while the last row requires it to be accepted inside a
        // first name and an education.
        row("code with a half-space", QStringLiteral("12\u200C4"), name, name, code, "Text11", education);
        row("code with a joiner", QStringLiteral("12\u200D4"), name, name, code, "Text11", education);
        row("code with a word joiner", QStringLiteral("12\u20604"), name, name, code, "Text11", education);
        row("code with a soft hyphen", QStringLiteral("12\u00AD4"), name, name, code, "Text11", education);
        row("code with a no-break space", QStringLiteral("12\u00A04"), name, name, code, "Text11", education);
        row("code with a thin space", QStringLiteral("12\u20094"), name, name, code, "Text11", education);
        // The direction mark leads the first name, so the refusal puts focus in Text6 with the
        // name message, not the code one.
        row("first name with a mark", QStringLiteral("5"), QStringLiteral("\u200Fمریم"), name, HiddenControlsInNameText,
            "Text6", education);
        row("last name with a bell", QStringLiteral("5"), name, QStringLiteral("رضا\u0007یی"), HiddenControlsInNameText,
            "Text4", education);
        row("education turned round", QStringLiteral("5"), name, name, HiddenControlsInFieldText, "Text7",
            QStringLiteral("لیسانس\u202E123"));
        // Every other mark that steers the direction of text, in any field.
        for (const char16_t mark : {u'\u200E', u'\u202A', u'\u202C', u'\u2066', u'\u2069', u'\u061C'}) {
            // Titles carry the code point as four lowercase hex digits from arg with base 16. For
            // example, education with U+200e for the first mark.
            const QByteArray title = QStringLiteral("education with U+%1").arg(int(mark), 4, 16, QLatin1Char('0')).toLatin1();
            row(title.constData(), QStringLiteral("5"), name, name, HiddenControlsInFieldText, "Text7",
                QStringLiteral("لیسانس") + QChar(mark) + QStringLiteral("123"));
        }
        row("code with a byte order mark", QStringLiteral("\uFEFF124"), name, name, code, "Text11", education);
        row("code with an invisible separator", QStringLiteral("12\u20634"), name, name, code, "Text11", education);
        row("code with an ideographic space", QStringLiteral("12\u30004"), name, name, code, "Text11", education);
        // Letters that draw nothing: a code of them looks blank.
        row("code of Hangul fillers", QStringLiteral("\u3164\u3164"), name, name, code, "Text11", education);
        row("code with a Hangul choseong filler", QStringLiteral("12\u115F4"), name, name, code, "Text11", education);
        row("code with a Hangul jungseong filler", QStringLiteral("12\u11604"), name, name, code, "Text11", education);
        row("code with a halfwidth filler", QStringLiteral("12\uFFA04"), name, name, code, "Text11", education);
        row("code with a blank Braille cell", QStringLiteral("12\u28004"), name, name, code, "Text11", education);
        row("code with a variation selector", QStringLiteral("12\uFE0F4"), name, name, code, "Text11", education);
        // As long as a code may be, and one longer.
        row("code of 20 characters", QStringLiteral("12345678901234567890"), name, name, QString(), QString(), education);
        row("code of 21 characters", QStringLiteral("123456789012345678901"), name, name, CodeTooLongText, "Text11",
            education);
        // Ten thousand characters must give the same message and focus as twenty-one.
        row("code of 10,000 characters", QString(10000, QLatin1Char('7')), name, name, CodeTooLongText, "Text11", education);
        // Empty message and focus: a half-space inside a first name and an education must be
        // saved.
        row("half-space is a letter", QStringLiteral("5"), QStringLiteral("نیم\u200Cفاصله"), name, QString(), QString(),
            QStringLiteral("کارشناسی\u200Cارشد"));
    }

    void unfitCodesAndNamesAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(QString, education);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        RegistrationSession session;
        auto &[folder, scripted, window] = session;
        Subject subject;
        // fill first makes every field valid. setText then replaces four boxes directly, so these
        // characters are set in the boxes rather than typed.
        fill(window, subject);
        control<QLineEdit>(window, "Text11")->setText(code);
        control<QLineEdit>(window, "Text6")->setText(firstName);
        control<QLineEdit>(window, "Text4")->setText(lastName);
        control<QLineEdit>(window, "Text7")->setText(education);
        click(window, "Command8");
        // An accepted row must leave no notice and exactly one subject row.
        if (message.isEmpty()) {
            QCOMPARE(scripted.notices(), QStringList());
            QCOMPARE(count(folder, "ide"), 1);
            return;
        }
        QCOMPARE(scripted.notices(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(control(window, "Frame10")->isVisible());
        // A refusal adds no row to either table.
        QCOMPARE(count(folder, "ide") + count(folder, "Answer"), 0);
    }

    // A file that cannot be written, or one another program holds: the operator reads
    // the true cause, once, the window keeps working, and every entry stays for the next try.
    void refusedSaveNamesItsCause_data()
    {
        // refusal chooses how the file is blocked. failure is the StoreFailure whose text must
        // lead the message.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("failure");
        QTest::newRow("read-only") << QStringLiteral("read-only") << int(StoreFailure::ReadOnly);
        QTest::newRow("held by another program") << QStringLiteral("held") << int(StoreFailure::Busy);
    }

    void refusedSaveNamesItsCause()
    {
        QFETCH(QString, refusal);
        QFETCH(int, failure);
        // The block relies on a lock or permission of a local database file, so the test is
        // skipped when the folder is on a server.
        if (ProgramFolder::onServer())
            QSKIP("a lock or permission of the database file");
        RegistrationSession session;
        auto &[folder, scripted, window] = session;
        fill(window, Subject());
        const bool held = refusal == QLatin1String("held");
        int ticks = 0;
        qint64 elapsed = 0;
        {
            // A second SQLite connection named holder opens the same file. The connection is
            // removed only after this block ends and the QSqlDatabase object is gone.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(folder.databasePath());
            QVERIFY(other.open());
            // For held, an exclusive transaction on the holder blocks writers. Otherwise
            // query_only, set through the folder, refuses writes.
            QVERIFY(held ? QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"))
                         : folder.exec(QStringLiteral("PRAGMA query_only = ON")));
            // The wait runs none of the program's events: no timer can reach the store meanwhile.
            QTimer ticking;
            // The timer fires only from an event loop, so with the file held, ticks stays 0 only
            // if no events ran during the save.
            connect(&ticking, &QTimer::timeout, this, [&ticks] { ++ticks; });
            ticking.start(100);
            QElapsedTimer waited;
            waited.start();
            // One message is scripted before the click, for the refused save to show.
            scripted.expectMessage();
            click(window, "Command8");
            // elapsed covers the whole click, including any wait on the lock, and must stay under
            // 6000 ms.
            elapsed = waited.elapsed();
            // The block is lifted before the checks, so the second save below can go in.
            QVERIFY(held ? QSqlQuery(other).exec(QStringLiteral("ROLLBACK"))
                         : folder.exec(QStringLiteral("PRAGMA query_only = OFF")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));

        QCOMPARE(scripted.messages().size(), 1);
        // The message must start with this failure's text, built here with an empty detail.
        QVERIFY(scripted.messages().first().startsWith(StoreFailureText(StoreFailure(failure), QString())));
        // A refused write must not be reported as a duplicate code.
        QVERIFY(!scripted.messages().value(0).contains(RegistryText::DuplicateCode));
        QCOMPARE(scripted.notices(), QStringList());
        QVERIFY2(elapsed < 6000, qPrintable(QString::number(elapsed)));
        if (held)
            QVERIFY2(ticks == 0, qPrintable(QString::number(ticks)));
        QVERIFY(control(window, "Frame10")->isVisible());
        QCOMPARE(control<QLineEdit>(window, "Text6")->text(), Subject().firstName);
        QCOMPARE(count(folder, "ide") + count(folder, "Answer"), 0);
        // Once the file is free, the same entries go in.
        click(window, "Command8");
        // The second press stores both rows, so the refusal left the panel ready to retry.
        QCOMPARE(count(folder, "ide"), 1);
        QCOMPARE(count(folder, "Answer"), 1);
    }

    void bothRowsOrNeither()
    {
        // A subject row left without its answer row: the new answer row must not stay behind alone.
        ProgramFolder folder;
        // The subject 500 starts with no answer row, as the zero Answer count after the refused
        // save confirms.
        QVERIFY(addSubjects({{.code = QStringLiteral("500")}}));
        ScriptedPrompts scripted;
        Frm1 window;
        window.show();
        click(window, "Command1");
        Subject subject;
        subject.code = QStringLiteral("500");
        fill(window, subject);
        click(window, "Command8");
        QCOMPARE(scripted.notices(), QStringList{RegistryText::DuplicateCode});
        // Answer stays empty after the duplicate refusal, so no answer row remains without its own
        // subject row.
        QCOMPARE(count(folder, "Answer"), 0);
        QCOMPARE(count(folder, "ide"), 1);
        QVERIFY(control(window, "Frame10")->isVisible());
        control<QLineEdit>(window, "Text11")->setText(QStringLiteral("501"));
        click(window, "Command8");
        QCOMPARE(count(folder, "Answer"), 1);
        // Fields 0 to 1 of the joined row are the first and last name.
        QCOMPARE(row(folder, QStringLiteral("501")).section(QLatin1Char('|'), 0, 1), QStringLiteral("مریم|رضایی"));
    }

    void checksStopAtTheFirstEmptyField_data()
    {
        QTest::addColumn<int>("filled");  // how many fields, in check order, are filled
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Check order is code, first name, last name, gender, age, marital status, group and
        // education. Each row fills the fields that come before the one whose message it expects.
        QTest::newRow("nothing") << 0 << RegistryText::NeedCode << QStringLiteral("Text11");
        QTest::newRow("code") << 1 << RegistryText::NeedFirstName << QStringLiteral("Text6");
        QTest::newRow("first name") << 2 << RegistryText::NeedLastName << QStringLiteral("Text4");
        QTest::newRow("last name") << 3 << RegistryText::NeedGender << QStringLiteral("Combo2");
        QTest::newRow("gender") << 4 << RegistryText::NeedAge << QStringLiteral("Text5");
        QTest::newRow("age") << 5 << RegistryText::NeedMarital << QStringLiteral("Combo1");
        QTest::newRow("marital status") << 6 << RegistryText::NeedGroup << QStringLiteral("Combo3");
        QTest::newRow("group") << 7 << RegistryText::NeedEducation << QStringLiteral("Text7");
    }

    void checksStopAtTheFirstEmptyField()
    {
        QFETCH(int, filled);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        RegistrationSession session;
        auto &[folder, scripted, window] = session;
        // A single space counts as filled.
        const QList<std::function<void()>> steps{
            [&] { type(window, "Text11", QStringLiteral("5")); },
            [&] { type(window, "Text6", QStringLiteral(" ")); },
            [&] { type(window, "Text4", QStringLiteral(" ")); },
            [&] { pick(window, "Combo2", 0); },
            [&] { type(window, "Text5", QStringLiteral("3")); },
            [&] { pick(window, "Combo1", 0); },
            [&] { pick(window, "Combo3", 0); },
        };
        for (int i = 0; i < filled; ++i)
            steps.at(i)();
        click(window, "Command8");
        QCOMPARE(scripted.notices(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(control(window, "Frame10")->isVisible());
        QCOMPARE(count(folder, "ide") + count(folder, "Answer"), 0);
    }

    void listsKeepThePreviousChoicesButNotAfterStart()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        {
            // The first window lives only in this block, so restarted below is a new Frm1 on the
            // same folder and prompts.
            Frm1 window;
            window.show();
            click(window, "Command1");
            fill(window, Subject());
            click(window, "Command8");
            // Reopens the panel after a save. The row for 2048 below shows that the list choices
            // of the previous save are kept.
            click(window, "Command1");
            // Lists left as they are: their mirrors start empty, the save takes the lists' items.
            QCOMPARE(control<QLineEdit>(window, "Text16")->text(), QString());
            fill(window, withListsUntouched(QStringLiteral("2048")));
            click(window, "Command8");
            QCOMPARE(scripted.notices(), QStringList());
            // Fields 3 to 5 are marital status, gender and group. The untouched lists saved the
            // first subject's choices.
            QCOMPARE(row(folder, QStringLiteral("2048")).section(QLatin1Char('|'), 3, 5), QStringLiteral("متأهل|زن|C"));
        }
        Frm1 restarted;
        restarted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restarted));
        click(restarted, "Command1");
        fill(restarted, withListsUntouched(QStringLiteral("4096")));
        click(restarted, "Command8");
        // A new window does not carry them over: the gender list counts as empty, the save stops
        // at the gender check, and the table keeps its two subject rows.
        QCOMPARE(scripted.notices(), QStringList{RegistryText::NeedGender});
        QCOMPARE(count(folder, "ide"), 2);
    }

    void cancelAndOtherMenuButtonsStoreNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << QStringLiteral("Command10");
        QTest::newRow("settings") << QStringLiteral("Command9");
        QTest::newRow("calculator") << QStringLiteral("Command5");
        QTest::newRow("about") << QStringLiteral("Command12");
        QTest::newRow("keying") << QStringLiteral("Command3");
        QTest::newRow("lookup") << QStringLiteral("Command4");
        QTest::newRow("register again") << QStringLiteral("Command1");
    }

    void cancelAndOtherMenuButtonsStoreNothing()
    {
        QFETCH(QString, button);
        ProgramFolder folder;
        // An earlier subject's answer row, so that keying and lookup act.
        QVERIFY(folder.exec(QStringLiteral("INSERT INTO \"Answer\" (\"Code\") VALUES ('1')")));
        ScriptedPrompts scripted;
        // The calculator programs are replaced by true, so Command5 starts that command. The saved
        // list is restored on the last line.
        const QStringList calculators = Desktop::calculatorPrograms();
        Desktop::setCalculatorPrograms({QStringLiteral("true")});
        Frm1 window;
        window.show();
        click(window, "Command1");
        fill(window, Subject());
        window.findChild<QPushButton *>(button)->click();
        const bool reopened = button == QLatin1String("Command1");
        // Only Command1 reopens the panel. Every other button must leave it closed.
        QCOMPARE(control(window, "Frame10")->isVisible(), reopened);
        auto *subjects = window.findChild<RecordSet *>(QStringLiteral("Adodc2"));
        // The RecordSet named Adodc2 must be on a new row only when the panel was reopened.
        QCOMPARE(subjects->isOnNewRow(), reopened);
        if (reopened) {
            QCOMPARE(control<QLineEdit>(window, "Text11")->text(), QString());
        } else {
            QVERIFY(!subjects->hasPendingChanges());
            QCOMPARE(subjects->count(), 0);
            // Committing with nothing pending must return false and store nothing.
            QVERIFY(!subjects->commit());
        }
        click(window, "Command10");
        // Command10 must leave the record set off its new row with no pending changes, whichever
        // button came before.
        QVERIFY(!subjects->isOnNewRow());
        QVERIFY(!subjects->hasPendingChanges());
        QCOMPARE(count(folder, "ide"), 0);
        // The ide table stays empty and the prepared answer row is untouched.
        QCOMPARE(count(folder, "Answer"), 1);
        QCOMPARE(scripted.shown().size(), 0);
        Desktop::setCalculatorPrograms(calculators);
    }

    // Read right to left, each caption sits just right of its own box, clearly nearer to it than to
    // the box beyond, and shows its whole text.
    void captionsStandByTheirOwnBoxes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("beyond");  // the box to the caption's right, if any
        // An empty beyond skips the second gap check for this caption.
        QTest::newRow("code") << "SkinLbl" << "Text11" << QString();
        QTest::newRow("first name") << "SkinLabel3" << "Text6" << "Text11";
        QTest::newRow("last name") << "SkinLabel21_0" << "Text4" << "Text6";
        QTest::newRow("age") << "SkinLabel21_3" << "Text5" << QString();
        QTest::newRow("marital status") << "SkinLabel21_4" << "Combo1" << "Text5";
        QTest::newRow("date") << "SkinLabel21_6" << "Text8" << "Combo1";
        QTest::newRow("time") << "SkinLabel21_7" << "Text9" << "Text8";
        QTest::newRow("gender") << "SkinLabel21_2" << "Combo2" << QString();
        QTest::newRow("group") << "SkinLabel21_1" << "Combo3" << "Combo2";
        QTest::newRow("education") << "SkinLabel21_5" << "Text7" << "Combo3";
    }

    void captionsStandByTheirOwnBoxes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, box);
        QFETCH(QString, beyond);
        RegistrationSession session;
        auto &[folder, scripted, window] = session;
        auto *panel = control(window, "Frame10");
        auto *label = panel->findChild<QLabel *>(caption);
        auto *own = panel->findChild<QWidget *>(box);
        QVERIFY(label && own);
        const QRect text = label->geometry();
        // The blank that leads each caption may fall outside; the letters may not.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text().trimmed()) <= text.width(), qPrintable(caption));
        // Read right to left, the gap is the caption's left edge minus the box's right edge. For
        // example, a left of 120 and a right of 115 give 5, inside the allowed 0 to 8.
        const int gapToOwn = text.left() - own->geometry().right();
        QVERIFY2(gapToOwn >= 0 && gapToOwn <= 8, qPrintable(QString::number(gapToOwn)));
        if (!beyond.isEmpty()) {
            // The next box's left edge minus the caption's right edge must exceed gapToOwn, so the
            // caption sits nearer its own box.
            const int gapBeyond = panel->findChild<QWidget *>(beyond)->geometry().left() - text.right();
            QVERIFY2(gapBeyond > gapToOwn, qPrintable(QStringLiteral("%1 against %2").arg(gapBeyond).arg(gapToOwn)));
        }
    }

    void ageTakesDigitsOnly()
    {
        RegistrationSession session;
        auto &[folder, scripted, window] = session;
        auto *age = control<QLineEdit>(window, "Text5");
        type(window, "Text5", QStringLiteral("3"));
        // A letter is refused: the box keeps 3 and one notice is shown.
        typeText(age, QStringLiteral("a"));
        QCOMPARE(age->text(), QStringLiteral("3"));
        QCOMPARE(scripted.notices(), QStringList{QStringLiteral("شما بايد عدد وارد كنيد")});
        typeText(age, QStringLiteral("45"));
        // Typing 45 after 3 gives 34, because the box holds two characters and drops the 5.
        QCOMPARE(age->text(), QStringLiteral("34"));  // two characters at most
        // A full box refuses a further digit quietly: the digit is no mistake.
        QApplication::processEvents();
        QCOMPARE(scripted.notices().size(), 1);
        QTest::keyClick(age, Qt::Key_Backspace);
        QCOMPARE(age->text(), QStringLiteral("3"));
        // Pasted text is held to the same rule.
        age->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("4x"));
        // Pasting 4x is refused as a whole: the box stays empty and a second notice appears.
        age->paste();
        QApplication::processEvents();
        QCOMPARE(age->text(), QString());
        QCOMPARE(scripted.notices().size(), 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("42"));
        age->paste();
        QApplication::processEvents();
        // Digits paste in without a notice, and the count stays at two.
        QCOMPARE(age->text(), QStringLiteral("42"));
        QCOMPARE(scripted.notices().size(), 2);
    }
};

// Returns a new TestRegistration with no parent, so the caller owns it and must delete it.
QObject *makeTestRegistration()
{
    return new TestRegistration;
}

#include "tst_registration.moc"
