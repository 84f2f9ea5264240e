/*
 * Drives the test window end to end through the main window. Each test builds a program folder
 * with one subject, presses the run-test button and answers the code prompt through
 * ScriptedPrompts. It then works the opened FrmTest from a timer that fires inside the window's
 * own modal loop. The checks read the Answer and QU tables and the audit trail directly, so what
 * the window shows is compared with what reached the store. Answer values run 1 to 4 and map onto
 * Option4 down to Option1, and items run 1 to 20. Several tests end by asserting that no prompt
 * appeared beyond those the script expected.
 */
#include "administration/administrationtext.h"
#include "support/audit.h"
#include "support/controls.h"
#include "support/modalguard.h"
#include "store/database.h"
#include "app/frm1.h"
#include "administration/frmtest.h"
#include "support/programfolder.h"
#include "support/scriptedprompts.h"
#include "support/subjects.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "administration/testlauncher.h"
#include "store/recordset.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

namespace {

using Script = std::function<void(FrmTest *)>;

// The option button for an answer value: 4 is Option1 ... 1 is Option4.
QRadioButton *option(FrmTest *test, int value)
{
    // 5 - value turns value 4 into Option1 and value 1 into Option4, so a value of 3 is Option2.
    return control<QRadioButton>(test, QStringLiteral("Option%1").arg(5 - value).toLatin1().constData());
}

int checkedValue(FrmTest *test)
{
    // Counts from 1 up to 4 and returns the first checked value; 0 means no option is checked, as
    // on a fresh item.
    for (int value = 1; value <= 4; ++value)
        if (option(test, value)->isChecked())
            return value;
    return 0;
}

QString itemText(int item)
{
    QSqlQuery query(Store::database());
    query.prepare(QStringLiteral("SELECT \"Q\" FROM \"QU\" WHERE \"code\" = ?"));
    query.addBindValue(item);
    // Empty both when the item has no QU row and when the query fails.
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QString stored(const QString &code, const QString &column)
{
    QSqlQuery query(Store::database());
    // The column, an item number such as "7", cannot be bound as a value, so it is spliced into
    // the statement as a quoted identifier.
    query.prepare(QStringLiteral("SELECT \"%1\" FROM \"Answer\" WHERE \"Code\" = ?").arg(column));
    query.addBindValue(code);
    // The "(no row)" marker keeps a missing Answer row apart from an existing row whose item is
    // unanswered, which reads back as an empty string.
    return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("(no row)");
}

// Replaces the item number by typing, key by key.
void typeItem(FrmTest *test, const QString &keys)
{
    auto *box = control<QLineEdit>(test, "Text6");
    box->setFocus();
    // Selecting all first makes the typed keys replace the whole number rather than add to it.
    box->selectAll();
    // Each key is its own edit, so typing "25" makes the window see "2" and then "25"; setting the
    // text at once would skip the middle step.
    typeText(box, keys);
}

// One registered subject; answers holds one digit an item, from the first.
void addSubject(const QString &code, const QString &answers = QString())
{
    // One list element per character: "431" gives {"4", "3", "1"}, the answers to items 1, 2 and
    // 3.
    QStringList sheet;
    for (const QChar answer : answers)
        sheet << QString(answer);
    // A failing QVERIFY here returns only from this helper, so a caller carries on with the
    // subject missing and fails on later checks.
    QVERIFY(addSubjects({{.code = code, .firstName = QStringLiteral("سارا"), .lastName = QStringLiteral("کاظمی"),
                          .age = QStringLiteral("29"), .answers = sheet}}));
}

// A program folder holding one registered subject.
struct SubjectFolder : ProgramFolder {
    // The ProgramFolder base is fully built before this body runs, so the subject is added only
    // after the folder exists.
    explicit SubjectFolder(const QString &code, const QString &answers = QString()) { addSubject(code, answers); }
};

// One subject, strict prompts, and the main window shown, ready for a launch.
struct Session {
    // Members are built in declaration order, so Frm1 is made after the folder and the prompts and
    // destroyed before them; the tests' structured bindings also follow this order.
    explicit Session(const QString &code, const QString &answers = QString()) : folder(code, answers) { main.show(); }
    SubjectFolder folder;
    ScriptedPrompts scripted;
    Frm1 main;
};

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestTestWindow : public QObject
{
    Q_OBJECT

    // Presses the main window's run-test button, answers the code prompt and,
    // when the test window opens, drives it with script. Returns whether it opened.
    bool launch(Frm1 &main, ScriptedPrompts &scripted, const QString &code, const Script &script)
    {
        // The queued code is the answer given to the input prompt that the run-test button shows.
        scripted.expectInput(code);
        const ExpectRealDialog testWindow;  // run with exec() while the button's click lasts
        bool opened = false;
        // A zero-interval timer fires only once an event loop runs, here the modal loop the test
        // window enters inside the button click; it keeps firing until a FrmTest is the active
        // modal widget.
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            auto *test = qobject_cast<FrmTest *>(QApplication::activeModalWidget());
            if (!test)
                return;
            // Stopped before the script runs, so events the script lets through cannot start the
            // script a second time.
            driver.stop();
            opened = true;
            script(test);
            if (test->isVisible())  // a failed check must not leave the window open
                test->reject();
        });
        driver.start(0);
        // Returns only when the test window's modal loop ends, or at once when the launch is
        // refused and no window opens.
        click(&main, "Command2");
        // Stops a timer that is still polling after a refused launch.
        driver.stop();
        return opened;
    }


private slots:
    void fullRunStoresTheTwentyAnswers()
    {
        Session session(QStringLiteral("12"));
        // The bindings follow Session's member order: folder, scripted, main.
        auto &[folder, scripted, main] = session;
        const bool opened = launch(main, scripted, QStringLiteral("12"), [&](FrmTest *test) {
            // The title as the operator reads it in the title bar.
            QCOMPARE(test->windowTitle(), QStringLiteral("صفحه اجراي تست"));
            // Before Start: title, instructions, note and scale.
            for (const char *shown : {"SkinLabel3", "SkinLabel4", "SkinLabel5", "SkinLabel6", "Command1", "Command2"})
                QVERIFY2(control(test, shown)->isVisible(), shown);
            // Frame1, the subject frame, and the answer controls stay hidden until Start
            // (Command1) is pressed.
            for (const char *hidden : {"Frame1", "Frame2", "SkinLbl5", "Text6", "CmdBack", "CmdNext", "Command5", "Text12"})
                QVERIFY2(!control(test, hidden)->isVisible(), hidden);
            click(test, "Command1");
            for (const char *hidden : {"SkinLabel3", "SkinLabel4", "SkinLabel5", "SkinLabel6", "Command1"})
                QVERIFY2(!control(test, hidden)->isVisible(), hidden);
            // After Start the subject frame is filled from the subject's row: code 12 and first
            // name.
            QCOMPARE(control<QLineEdit>(test, "Text1")->text(), QStringLiteral("12"));
            QCOMPARE(control<QLineEdit>(test, "Text3")->text(), QStringLiteral("سارا"));
            QCOMPARE(control<QLineEdit>(test, "Text6")->text(), QStringLiteral("1"));
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), QStringLiteral("1"));
            QCOMPARE(control<QLabel>(test, "SkinLbl5")->text(), itemText(1));
            QCOMPARE(checkedValue(test), 0);
            for (int item = 1; item <= 20; ++item) {
                QCOMPARE(control<QLabel>(test, "SkinLbl5")->text(), itemText(item));
                // 4 - item % 4 cycles 3, 2, 1, 4: item 1 gets 3, item 4 gets 4, item 5 gets 3
                // again, so every option is used.
                option(test, 4 - item % 4)->click();
                // Odd items go on by CmdNext and even ones by Enter, so both ways are covered;
                // Enter goes to the focused widget, or to the window when nothing has the focus.
                if (item % 2)
                    click(test, "CmdNext");
                else  // Enter presses Next
                    QTest::keyClick(test->focusWidget() ? test->focusWidget() : test, Qt::Key_Return);
            }
            // Next on item 20 raises the End notice once and leaves the window on item 20 instead
            // of moving past it.
            QCOMPARE(scripted.notices(), QStringList{AdministrationText::End});
            QCOMPARE(control<QLineEdit>(test, "Text6")->text(), QStringLiteral("20"));
            QCOMPARE(control<QLabel>(test, "SkinLbl5")->text(), itemText(20));
            // Command5 is the save-and-exit button.
            click(test, "Command5");
        });
        QVERIFY(opened);
        // Reads each item's column back and expects the same 3, 2, 1, 4 cycle.
        for (int item = 1; item <= 20; ++item)
            QCOMPARE(stored(QStringLiteral("12"), QString::number(item)), QString::number(4 - item % 4));
        // Each answer is in the trail with its item and value.
        const QList<AuditTrail::Entry> answers = auditEntries(AuditTrail::Action::Answer);
        QCOMPARE(answers.size(), 20);
        for (int item = 1; item <= 20; ++item) {
            QCOMPARE(answers.at(item - 1).code, QStringLiteral("12"));
            // The dash stands for no earlier answer, so item 1 reads "1: — → 3".
            QCOMPARE(answers.at(item - 1).details, QStringLiteral("%1: — → %2").arg(item).arg(4 - item % 4));
        }
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    void navigationFollowsTheItemNumber()
    {
        Session session(QStringLiteral("7"));
        auto &[folder, scripted, main] = session;
        QVERIFY(launch(main, scripted, QStringLiteral("7"), [&](FrmTest *test) {
            auto *number = control<QLineEdit>(test, "Text6");
            auto *question = control<QLabel>(test, "SkinLbl5");
            click(test, "Command1");

            // Back from item 1: stored, the box shows 0, item 1 stays and still takes the answer.
            option(test, 3)->click();
            click(test, "CmdBack");
            // Back stores the shown choice for item 1 before moving, and the number drops to 0
            // while item 1's question stays.
            QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("1")), QStringLiteral("3"));
            QCOMPARE(number->text(), QStringLiteral("0"));
            QCOMPARE(question->text(), itemText(1));
            option(test, 1)->click();
            // Back again: stored, "شروع", item 1.
            click(test, "CmdBack");
            // Back from 0 would reach -1: the Start notice appears, the box returns to 1, and the
            // new choice 1 replaces the stored 3.
            QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("1")), QStringLiteral("1"));
            QCOMPARE(scripted.notices(), QStringList{AdministrationText::Start});
            QCOMPARE(number->text(), QStringLiteral("1"));
            QCOMPARE(checkedValue(test), 1);

            // Next while the box shows 0: item 1.
            typeItem(test, QStringLiteral("0"));
            QCOMPARE(question->text(), itemText(1));
            // Next from 0 goes to item 1, not to 2.
            click(test, "CmdNext");
            QCOMPARE(number->text(), QStringLiteral("1"));

            // Typing a number shows that item; nothing is stored by it.
            option(test, 2)->click();
            typeItem(test, QStringLiteral("4"));
            QCOMPARE(question->text(), itemText(4));
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), QStringLiteral("4"));
            // Item 1 keeps the 1 stored earlier, although 2 was chosen before typing 4.
            QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("1")), QStringLiteral("1"));

            // Key by key: 2, then 25, which is past the last item.
            scripted.clear();
            typeItem(test, QStringLiteral("25"));
            // Only the "25" step raises End; the "2" step shows item 2 without a notice.
            QCOMPARE(scripted.notices(), QStringList{AdministrationText::End});
            QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("1")), QStringLiteral("2"));
            // 25 is clamped to 20 in the box, the frame title and the question.
            QCOMPARE(number->text(), QStringLiteral("20"));
            QCOMPARE(question->text(), itemText(20));
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), QStringLiteral("20"));

            // Emptying the box shows item 1.
            number->setFocus();
            number->selectAll();
            // Backspace over the selected text empties the box, which is read as item 1; the
            // choice 2 still shown is not cleared.
            QTest::keyClick(number, Qt::Key_Backspace);
            QCOMPARE(number->text(), QStringLiteral("1"));
            QCOMPARE(question->text(), itemText(1));
            QCOMPARE(checkedValue(test), 2);

            // Leading zeros name the same item and column.
            typeItem(test, QStringLiteral("07"));
            QCOMPARE(question->text(), itemText(7));
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), QStringLiteral("7"));
            option(test, 4)->click();
            click(test, "CmdNext");
            QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("7")), QStringLiteral("4"));
            // Next after item 7 stores its answer in column 7 and moves on to 8.
            QCOMPARE(number->text(), QStringLiteral("8"));

            // A letter, or Escape, is refused with a beep and a notice; Escape does not close the window.
            scripted.clear();
            typeText(number, QStringLiteral("x"));
            QTest::keyClick(number, Qt::Key_Escape);
            QCOMPARE(number->text(), QStringLiteral("8"));
            // One notice for the letter and one for Escape, with the box unchanged at 8.
            QCOMPARE(scripted.notices(), QStringList(2, QStringLiteral("شما بايد عدد وارد كنيد")));
            // Escape sent to the window itself, not to the number box, also leaves it open.
            QTest::keyClick(test, Qt::Key_Escape);
            QVERIFY(test->isVisible());

            // Two choices on one item: only the last is stored. Exit drops the uncommitted one.
            option(test, 4)->click();
            option(test, 1)->click();
            click(test, "CmdNext");
            // Choosing 4 then 1 before Next stores just 1 in column 8.
            QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("8")), QStringLiteral("1"));
            option(test, 3)->click();
            click(test, "Command2");
        }));
        // Exit on item 9 drops the choice 3; the row exists, so the empty value is read rather
        // than "(no row)".
        QCOMPARE(stored(QStringLiteral("7"), QStringLiteral("9")), QString());
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    void aSubjectLaunchedAgainSeesAndChangesEarlierAnswers()
    {
        // "431" stores 4, 3 and 1 beforehand as the answers to items 1, 2 and 3.
        Session session(QStringLiteral("31"), QStringLiteral("431"));
        auto &[folder, scripted, main] = session;
        // A change followed by Exit is not stored.
        QVERIFY(launch(main, scripted, QStringLiteral("31"), [&](FrmTest *test) {
            click(test, "Command1");
            // The stored answer of item 1 is shown checked as soon as Start is pressed.
            QCOMPARE(checkedValue(test), 4);
            option(test, 2)->click();
            click(test, "Command2");
        }));
        // Exit discarded the change to 2, so item 1 still holds 4.
        QCOMPARE(stored(QStringLiteral("31"), QStringLiteral("1")), QStringLiteral("4"));
        // The second launch finds the prepared window: subject frame shown, title hidden.
        QVERIFY(launch(main, scripted, QStringLiteral("31"), [&](FrmTest *test) {
            QVERIFY(control(test, "Frame1")->isVisible());
            QVERIFY(!control(test, "SkinLabel3")->isVisible());
            QVERIFY(control(test, "SkinLabel4")->isVisible());
            QVERIFY(control(test, "Command1")->isVisible());
            QCOMPARE(control<QLineEdit>(test, "Text1")->text(), QStringLiteral("31"));
            click(test, "Command1");
            QCOMPARE(checkedValue(test), 4);
            click(test, "CmdNext");
            // Item 2 shows its earlier 3 and item 3 below shows its earlier 1.
            QCOMPARE(checkedValue(test), 3);
            option(test, 1)->click();
            click(test, "CmdNext");
            QCOMPARE(checkedValue(test), 1);
            click(test, "CmdBack");
            // Back to item 2 shows 1, the choice Next stored over the earlier 3.
            QCOMPARE(checkedValue(test), 1);
            click(test, "Command2");
        }));
        QCOMPARE(stored(QStringLiteral("31"), QStringLiteral("1")), QStringLiteral("4"));
        QCOMPARE(stored(QStringLiteral("31"), QStringLiteral("2")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("31"), QStringLiteral("3")), QStringLiteral("1"));
        // Only the stored change is in the trail, with the answer it replaced.
        const QList<AuditTrail::Entry> answers = auditEntries(AuditTrail::Action::Answer);
        // Next on item 1 with its answer unchanged at 4 adds no entry, and neither does the first
        // launch's discarded change, leaving one.
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().code, QStringLiteral("31"));
        // The entry names the item and the old and new values: item 2 went from 3 to 1.
        QCOMPARE(answers.first().details, QStringLiteral("2: 3 → 1"));
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    // Keys alone: Start and Next put the focus on the answers, arrows and
    // digits choose, focus alone chooses nothing, Enter is Next, and Escape
    // names the buttons that leave.
    void keyboardAloneAnswersTheItems()
    {
        Session session(QStringLiteral("8"));
        auto &[folder, scripted, main] = session;
        QVERIFY(launch(main, scripted, QStringLiteral("8"), [&](FrmTest *test) {
            auto *start = control<QPushButton>(test, "Command1");
            QCOMPARE(test->focusWidget(), start);  // Enter alone begins the test
            QTest::keyClick(start, Qt::Key_Return);
            QVERIFY(!start->isVisible());
            // Start hands the focus to Option1, the button for value 4, without checking it.
            QCOMPARE(test->focusWidget(), option(test, 4));
            QCOMPARE(checkedValue(test), 0);

            const auto press = [&](Qt::Key key, const QString &text = QString()) {
                // Sends the key with its text to whatever has the focus, so a digit with no Qt key
                // code, such as a Persian one, still carries its character.
                QTest::sendKeyEvent(QTest::Click, test->focusWidget(), key, text, Qt::NoModifier);
            };
            const struct {
                Qt::Key key;
                QString text;
                // The value expected to be both checked and focused after the key.
                int chosen;
            } steps[] = {
                {Qt::Key_Down, {}, 4},  // the first arrow already chooses
                {Qt::Key_Down, {}, 3},
                {Qt::Key_Left, {}, 2},
                {Qt::Key_Up, {}, 3},
                {Qt::Key_3, QStringLiteral("3"), 2},
                {Qt::Key_unknown, QStringLiteral("۴"), 1},  // a Persian keyboard's digit
                {Qt::Key_1, QStringLiteral("1"), 4},
                {Qt::Key_Down, {}, 3},
            };
            // Digits pick by position, not by value: "3" checks Option3, value 2; "۴" checks
            // Option4, value 1; "1" checks Option1, value 4. Arrows move one button: Down from 4
            // gives 3, Left gives 2 just as Down would, and Up goes back to 3.
            for (const auto &step : steps) {
                press(step.key, step.text);
                QCOMPARE(checkedValue(test), step.chosen);
                QCOMPARE(test->focusWidget(), option(test, step.chosen));
            }
            // Enter stores the 3 reached by the last Down, moves to item 2, and puts the focus
            // back on Option1 with nothing checked.
            press(Qt::Key_Return);
            QCOMPARE(stored(QStringLiteral("8"), QStringLiteral("1")), QStringLiteral("3"));
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), QStringLiteral("2"));
            QCOMPARE(test->focusWidget(), option(test, 4));
            QCOMPARE(checkedValue(test), 0);
            // Digit 2 is Option2, value 3, and keypad Enter then acts as Return does.
            press(Qt::Key_2, QStringLiteral("2"));
            press(Qt::Key_Enter);
            QCOMPARE(stored(QStringLiteral("8"), QStringLiteral("2")), QStringLiteral("3"));

            // Back by its button from the keyboard, with the answer still shown.
            auto *back = control<QPushButton>(test, "CmdBack");
            back->setFocus();
            // Return on the focused Back button clicks it, moving from item 3 to item 2 with the
            // focus on the button of the stored answer.
            QTest::keyClick(back, Qt::Key_Return);
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), QStringLiteral("2"));
            QCOMPARE(test->focusWidget(), option(test, 3));

            scripted.clear();
            // Escape from an option leaves the window open and gives one notice naming both
            // leaving buttons by their captions.
            press(Qt::Key_Escape);
            QVERIFY(test->isVisible());
            QCOMPARE(scripted.notices().size(), 1);
            QVERIFY(scripted.notices().constFirst().contains(AdministrationText::Command2Caption));
            QVERIFY(scripted.notices().constFirst().contains(AdministrationText::Command5Caption));
        }));
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    void subjectCorrectionsAreStoredOnlyBySaveAndExit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("answer");
        // Exit keeps the age at 29 and leaves item 1 empty; Save and Exit stores the age 45 and
        // the choice 2.
        QTest::newRow("exit") << QStringLiteral("Command2") << QStringLiteral("29") << QString();
        QTest::newRow("save and exit") << QStringLiteral("Command5") << QStringLiteral("45") << QStringLiteral("2");
    }

    void subjectCorrectionsAreStoredOnlyBySaveAndExit()
    {
        QFETCH(QString, button);
        QFETCH(QString, age);
        QFETCH(QString, answer);
        Session session(QStringLiteral("5"));
        auto &[folder, scripted, main] = session;
        QVERIFY(launch(main, scripted, QStringLiteral("5"), [&](FrmTest *test) {
            click(test, "Command1");
            auto *ageBox = control<QLineEdit>(test, "Text5");
            // The age box starts from the subject's registered age of 29.
            QCOMPARE(ageBox->text(), QStringLiteral("29"));
            ageBox->setFocus();
            ageBox->selectAll();
            typeText(ageBox, QStringLiteral("45"));
            option(test, 2)->click();
            // The button is looked up by the row's object name, so both rows share one body.
            test->findChild<QPushButton *>(button)->click();
            QVERIFY(!test->isVisible());
        }));
        // Sen in the ide table holds the age the window saves.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"Sen\" FROM \"ide\"")).toString(), age);
        // An empty result, not "(no row)", shows the Answer row exists with item 1 unset.
        QCOMPARE(stored(QStringLiteral("5"), QStringLiteral("1")), answer);
    }

    void launchRefusesWhatItCannotRun()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        {
            Frm1 empty;
            empty.show();
            click(&empty, "Command2");
            // With no subject registered, the run-test button shows no prompt at all.
            QVERIFY(scripted.shown().isEmpty());
        }
        addSubject(QStringLiteral("12"));
        // An Answer row for 13 with no subject row, used at the end of this test.
        QVERIFY(folder.exec(QStringLiteral("INSERT INTO \"Answer\" (\"Code\") VALUES ('13')")));
        Frm1 main;
        main.show();
        const Script unexpectedWindow = [](FrmTest *) { QFAIL("the test window opened"); };
        // Each refused launch returns false; a window opening would fail through unexpectedWindow.
        QVERIFY(!launch(main, scripted, QString(), unexpectedWindow));
        // The trailing space is not trimmed, so "12 " names no subject.
        QVERIFY(!launch(main, scripted, QStringLiteral("12 "), unexpectedWindow));
        // The quoted text is taken as a plain code and matches nothing.
        QVERIFY(!launch(main, scripted, QStringLiteral("x' OR '1'='1"), unexpectedWindow));
        // The empty code gives NeedSubjectNumber and the other two give NoSuchSubject, in that
        // order.
        QCOMPARE(scripted.notices(), (QStringList{AdministrationText::NeedSubjectNumber, AdministrationText::NoSuchSubject,
                                                  AdministrationText::NoSuchSubject}));
        for (const ScriptedPrompts::Shown &prompt : scripted.shown()) {
            if (prompt.kind == QLatin1String("input")) {
                // The prompt's text and caption are compared exactly as the window shows them,
                // spaces and spelling included.
                QCOMPARE(prompt.text, QStringLiteral(" Plese Insert Code "));
                QCOMPARE(prompt.caption, QStringLiteral("Enter Code "));
            }
        }
        // An answer row without a subject row: the window opens with an empty subject frame.
        QVERIFY(launch(main, scripted, QStringLiteral("13"), [](FrmTest *test) {
            click(test, "Command1");
            // The subject boxes stay empty, yet Command5 still closes the window.
            QCOMPARE(control<QLineEdit>(test, "Text1")->text(), QString());
            QCOMPARE(control<QLineEdit>(test, "Text3")->text(), QString());
            click(test, "Command5");
        }));
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    // One test window serves the whole run: a main window made anew (for a new theme,
    // say) finds the window its predecessor prepared.
    void preparedWindowOutlivesItsMainWindow()
    {
        SubjectFolder folder(QStringLiteral("12"));
        ScriptedPrompts scripted;
        // The launcher holds the test window and outlives both Frm1 objects made here.
        TestLauncher launcher;
        {
            Frm1 first(&launcher);
            first.show();
            QVERIFY(launch(first, scripted, QStringLiteral("12"), [](FrmTest *test) { click(test, "Command2"); }));
        }
        // QPointer clears itself when its object is deleted, so this shows the window survived the
        // first Frm1's destruction.
        QPointer<FrmTest> prepared = launcher.window();
        QVERIFY(prepared);
        Frm1 second(&launcher);
        second.show();
        QVERIFY(launch(second, scripted, QStringLiteral("12"), [&](FrmTest *test) {
            // The second main window runs the very same object, already prepared.
            QCOMPARE(test, prepared.data());
            QVERIFY(control(test, "Frame1")->isVisible());
            QVERIFY(!control(test, "SkinLabel3")->isVisible());
            click(test, "Command2");
        }));
    }

    // Numbers outside the twenty (Back from 0 gives -1) show the first or the last item
    // once, and say so once.
    void itemNumberOutsideTheRangeShowsOneItemOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("before the first") << QStringLiteral("-1") << QStringLiteral("1")
                                          << QStringList{AdministrationText::Start};
        QTest::newRow("past the end") << QStringLiteral("25") << QStringLiteral("20") << QStringList{AdministrationText::End};
        // An emptied box is treated as item 1, with no notice.
        QTest::newRow("emptied") << QString() << QStringLiteral("1") << QStringList();
        QTest::newRow("in range") << QStringLiteral("7") << QStringLiteral("7") << QStringList();
    }

    void itemNumberOutsideTheRangeShowsOneItemOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, notices);
        Session session(QStringLiteral("1"));
        auto &[folder, scripted, main] = session;
        QVERIFY(launch(main, scripted, QStringLiteral("1"), [&](FrmTest *test) {
            click(test, "Command1");
            // Each currentChanged from Adodc6 counts one item lookup.
            auto *items = test->findChild<RecordSet *>(QStringLiteral("Adodc6"));
            QSignalSpy reads(items, &RecordSet::currentChanged);
            auto *number = control<QLineEdit>(test, "Text6");
            // setText puts the whole value in at once, unlike typeItem, so the box is corrected
            // from one change: "25" becomes "20" with one lookup, not two.
            number->setText(typed);
            QCOMPARE(number->text(), shown);
            QCOMPARE(control<QGroupBox>(test, "Frame2")->title(), shown);
            QCOMPARE(control<QLabel>(test, "SkinLbl5")->text(), itemText(shown.toInt()));
            QCOMPARE(reads.count(), 1);  // the item was looked up once
            QCOMPARE(scripted.notices(), notices);
            click(test, "Command2");
        }));
    }

    void anItemWithoutTextShowsAnEmptyQuestion()
    {
        Session session(QStringLiteral("1"));
        auto &[folder, scripted, main] = session;
        // Item 5 loses its question row before the launch.
        QVERIFY(folder.exec(QStringLiteral("DELETE FROM \"QU\" WHERE \"code\" = 5")));
        QVERIFY(launch(main, scripted, QStringLiteral("1"), [&](FrmTest *test) {
            click(test, "Command1");
            typeItem(test, QStringLiteral("5"));
            // A missing question shows an empty label, not the text of the item shown before.
            QCOMPARE(control<QLabel>(test, "SkinLbl5")->text(), QString());
            option(test, 3)->click();
            click(test, "CmdNext");
            QCOMPARE(control<QLabel>(test, "SkinLbl5")->text(), itemText(6));
            click(test, "Command2");
        }));
        // The answer to the item without text is stored all the same.
        QCOMPARE(stored(QStringLiteral("1"), QStringLiteral("5")), QStringLiteral("3"));
    }
};

// Returns a new instance with no parent, so the caller takes ownership.
QObject *makeTestTestWindow()
{
    return new TestTestWindow;
}

#include "tst_testwindow.moc"
