/*
 * Tests the subject lookup window end to end, working its choosers, delete box and print button
 * the way an operator would. Each test opens a program folder, stores the fixed subjects and opens
 * the window with its message boxes scripted. The results are checked on screen and also directly
 * in the store, through SQL row counts and the audit trail. Lookup gathers these parts in
 * declaration order, so the store is filled before the window reads it, and it attaches Qt's model
 * testers. gridCodes loads the whole grid before reading it, and inGridOrder adjusts the expected
 * order for a server store, which lists codes by key.
 */
#include "administration/administrationtext.h"
#include "app/frm1.h"
#include "preview/reportpreview.h"
#include "registry/frmcode.h"
#include "registry/lookuptext.h"
#include "scoring/frmklid.h"
#include "scoring/scoringtext.h"
#include "store/database.h"
#include "support/audit.h"
#include "support/controls.h"
#include "support/programfolder.h"
#include "support/subjects.h"
#include "support/scriptedprompts.h"
#include "ui/skin.h"
#include "ui/storeerror.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// One test subject as UTF-8 literals; answered false stores the subject with no answer list, so it
// gets no answer row.
struct Subject {
    const char *code;
    const char *firstName;
    const char *lastName;
    const char *group;
    bool answered = true;
};

// Registered subjects: three of group C, two sharing a last name, names with
// an apostrophe, and one who has no answer row.
const Subject kSubjects[] = {
    {"101", "علی", "کاظمی", "C"},
    {"102", "زهرا", "کاظمی", "A"},
    {"103", "علی", "رحیمی", "C"},
    {"7'4", "Ja'far", "D'Angelo", "B"},
    {"105", "سارا", "احمدی", "C", false},
};

// The subjects, in place before the window reads them.
struct Registered {
    // Names the clinic and its address in Theme, then stores every subject with score "50".
    // written is true only if the folder is valid and both steps succeed; because &&
    // short-circuits, a failed update skips addSubjects entirely.
    explicit Registered(ProgramFolder &folder)
    {
        // printByGroup reads this clinic name and address back from the printed page, then changes
        // them to show they are read at print time.
        written = folder.isValid() && folder.exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'درمانگاه نمونه', \"Adress\" = 'خیابان نمونه'"));
        QList<StoredSubject> subjects;
        // Answered subjects get an empty answer list rather than none. So four of the five
        // subjects have an answer row, which is why deletionThatDoesNotHappen expects 5 rows in
        // ide but 4 in Answer.
        for (const Subject &subject : kSubjects)
            subjects << StoredSubject{.code = QString::fromUtf8(subject.code), .firstName = QString::fromUtf8(subject.firstName),
                                      .lastName = QString::fromUtf8(subject.lastName), .group = QString::fromUtf8(subject.group),
                                      .score = QStringLiteral("50"),
                                      .answers = subject.answered ? std::optional<QStringList>(QStringList()) : std::nullopt};
        written = written && addSubjects(subjects);
    }
    bool written = false;
};

// More subjects of group D, coded 1000 on, than the grid reads at once.
bool crowd(int more)
{
    // Codes run from 1000 + 0 upward, so crowd(600) adds 1000 to 1599, all in group D; picking
    // group C therefore never shows them.
    return addSubjects(more, [](int i) {
        return StoredSubject{.code = QString::number(1000 + i), .firstName = QStringLiteral("نام"),
                             .lastName = QStringLiteral("خانواده"), .group = QStringLiteral("D")};
    });
}

// Members are built in declaration order, so the initializer list does not decide the order.
// folder comes first, then registered fills it, then crowded adds more subjects, then scripted
// takes the prompts, and only then is window built. The window therefore reads a complete store,
// and any prompt it raises is already scripted.
struct Lookup {
    ProgramFolder folder;
    Registered registered{folder};
    bool crowded;
    ScriptedPrompts scripted;
    FrmCode window;
    // Every model the window shows, and the rows under the grid, are checked
    // by Qt's model tester throughout.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // The testers use QtTest reporting, so a model that breaks its contract while being filtered,
    // fetched or deleted from fails the running test.
    explicit Lookup(int moreSubjects = 0) : crowded(crowd(moreSubjects))
    {
        window.show();
        QAbstractItemModel *grid = control<QTableView>(window, "DataGrid1")->model();
        testers.emplace_back(new QAbstractItemModelTester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest));
        // When the grid shows a proxy, the model under it is tested too, because faults in the
        // source may not show through the proxy.
        if (auto *proxy = qobject_cast<QAbstractProxyModel *>(grid))
            testers.emplace_back(new QAbstractItemModelTester(proxy->sourceModel(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest));
        for (const char *name : {"DataCombo1", "DataCombo6", "Combo3"})
            testers.emplace_back(new QAbstractItemModelTester(control<QComboBox>(window, name)->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest));
    }

    // Looks the chooser up again on each call rather than keeping a pointer.
    QComboBox *chooser(const char *name) const { return control<QComboBox>(window, name); }
    // Returns the chooser's entries in the order the list shows them, which is what the tests
    // compare.
    QStringList listed(const char *name) const
    {
        QStringList items;
        for (int i = 0; i < chooser(name)->count(); ++i)
            items << chooser(name)->itemText(i);
        return items;
    }
    // Picks an entry of a chooser's list, as a click in the list does.
    void pick(const char *name, const QString &text)
    {
        QComboBox *box = chooser(name);
        const int index = box->findText(text);
        // A missing entry fails the test with the text as its message, and the helper returns
        // before the box is touched.
        QVERIFY2(index >= 0, qPrintable(text));
        // setCurrentIndex alone does not emit textActivated, which Qt sends only for a user's
        // choice. The activation is emitted by hand so the window reacts as it does to a click.
        box->setCurrentIndex(index);
        emit box->textActivated(text);
    }
    // Types a chooser's text key by key.
    void type(const char *name, const QString &text)
    {
        // Select-all followed by Delete clears any earlier text, and keyClicks then sends each
        // character as a separate key press, as the keyboard would.
        QLineEdit *edit = chooser(name)->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The codes the grid lists, fetched to the end, in the grid's order.
    QStringList gridCodes() const
    {
        // The grid's model may load rows in batches, so every batch is fetched first. Without
        // that, only the first read would be counted.
        auto *grid = control<QTableView>(window, "DataGrid1");
        QAbstractItemModel *model = grid->model();
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        int codeColumn = -1;
        // Finds the code column by its caption rather than its position. If no caption matches,
        // codeColumn stays -1, the index is invalid, and every code reads as an empty string.
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->headerData(column, Qt::Horizontal).toString() == LookupText::CodeColumn)
                codeColumn = column;
        QStringList codes;
        for (int row = 0; row < model->rowCount(); ++row)
            codes << model->index(row, codeColumn).data().toString();
        return codes;
    }
    // Deletes by writing the code into Text5 and pressing Command2. A test that expects the
    // confirmation question must script its answer before calling this.
    void deleteCode(const QString &code)
    {
        control<QLineEdit>(window, "Text5")->setText(code);
        click(window, "Command2");
    }
    // Single quotes in the code are doubled for the SQL literal, so code 7'4 is queried as '7''4'
    // and matches the stored row exactly.
    int rowsOf(const char *table, const QString &code)
    {
        return folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Code\" = '%2'")
                                 .arg(QLatin1String(table), QString(code).replace(u'\'', QStringLiteral("''"))))
            .toInt();
    }
};

// Converts UTF-8 literals, some of them Persian, into the QStringList the comparisons need.
QStringList codes(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *code : list)
        result << QString::fromUtf8(code);
    return result;
}

// The order the grid lists codes in: as written on the file, by key on a server.
QStringList inGridOrder(QStringList list)
{
    // A server sorts the codes as text. {"101","102","103","7'4","105"} becomes
    // {"101","102","103","105","7'4"}, because '1' sorts before '7'.
    if (ProgramFolder::onServer())
        list.sort();
    return list;
}

// Returns the first visible ReportPreview among the top-level windows, or null if there is none.
// Tests close each preview so that the next call finds the new one.
ReportPreview *shownPreview()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<ReportPreview *>(window); preview && preview->isVisible())
            return preview;
    return nullptr;
}

}  // namespace

// Each slot builds its own folder and window, so tests share no state.
class TestLookup : public QObject
{
    Q_OBJECT

private slots:
    // The parts are built by hand instead of through Lookup, because the theme must be set before
    // the subjects are stored and the window opens.
    void opensListingEverySubject()
    {
        ProgramFolder folder;
        QVERIFY(folder.setTheme(QStringLiteral("5")));
        Registered registered(folder);
        QVERIFY(registered.written);
        ScriptedPrompts scripted;
        FrmCode window;
        window.show();
        // The expected place is given in twips and converted by twipsPoint.
        QCOMPARE(window.pos(), twipsPoint(2340, 765));
        QCOMPARE(window.skin().fileName(), SkinFileForTheme(5));
        // The title as the operator reads it in the title bar.
        QCOMPARE(window.windowTitle(), QStringLiteral("کد آزمودني"));

        auto *grid = control<QTableView>(window, "DataGrid1");
        QStringList shownColumns;
        // Only the columns the operator sees are compared; columns the model holds but the grid
        // hides are skipped.
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (!grid->isColumnHidden(column))
                shownColumns << grid->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(shownColumns, (QStringList{LookupText::CodeColumn, LookupText::FNameColumn, LookupText::LNameColumn,
                                            LookupText::GroupColumn}));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(control<QComboBox>(window, "Combo3")->currentText(), LookupText::Combo3Initial);
        QCOMPARE(control<QComboBox>(window, "Combo3")->count(), 7);
    }

    // Each chooser filters on its own and empties the others. With the shared last name picked,
    // the grid shows 101 and 102. Typing group A then shows only 102 and empties the last-name
    // box, so the group alone decides.
    void choosersReplaceEachOther()
    {
        Lookup lookup;
        QVERIFY(lookup.registered.written);
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"101", "102", "103", "7'4", "105"})));
        // Each name once, in Persian alphabetical order; Latin letters after Persian.
        QCOMPARE(lookup.listed("DataCombo1"), codes({"احمدی", "رحیمی", "کاظمی", "D'Angelo"}));

        lookup.pick("Combo3", QStringLiteral("C"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"101", "103", "105"})));
        QCOMPARE(lookup.listed("DataCombo1"), codes({"احمدی", "رحیمی", "کاظمی"}));
        QCOMPARE(lookup.listed("DataCombo6"), codes({"سارا", "علی"}));

        lookup.pick("DataCombo1", QStringLiteral("کاظمی"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"101", "102"})));
        QVERIFY(lookup.chooser("Combo3")->currentText().isEmpty());
        QVERIFY(lookup.chooser("DataCombo6")->currentText().isEmpty());
        QCOMPARE(lookup.chooser("DataCombo1")->currentText(), QStringLiteral("کاظمی"));

        lookup.type("Combo3", QStringLiteral("A"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"102"})));
        QVERIFY(lookup.chooser("DataCombo1")->currentText().isEmpty());

        // The first name filters first, then empties the other two.
        lookup.pick("Combo3", QStringLiteral("C"));
        lookup.pick("DataCombo6", QStringLiteral("علی"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"101", "103"})));
        QVERIFY(lookup.chooser("Combo3")->currentText().isEmpty());
        QVERIFY(lookup.chooser("DataCombo1")->currentText().isEmpty());
        // None of this filtering raises any message box.
        QVERIFY(lookup.scripted.shown().isEmpty());
    }

    // With more subjects than one read brings, the grid fetches as it
    // scrolls, and deleting and choosing keep it whole (the model testers
    // check every step).
    void crowdedGridFetchesAsItScrolls()
    {
        // 5 subjects plus 600 crowd subjects make 605. Deleting 1000 leaves 604, the row count
        // checked once the grid has scrolled to its end.
        Lookup lookup(600);
        QVERIFY(lookup.registered.written && lookup.crowded);
        // Answers Yes to the confirmation, which the deletion asks before it removes anything.
        lookup.scripted.expectQuestion(true);
        lookup.deleteCode(QStringLiteral("1000"));
        QCOMPARE(lookup.rowsOf("ide", QStringLiteral("1000")), 0);
        // The deletion read every subject again: only the first of them are in.
        auto *grid = control<QTableView>(lookup.window, "DataGrid1");
        QAbstractItemModel *model = grid->model();
        // (The server's driver hands over a whole result at once.)
        if (!ProgramFolder::onServer()) {
            QVERIFY(model->rowCount() < 604);
            QVERIFY(model->canFetchMore(QModelIndex()));
        }
        // At most 100 pages, so a grid that keeps reporting more rows cannot loop forever.
        // processEvents lets the view react to the scroll and fetch.
        for (int page = 0; page < 100 && model->canFetchMore(QModelIndex()); ++page) {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(model->rowCount(), 604);
        // A file store keeps the order of writing, so the last crowd code, 1599, ends the list. A
        // server sorts as text, so "7'4" ends it after "1599".
        QCOMPARE(lookup.gridCodes().last(), ProgramFolder::onServer() ? QStringLiteral("7'4") : QStringLiteral("1599"));

        lookup.pick("Combo3", QStringLiteral("C"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"101", "103", "105"})));
        // Filtering after the refetch must raise no prompt that the test did not script.
        QCOMPARE(lookup.scripted.unexpected(), QStringList());
    }

    // Names and a code that contain an apostrophe must filter and delete as plain text. The
    // deletion removes both the ide row and the Answer row and gives exactly one Deleted notice.
    void apostrophesAreMatchedLiterally()
    {
        Lookup lookup;
        lookup.type("DataCombo1", QStringLiteral("D'Angelo"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"7'4"})));
        lookup.type("DataCombo6", QStringLiteral("Ja'far"));
        QCOMPARE(lookup.gridCodes(), inGridOrder(codes({"7'4"})));
        lookup.scripted.expectQuestion(true);
        lookup.deleteCode(QStringLiteral("7'4"));
        QCOMPARE(lookup.rowsOf("ide", QStringLiteral("7'4")), 0);
        QCOMPARE(lookup.rowsOf("Answer", QStringLiteral("7'4")), 0);
        QCOMPARE(lookup.scripted.notices(), QStringList{LookupText::Deleted});
    }

    void deletingRemovesTheSubjectWhole_data()
    {
        QTest::addColumn<QString>("code");
        // 101 has an answer row to remove and 105 has none, so deletion must work in both cases.
        QTest::newRow("details and answers") << QStringLiteral("101");
        QTest::newRow("details only") << QStringLiteral("105");
    }
    void deletingRemovesTheSubjectWhole()
    {
        QFETCH(QString, code);
        Lookup lookup;
        // The names are read before the deletion, so the audit trail can be searched for them
        // afterwards.
        const QStringList names{lookup.folder.scalar(QStringLiteral("SELECT \"FName\" FROM \"ide\" WHERE \"Code\" = '%1'").arg(code)).toString(),
                                lookup.folder.scalar(QStringLiteral("SELECT \"LName\" FROM \"ide\" WHERE \"Code\" = '%1'").arg(code)).toString()};
        lookup.pick("Combo3", QStringLiteral("C"));
        lookup.scripted.expectQuestion(true);
        lookup.deleteCode(code);
        const ScriptedPrompts::Shown &question = lookup.scripted.shown().first();
        QCOMPARE(question.text, LookupText::ConfirmDelete);
        QCOMPARE(question.caption, QStringLiteral("Quorvel"));
        QCOMPARE(lookup.scripted.notices(), QStringList{LookupText::Deleted});
        QCOMPARE(lookup.rowsOf("ide", code), 0);
        QCOMPARE(lookup.rowsOf("Answer", code), 0);
        // The deletion is in the trail by its code, and the subject's names are nowhere in it.
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Delete).code, code);
        for (const AuditTrail::Entry &entry : auditEntries())
            for (const QString &name : names)
                QVERIFY2(name.isEmpty() || !(entry.desk + entry.user + entry.code + entry.details).contains(name),
                         qPrintable(entry.details));
        auto *text5 = control<QLineEdit>(lookup.window, "Text5");
        // After a deletion, Text5 is emptied and takes the focus, ready for the next code.
        QVERIFY(text5->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), text5);
        QStringList remaining = codes({"101", "102", "103", "7'4", "105"});
        remaining.removeOne(code);
        QCOMPARE(lookup.gridCodes(), inGridOrder(remaining));
        // Group C was picked before the deletion, yet all four remaining codes show and Combo3
        // shows its first text again, so a deletion resets the filter.
        QCOMPARE(lookup.chooser("Combo3")->currentText(), LookupText::Combo3Initial);
    }

    void deletionThatDoesNotHappen_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty code") << QString() << false << LookupText::CodeRequired;
        QTest::newRow("unknown code") << QStringLiteral("999") << false << LookupText::NoSuchCode;
        // The leading blank is not trimmed, so " 101" matches no subject and gets the no-such-code
        // notice.
        QTest::newRow("code with blanks") << QStringLiteral(" 101") << false << LookupText::NoSuchCode;
        QTest::newRow("answered No") << QStringLiteral("101") << true << QString();
    }
    void deletionThatDoesNotHappen()
    {
        QFETCH(QString, code);
        QFETCH(bool, asked);
        QFETCH(QString, notice);
        Lookup lookup;
        // Only the last case reaches the question; the first three stop earlier with a notice and
        // ask nothing.
        if (asked)
            lookup.scripted.expectQuestion(false);
        lookup.deleteCode(code);
        QCOMPARE(lookup.scripted.notices(), notice.isEmpty() ? QStringList() : QStringList{notice});
        // The store keeps all 5 subjects and all 4 answer rows in every case.
        QCOMPARE(lookup.folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ide\"")).toInt(), 5);
        QCOMPARE(lookup.folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Answer\"")).toInt(), 4);
        QCOMPARE(lookup.gridCodes().size(), 5);
    }

    void refusedDeletionKeepsBothRows()
    {
        Lookup lookup;
        // Makes the store refuse deletes on Answer, using the trigger named refuse that is dropped
        // later.
        QVERIFY(lookup.folder.refuse(QStringLiteral("Answer"), QStringLiteral("DELETE"), QStringLiteral("refused by the test")));
        lookup.scripted.expectQuestion(true);
        lookup.scripted.expectMessage();
        // The store's warning about the refusal is expected, so it does not fail the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^quorvel: store: .*refused by the test")));
        lookup.deleteCode(QStringLiteral("101"));
        const ScriptedPrompts::Shown &error = lookup.scripted.shown().last();
        // The failure appears as an error box with the store-failure text, and no Deleted notice
        // is given.
        QCOMPARE(error.caption, QStringLiteral("خطا"));
        QCOMPARE(error.text, StoreFailureText(StoreFailure::Other, QString()));
        QVERIFY(lookup.scripted.notices().isEmpty());
        QCOMPARE(lookup.rowsOf("ide", QStringLiteral("101")), 1);
        // Both rows remain after the refusal, so the ide row is not removed without its answers.
        QCOMPARE(lookup.rowsOf("Answer", QStringLiteral("101")), 1);
        // Once the store allows it, the same deletion goes through.
        QVERIFY(lookup.folder.exec(ProgramFolder::onServer() ? QStringLiteral("DROP TRIGGER refuse ON \"Answer\"")
                                                             : QStringLiteral("DROP TRIGGER refuse")));
        lookup.scripted.expectQuestion(true);
        // Text5 still holds 101 after the failed attempt, so pressing Command2 alone repeats the
        // same deletion.
        click(lookup.window, "Command2");
        QCOMPARE(lookup.rowsOf("ide", QStringLiteral("101")), 0);
        QCOMPARE(lookup.rowsOf("Answer", QStringLiteral("101")), 0);
    }

    // The grid and its header paint the theme's box and button colours in
    // every theme, never the platform's white inside a dark window.
    void gridTakesTheThemesColours_data()
    {
        QTest::addColumn<int>("theme");
        for (int theme = 1; theme <= 11; ++theme)
            QTest::addRow("theme %d", theme) << theme;
    }
    // Uses the themed window's own skin palette. The theme is set before the subjects are stored,
    // so this test does not use Lookup.
    void gridTakesTheThemesColours()
    {
        QFETCH(int, theme);
        ProgramFolder folder;
        QVERIFY(folder.setTheme(QString::number(theme)));
        Registered registered(folder);
        QVERIFY(registered.written);
        ScriptedPrompts scripted;
        FrmCode window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *grid = control<QTableView>(window, "DataGrid1");
        // Named with an underscore so it does not clash with the fetched theme number.
        const QPalette &theme_ = window.skin().palette();
        // A cell's blank corner, and the blank below the last row.
        const QImage cells = grid->viewport()->grab().toImage();
        // Samples the middle of the width, 3 pixels above the bottom edge. The five rows leave
        // blank space there, which must be painted in Base.
        const QColor empty = cells.pixelColor(cells.width() / 2, cells.height() - 3);
        QCOMPARE(empty, theme_.color(QPalette::Base));
        const QImage header = grid->horizontalHeader()->grab().toImage();
        // Samples 4 pixels in from the header's right edge and 3 pixels down, which must be
        // painted in Button.
        QCOMPARE(header.pixelColor(header.width() - 4, 3), theme_.color(QPalette::Button));
    }

    // Each caption stands nearer its own chooser than the next one, measured
    // on the letters as painted.
    void captionsStandByTheirOwnChoosers_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("beyond");
        QTest::newRow("last name") << "Label1" << "DataCombo1" << QString();
        QTest::newRow("first name") << "Label2" << "DataCombo6" << "DataCombo1";
        QTest::newRow("group") << "Label3" << "Combo3" << "DataCombo6";
    }
    // The label's painted letters are found as pixels whose lightness differs by more than 60 from
    // the background. In this right-to-left row a caption stands right of its chooser. For
    // example, a gap of 6 to its own chooser must be matched by at least 12 to the chooser beyond
    // it.
    void captionsStandByTheirOwnChoosers()
    {
        QFETCH(QString, caption);
        QFETCH(QString, own);
        QFETCH(QString, beyond);
        Lookup lookup;
        QVERIFY(QTest::qWaitForWindowExposed(&lookup.window));
        const QImage shown = lookup.window.grab().toImage();
        auto *label = lookup.window.findChild<QLabel *>(caption);
        QVERIFY(label);
        const QRect area = label->geometry();
        // Takes the background from the label's top-right pixel, which must hold no letter.
        const QColor background = shown.pixelColor(area.right(), area.top());
        // The bounds start reversed, so each ink pixel widens them. If no ink is found, or only a
        // single column, inkLeft < inkRight fails.
        int inkLeft = area.right();
        int inkRight = area.left();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                if (qAbs(pixel.lightness() - background.lightness()) > 60) {
                    inkLeft = qMin(inkLeft, x);
                    inkRight = qMax(inkRight, x);
                }
            }
        QVERIFY(inkLeft < inkRight);
        const int gapToOwn = inkLeft - lookup.window.findChild<QWidget *>(own)->geometry().right();
        // The letters must clear their own chooser's right edge by 1 to 12 pixels.
        QVERIFY2(gapToOwn > 0 && gapToOwn <= 12, qPrintable(QString::number(gapToOwn)));
        if (!beyond.isEmpty()) {
            const int gapBeyond = lookup.window.findChild<QWidget *>(beyond)->geometry().left() - inkRight;
            QVERIFY2(gapBeyond >= 2 * gapToOwn, qPrintable(QStringLiteral("%1 against %2").arg(gapBeyond).arg(gapToOwn)));
        }
    }

    // The code and the one-letter group take what they need; the names the rest.
    void gridColumnsFitWhatTheyHold()
    {
        // Each shown column must be at least its caption's width plus 12 pixels. There must be
        // exactly four shown columns.
        Lookup lookup;
        auto *grid = control<QTableView>(lookup.window, "DataGrid1");
        QHeaderView *header = grid->horizontalHeader();
        QHash<QString, int> widths;
        for (int column = 0; column < header->count(); ++column)
            if (!header->isSectionHidden(column)) {
                const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
                widths.insert(caption, header->sectionSize(column));
                QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(caption) + 12,
                         qPrintable(caption));
            }
        QCOMPARE(widths.size(), 4);
        const int group = widths.value(LookupText::GroupColumn);
        const int code = widths.value(LookupText::CodeColumn);
        // The group column must be under half the first-name column, and the code column must lie
        // between the group and last-name widths.
        QVERIFY2(group > 0 && 2 * group < widths.value(LookupText::FNameColumn), qPrintable(QString::number(group)));
        QVERIFY(code > group && code < widths.value(LookupText::LNameColumn));
        // The code column must hold ten zero digits in the grid's font.
        QVERIFY(grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) < code);
    }

    // Printing needs a group. Picking C afterwards empties the last-name box, and the report then
    // lists each subject as its number, code and group: 1, 101, C and so on.
    void printByGroup()
    {
        Lookup lookup;
        lookup.pick("DataCombo1", QStringLiteral("کاظمی"));
        click(lookup.window, "Command1");
        QCOMPARE(lookup.scripted.notices(), QStringList{LookupText::GroupRequired});
        QVERIFY(!shownPreview());

        lookup.pick("Combo3", QStringLiteral("C"));
        click(lookup.window, "Command1");
        ReportPreview *table = shownPreview();
        QVERIFY(table);
        QStringList lines;
        QString address;
        QString clinic;
        // Reads only the first page. lines starts empty on each call; address and clinic are
        // overwritten when their items are found.
        const auto read = [&](ReportPreview *preview) {
            lines.clear();
            for (const Report::PlacedItem &placed : preview->reportLayout().page(0).items) {
                if (placed.item->name == u"Text1" || placed.item->name == u"txtCode" || placed.item->name == u"txtGroup1")
                    lines << placed.text;
                if (placed.item->name == u"Label14")
                    address = placed.text;
                if (placed.item->name == u"Label9")
                    clinic = placed.text;
            }
        };
        read(table);
        QCOMPARE(lines, codes({"1", "101", "C", "2", "103", "C", "3", "105", "C"}));
        QCOMPARE(address, QStringLiteral("خیابان نمونه"));
        QCOMPARE(clinic, QStringLiteral("درمانگاه نمونه"));
        table->close();

        // Each print names the clinic as stored at its time, name and address alike.
        QVERIFY(lookup.folder.exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'مرکز دوم', \"Adress\" = 'نشانی دوم'")));
        lookup.pick("Combo3", QStringLiteral("C"));
        click(lookup.window, "Command1");
        table = shownPreview();
        QVERIFY(table);
        read(table);
        QCOMPARE(clinic, QStringLiteral("مرکز دوم"));
        QCOMPARE(address, QStringLiteral("نشانی دوم"));
        table->close();
    }

    // After a deletion neither the test launch nor the keying window finds the subject.
    void deletedSubjectIsGoneEverywhere()
    {
        Lookup lookup;
        lookup.scripted.expectQuestion(true);
        lookup.deleteCode(QStringLiteral("102"));
        // Clears the record of earlier prompts, so that the notices compared next come only from
        // the two other windows.
        lookup.scripted.clear();

        Frm1 main;
        main.show();
        lookup.scripted.expectInput(QStringLiteral("102"));
        click(main, "Command2");
        // The main window's launch, asked for code 102, reports that no such subject exists.
        QCOMPARE(lookup.scripted.notices(), QStringList{AdministrationText::NoSuchSubject});

        FrmkLID keying;
        lookup.scripted.expectInput(QStringLiteral("102"));
        click(keying, "Command1");
        // The keying window also fails to find 102; only its last notice is compared.
        QCOMPARE(lookup.scripted.notices().last(), ScoringText::NoSuchSubject);
    }
};

// Creates a new TestLookup on the heap and returns it as a plain QObject pointer.
QObject *makeTestLookup()
{
    return new TestLookup;
}

#include "tst_lookup.moc"
