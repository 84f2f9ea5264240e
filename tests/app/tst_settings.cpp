/*
 * Exercises the main window's settings panel and what it reaches: the theme choice with its
 * confirmation window Frmskin, the clinic's name and address and how reports print them, and the
 * audit trail window. The theme tests go through ProgramShell. After a theme is chosen, the shell
 * holds no main window, only the confirmation, and brings a fresh main window back once the
 * confirmation is answered. The clinic tests type into the panel and save with Command64 or cancel
 * with Command7. They then read the Theme table directly, or find visible ReportPreview windows
 * among the top-level widgets and read the placed texts Label9 and Label14. ScriptedPrompts is
 * told in advance which messages and save dialogs to expect, and unexpected() lists any others.
 */
#include "app/frm1.h"
#include "app/frmskin.h"
#include "app/programshell.h"
#include "auditwindow/frmaudittrail.h"
#include "auditwindow/frmaudittrailtext.h"
#include "calendar/module7.h"
#include "preview/reportpreview.h"
#include "scoring/frmklid.h"
#include "support/audit.h"
#include "support/controls.h"
#include "support/programfolder.h"
#include "support/subjects.h"
#include "support/scriptedprompts.h"
#include "support/typing.h"
#include "ui/picturebox.h"
#include "ui/skin.h"
#include "ui/storeerror.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Maps theme number 1 to 11 onto its button's object name. The order does not follow the button
// numbers: theme 1 is Command45 and theme 9 is Command41. The theme must lie between 1 and 11.
const char *themeButton(int theme)
{
    static const char *const buttons[] = {"Command45", "Command44", "Command43", "Command42", "Command50", "Command49",
                                          "Command48", "Command47", "Command41", "Command52", "Command53"};
    return buttons[theme - 1];
}

// Stores the clinic's name and address as the operator does, through the settings panel.
void storeClinic(Frm1 &main, const QString &name, const QString &address)
{
    // Command9 opens the settings panel and Command67 opens the clinic panel Frame9 inside it.
    click(main, "Command9");
    click(main, "Command67");
    control<QLineEdit>(main, "Text2")->setText(name);
    control<QLineEdit>(main, "Text14")->setText(address);
    // Command64 saves both fields and closes Frame9.
    click(main, "Command64");
}

// The clinic's name and address on the first page of the report shown, which is then closed.
QStringList printedClinic()
{
    // Takes the first visible ReportPreview found, so the caller must have exactly one report
    // showing.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *preview = qobject_cast<ReportPreview *>(window);
        if (!preview || !preview->isVisible())
            continue;
        // "(none)" marks a label absent from page 0, which tells it apart from a label printed
        // empty.
        QString name = QStringLiteral("(none)");
        QString address = QStringLiteral("(none)");
        for (const Report::PlacedItem &placed : preview->reportLayout().page(0).items) {
            if (placed.item->name == u"Label9")
                name = placed.text;
            if (placed.item->name == u"Label14")
                address = placed.text;
        }
        preview->close();
        return {name, address};
    }
    // A one-element list can never equal a name-and-address pair, so the caller's comparison fails
    // and shows why.
    return {QStringLiteral("(no report shown)")};
}

}  // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Theme 1 is the fresh folder's stored theme, so choosing it again writes no audit entry;
    // theme 8 writes one.
    void themeButtonStoresAndComesBackInTheNewTheme_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("theme 8") << 8;
        QTest::newRow("theme 1, already stored") << 1;
    }
    void themeButtonStoresAndComesBackInTheNewTheme()
    {
        QFETCH(int, theme);
        ProgramFolder folder;
        ScriptedPrompts scripted;
        ProgramShell shell;
        // programEnds must never fire: a theme change restarts the main window, not the program.
        QSignalSpy ends(&shell, &ProgramShell::programEnds);
        Frm1 *main = shell.startMainWindow();
        click(main, "Command9");
        click(main, "Command68");
        // Command68 opens the theme panel Frame6 beside the still-open Frame8.
        QVERIFY(control(main, "Frame6")->isVisible());
        QCOMPARE(control(main, "Frame6")->geometry(), twipsRect(3420, 780, 2595, 7575));
        QVERIFY(control(main, "Frame8")->isVisible());
        click(main, themeButton(theme));
        // Lets the stored theme and the swap to the confirmation window be handled before they are
        // checked.
        QApplication::processEvents();

        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"TH\" FROM \"Theme\"")).toString(), QString::number(theme));
        const QList<AuditTrail::Entry> themes = auditEntries(AuditTrail::Action::Theme);
        if (theme == 1)
            QVERIFY(themes.isEmpty());  // the theme it had: nothing changed
        else
            QCOMPARE(themes.constLast().details, QStringLiteral("TH: 1 → %1").arg(theme));
        // A theme change must not pass through the exit confirmation.
        QVERIFY(!shell.exitConfirmation());
        QPointer<Frmskin> confirmation = shell.themeConfirmation();
        QVERIFY(confirmation && confirmation->isVisible());
        QCOMPARE(confirmation->skin().fileName(), SkinFileForTheme(theme));
        QVERIFY(!shell.mainWindow());

        // k2 is the lit face, shown only while hovered, so its clicked signal is emitted directly
        // rather than through a mouse click.
        emit control<PictureBox>(confirmation, "k2")->clicked();
        // The confirmation is deleted after it closes, so the pointer is polled until it clears.
        QTRY_VERIFY(!confirmation);
        Frm1 *fresh = shell.mainWindow();
        QVERIFY(fresh && fresh->isVisible());
        QCOMPARE(fresh->skin().fileName(), SkinFileForTheme(theme));
        // The fresh main window starts with every panel closed, unlike the window it replaced.
        for (const char *panel : {"Frame6", "Frame8", "Frame9", "Frame10"})
            QVERIFY(!control(fresh, panel)->isVisible());
        QCOMPARE(ends.size(), 0);
        QVERIFY(scripted.shown().isEmpty());
    }

    // The theme confirmation's texts are black on its fixed teal in every
    // theme, whatever text colour the theme gives other windows.
    void confirmationTextIsBlackInEveryTheme_data()
    {
        QTest::addColumn<int>("theme");
        // One row for each of the eleven themes.
        for (int theme = 1; theme <= 11; ++theme)
            QTest::addRow("theme %d", theme) << theme;
    }
    void confirmationTextIsBlackInEveryTheme()
    {
        QFETCH(int, theme);
        ProgramFolder folder;
        QVERIFY(folder.setTheme(QString::number(theme)));
        ScriptedPrompts scripted;
        Frmskin window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The rendered window, whose pixels are searched for the text.
        const QImage shown = window.grab().toImage();
        for (const char *name : {"Label3_1", "Label3_0"}) {
            // The label's rectangle is scanned in the grabbed image.
            const QRect area = control(window, name)->geometry();
            // The darkest pixel of the label is its text's core.
            int darkest = 255 * 3;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    darkest = qMin(darkest, pixel.red() + pixel.green() + pixel.blue());
                }
            // Under 60 means the darkest pixel averages below 20 per channel, near black whatever
            // the anti-aliasing at the glyph edges.
            QVERIFY2(darkest < 60, qPrintable(QStringLiteral("%1 in theme %2: darkest %3").arg(QLatin1String(name)).arg(theme).arg(darkest)));
        }
    }

    void confirmFaceLightsUpAndOnlyTheLitFaceReacts()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        Frmskin window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), twipsPoint(5000, 3500));
        // The corner pixel at (3, 3) shows the fixed teal (0, 192, 192), whatever theme is stored.
        QCOMPARE(window.grab().toImage().pixelColor(3, 3), QColor(0, 192, 192));
        auto *resting = control<PictureBox>(window, "k1");
        auto *lit = control<PictureBox>(window, "k2");
        // Only the resting face k1 shows at first; the lit face k2 is hidden.
        QVERIFY(resting->isVisible() && !lit->isVisible());
        QSignalSpy confirmed(&window, &Frmskin::confirmed);
        // A click on the resting face confirms nothing; only the lit face reacts.
        QTest::mouseClick(resting, Qt::LeftButton);
        QCOMPARE(confirmed.size(), 0);
        QTest::mouseMove(resting, resting->rect().center());
        // Hovering swaps the faces, and the swap is polled because it may come through queued
        // events.
        QTRY_VERIFY(lit->isVisible());
        QVERIFY(!resting->isVisible());
        // (5, 5) in the window lies off the button, so the resting face returns.
        QTest::mouseMove(&window, QPoint(5, 5));
        QTRY_VERIFY(resting->isVisible());
        QVERIFY(!lit->isVisible());
        emit lit->clicked();
        QCOMPARE(confirmed.size(), 1);
    }

    // The theme confirmation by keyboard: Enter, Space on its button, or
    // Escape each bring the main window back; the button is named for screen readers.
    void themeConfirmationAnswersTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void themeConfirmationAnswersTheKeyboard()
    {
        QFETCH(int, key);
        ProgramFolder folder;
        ScriptedPrompts scripted;
        Frmskin window;
        window.show();
        // The window is activated so that key presses reach its focus widget.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *button = control<PictureBox>(window, "k1");
        button->setFocus();
        QVERIFY(button->hasFocus());
        // Screen readers must see a button with a non-empty name.
        QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(button);
        QVERIFY(announced && announced->role() == QAccessible::Button && !announced->text(QAccessible::Name).isEmpty());
        QSignalSpy confirmed(&window, &Frmskin::confirmed);
        // The key goes to whatever holds focus, which the check above shows is k1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(confirmed.size(), 1);
        // Any of the three keys confirms and hides the window.
        QVERIFY(!window.isVisible());
    }

    void clinicDetailsFollowTypingAndAreStoredOnSave()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        {
            Frm1 main;
            main.show();
            click(main, "Command9");
            click(main, "Command67");
            QVERIFY(control(main, "Frame9")->isVisible());
            QCOMPARE(control(main, "Frame9")->geometry(), twipsRect(1620, 840, 6075, 2295));
            auto *name = control<QLineEdit>(main, "Text2");
            name->clear();
            QString typed;
            // Typing letter by letter: SkinLabel1 must follow each keystroke, before anything is
            // saved.
            for (const QChar letter : QStringLiteral("مرکز آوا")) {
                typeText(name, QString(letter));
                typed += letter;
                QCOMPARE(control<QLabel>(main, "SkinLabel1")->text(), typed);
            }
            control<QLineEdit>(main, "Text14")->setText(QStringLiteral("خیابان یکم"));
            // Saving closes only Frame9; the settings panel Frame8 stays open.
            click(main, "Command64");
            QVERIFY(!control(main, "Frame9")->isVisible());
            QVERIFY(control(main, "Frame8")->isVisible());
        }
        // Stored in the Theme table's Name and Adress columns.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"Name\" FROM \"Theme\"")).toString(), QStringLiteral("مرکز آوا"));
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"Adress\" FROM \"Theme\"")).toString(), QStringLiteral("خیابان یکم"));
        // Each changed field is logged as "old → new", with — for an empty old value, and the
        // fields are joined by "; ".
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Clinic).details,
                 QStringLiteral("Name: — → مرکز آوا; Adress: — → خیابان یکم"));
        // A new window reads the stored values back on start.
        Frm1 restarted;
        restarted.show();
        QCOMPARE(control<QLabel>(restarted, "SkinLabel1")->text(), QStringLiteral("مرکز آوا"));
        QCOMPARE(control<QLineEdit>(restarted, "Text14")->text(), QStringLiteral("خیابان یکم"));

        // The reports print what was stored.
        QVERIFY(addSubjects({{.code = QStringLiteral("1")}}));
        FrmkLID keying;
        // Command3 inside the keying window prints the result table.
        click(keying, "Command3");
        ReportPreview *table = nullptr;
        // The last visible preview found is taken.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<ReportPreview *>(window); preview && preview->isVisible())
                table = preview;
        QVERIFY(table);
        QStringList printed;
        for (const Report::PlacedItem &placed : table->reportLayout().page(0).items)
            if (placed.item->name == u"Label9" || placed.item->name == u"Label14")
                printed << placed.text;
        // Both texts must appear, with Label9 placed before Label14 on the page.
        QCOMPARE(printed, (QStringList{QStringLiteral("مرکز آوا"), QStringLiteral("خیابان یکم")}));
        table->close();
    }

    // The trail's window from the settings panel: newest first, narrowed by
    // code, kind and date, its chain checked (and found broken once an entry
    // is changed), exported to CSV; closing it brings the main window back.
    void auditTrailWindowFiltersChecksAndExports()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        // Three entries: a registration and an answer for A1, then a deletion for B2.
        QVERIFY(AuditTrail::record(AuditTrail::Action::Register, QStringLiteral("A1")));
        QVERIFY(AuditTrail::record(AuditTrail::Action::Answer, QStringLiteral("A1"), QStringLiteral("1: — → 2")));
        QVERIFY(AuditTrail::record(AuditTrail::Action::Delete, QStringLiteral("B2")));
        Frm1 main;
        main.show();
        click(main, "Command9");
        // Command70 opens the trail window in place of the main window.
        click(main, "Command70");
        FrmAuditTrail *trail = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<FrmAuditTrail *>(window); found && found->isVisible())
                trail = found;
        QVERIFY(trail);
        QVERIFY(!main.isVisible());
        auto *entries = control<QTableWidget>(trail, "Entries");
        // Newest first: row 0 is B2's deletion, showing its code in column 5 and its kind in
        // column 4. Row 2 is the oldest entry, with sequence one in Persian digits in column 0.
        QCOMPARE(entries->rowCount(), 3);
        QCOMPARE(entries->item(0, 5)->text(), QStringLiteral("B2"));
        QCOMPARE(entries->item(0, 4)->text(), QStringLiteral("حذف آزمودنی"));
        QCOMPARE(entries->item(2, 0)->text(), QStringLiteral("۱"));

        // Narrowing by code A1 leaves its two entries.
        control<QLineEdit>(trail, "CodeFilter")->setText(QStringLiteral("A1"));
        click(trail, "ShowEntries");
        QCOMPARE(entries->rowCount(), 2);
        auto *kind = control<QComboBox>(trail, "ActionFilter");
        // The kind box stores each action as item data, so findData selects Answer.
        kind->setCurrentIndex(kind->findData(AuditTrail::Action::Answer));
        click(trail, "ShowEntries");
        QCOMPARE(entries->rowCount(), 1);
        QCOMPARE(entries->item(0, 6)->text(), QStringLiteral("1: — → 2"));
        // Today's solar date from either end keeps them; a date that is none is refused by name.
        const QString today = Module7::SolarDateText(QDate::currentDate());
        control<QLineEdit>(trail, "FromDate")->setText(today);
        control<QLineEdit>(trail, "ToDate")->setText(today);
        click(trail, "ShowEntries");
        QCOMPARE(entries->rowCount(), 1);
        // A thirteenth month is no date, so the filter must refuse it in a message that quotes the
        // text.
        control<QLineEdit>(trail, "ToDate")->setText(QStringLiteral("۱۴۰۵/۱۳/۰۱"));
        // The message is announced before the click, so ScriptedPrompts answers it instead of
        // counting it as unexpected.
        scripted.expectMessage();
        click(trail, "ShowEntries");
        QCOMPARE(scripted.shown().constLast().text, FrmAuditTrailText::BadDate.arg(QStringLiteral("۱۴۰۵/۱۳/۰۱")));
        // The bad date is cleared so it does not block the steps that follow.
        control<QLineEdit>(trail, "ToDate")->clear();

        scripted.expectMessage();
        click(trail, "VerifyChain");
        // The intact-chain message must open the reply and report three entries.
        QVERIFY2(scripted.shown().constLast().text.startsWith(QStringLiteral("زنجیرهٔ سوابق سالم است: ۳ رویداد")),
                 qPrintable(scripted.shown().constLast().text));
        // All of A1's entries go to the file, whatever the list shows.
        kind->setCurrentIndex(0);
        const QString csv = folder.filePath(QStringLiteral("trail.csv"));
        // The save dialog is answered with this path, and the message after the export is
        // expected.
        scripted.expectSaveFile(csv);
        scripted.expectMessage();
        click(trail, "ExportCsv");
        // The message reports two entries, in Persian digits.
        QCOMPARE(scripted.shown().constLast().text, FrmAuditTrailText::Exported.arg(QStringLiteral("۲")));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A header plus two rows; SkipEmptyParts drops the empty piece after the final CRLF.
        QCOMPARE(lines.size(), 3);
        // Row 1 starts with sequence 1, unquoted, then the quoted action and code.
        QVERIFY(lines.at(1).startsWith(QStringLiteral("1,")) && lines.at(1).contains(QStringLiteral("\"register\",\"A1\"")));
        QVERIFY(lines.at(2).contains(QStringLiteral("\"1: — → 2\"")));
        // The export itself is audited, with the target path in its details.
        QCOMPARE(lastAuditEntry(AuditTrail::Action::Export).details, QStringLiteral("audit trail CSV → ") + csv);

        // An entry changed afterwards breaks the chain there.
        QVERIFY(folder.exec(QStringLiteral("UPDATE \"AuditTrail\" SET \"Code\" = 'A9' WHERE \"Seq\" = 2")));
        scripted.expectMessage();
        click(trail, "VerifyChain");
        // The reply must open with the broken-chain text that names entry two.
        QVERIFY2(scripted.shown().constLast().text.startsWith(QStringLiteral("زنجیرهٔ سوابق در رویداد شمارهٔ ۲ شکسته است")),
                 qPrintable(scripted.shown().constLast().text));

        // Closing the trail window brings the main window back.
        click(trail, "CloseWindow");
        QTRY_VERIFY(main.isVisible());
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    // The result table names the clinic as stored at the time of each print,
    // whichever window printed it and whatever an earlier print showed.
    void eachResultTableNamesTheClinicAsStoredThen()
    {
        ProgramFolder folder;
        // One subject in group C with an empty answer list, so both keying and lookup can print
        // it.
        QVERIFY(addSubjects({{.code = QStringLiteral("1"), .group = QStringLiteral("C"), .answers = QStringList()}}));
        ScriptedPrompts scripted;
        Frm1 main;
        main.show();
        // Prints alternate between the keying and lookup windows, and some leave the name or the
        // address empty. Each print must show the values stored just before it, so a report that
        // kept an earlier print's clinic fails.
        const struct {
            const char *window;
            QString name;
            QString address;
        } prints[] = {
            {"keying", QStringLiteral("مرکز اول"), QStringLiteral("نشانی اول")},
            {"lookup", QStringLiteral("مرکز دوم"), QStringLiteral("نشانی دوم")},
            {"lookup", QString(), QStringLiteral("نشانی سوم")},
            {"keying", QStringLiteral("مرکز چهارم"), QString()},
            {"lookup", QStringLiteral("مرکز پنجم"), QStringLiteral("نشانی پنجم")},
            {"keying", QStringLiteral("مرکز ششم"), QStringLiteral("نشانی ششم")},
        };
        for (const auto &print : prints) {
            storeClinic(main, print.name, print.address);
            const bool keying = qstrcmp(print.window, "keying") == 0;
            click(main, keying ? "Command3" : "Command4");
            QWidget *window = main.findChild<QWidget *>(QLatin1String(keying ? "FrmkLID" : "FrmCode"));
            QVERIFY(window && window->isVisible());
            if (keying) {
                click(window, "Command3");
            } else {
                // setCurrentIndex does not emit textActivated, so the signal is emitted as a
                // user's choice would emit it.
                auto *group = control<QComboBox>(window, "Combo3");
                group->setCurrentIndex(group->findText(QStringLiteral("C")));
                emit group->textActivated(QStringLiteral("C"));
                // Command1 in the lookup window prints the table for the chosen group.
                click(window, "Command1");
            }
            QCOMPARE(printedClinic(), (QStringList{print.name, print.address}));
            window->close();
            // Lets the closed window be handled before the main window's return is checked.
            QApplication::processEvents();
            QVERIFY(main.isVisible());
        }
        QCOMPARE(scripted.unexpected(), QStringList());
    }

    void cancelStoresNothingAndKeepsTheTypedText()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        Frm1 main;
        main.show();
        click(main, "Command9");
        click(main, "Command67");
        control<QLineEdit>(main, "Text2")->setText(QStringLiteral("نام تازه"));
        // Command7 cancels: the panel closes, but the label and the field keep the typed text.
        click(main, "Command7");
        QVERIFY(!control(main, "Frame9")->isVisible());
        QCOMPARE(control<QLabel>(main, "SkinLabel1")->text(), QStringLiteral("نام تازه"));
        QCOMPARE(control<QLineEdit>(main, "Text2")->text(), QStringLiteral("نام تازه"));
        // The Name column stays empty, so cancelling wrote nothing.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"Name\" FROM \"Theme\"")).toString(), QString());
    }

    void refusedSaveKeepsThePanelAndTheText()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        // The store rejects any UPDATE on Theme with this text.
        QVERIFY(folder.refuse(QStringLiteral("Theme"), QStringLiteral("UPDATE"), QStringLiteral("refused by the test")));
        Frm1 main;
        main.show();
        click(main, "Command9");
        click(main, "Command67");
        control<QLineEdit>(main, "Text2")->setText(QStringLiteral("نام تازه"));
        scripted.expectMessage();
        // The store's words go to the error output; the window tells the cause in Persian.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^quorvel: store: .*refused by the test")));
        click(main, "Command64");
        // The window shows the general store-failure text with no detail.
        QCOMPARE(scripted.messages().value(0), StoreFailureText(StoreFailure::Other, QString()));
        // A refused save keeps the panel open and the typed name, so the operator can try again.
        QVERIFY(control(main, "Frame9")->isVisible());
        QCOMPARE(control<QLineEdit>(main, "Text2")->text(), QStringLiteral("نام تازه"));
    }
};

// Returns a new suite with no parent, so whoever calls it owns the object and must delete it.
QObject *makeTestSettings()
{
    return new TestSettings;
}

#include "tst_settings.moc"
