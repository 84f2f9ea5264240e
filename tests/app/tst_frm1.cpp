/*
 * Drives the main window Frm1 inside the test process and checks its layout, theme, hover help
 * line, panels, the windows its buttons open, and how it closes. Every test declares a fresh
 * ProgramFolder before building the window. Geometry is compared in twips through twipsRect, twips
 * and twipsPoint, so the expected values stay in the form's own units. ScriptedPrompts records the
 * prompts and notices shown, so a test can assert that nothing popped up. The calculator list in
 * Desktop and the https handler in QDesktopServices are replaced during the tests that start
 * outside programs and then put back. Most button tests first click Command9 to open the settings
 * panel Frame8 and then check whether the action leaves it open.
 */
#include "support/controls.h"
#include "app/desktop.h"
#include "app/frm1.h"
#include "app/frm1text.h"
#include "app/settingstext.h"
#include "ui/skin.h"
#include "support/programfolder.h"
#include "support/subjects.h"
#include "store/recordset.h"
#include "support/scriptedprompts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QDir>
#include <QTest>

// Collects the addresses the program asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, kept in call order, duplicates included.
    QList<QUrl> opened;
public slots:
    // The slot's name must match the method name given to QDesktopServices::setUrlHandler, which
    // calls it by name with the URL.
    void open(const QUrl &url) { opened << url; }
};

// In every test the ProgramFolder is declared before the Frm1, so the window is built after the
// folder and destroyed before it.
class TestFrm1 : public QObject
{
    Q_OBJECT

    static void hover(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        // (-1, -1) is the marker for "no point given" and means the widget's centre, so that exact
        // point cannot be hovered on purpose.
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        QTest::mouseMove(widget, at);
        // Lets the move event and whatever it changes be handled before the caller checks the help
        // line.
        QApplication::processEvents();
    }

private slots:
    // The version label tells which database the program works on: the file's path, or the server's address.
    void versionLabelNamesTheStoreInUse()
    {
        ProgramFolder folder;
        Frm1 window;
        const QString tip = control(window, "SkinLabel7")->toolTip();
        // With a server store the tooltip gives a PostgreSQL address with the quorvel user;
        // otherwise it gives the database file's path.
        if (ProgramFolder::onServer()) {
            QVERIFY2(tip.contains(QStringLiteral("postgresql://quorvel@[")), qPrintable(tip));
        } else {
            // The path is compared with native separators, because the tooltip shows it the way
            // the platform writes paths.
            QVERIFY2(tip.contains(QDir::toNativeSeparators(folder.databasePath())), qPrintable(tip));
        }
    }

    void menuAndPanelsAreLaidOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("pointSize");
        const QString menu = QStringLiteral("Frame7");
        // Every menu button shares left 240 and size 1785 × 555 twips, so a row needs only its
        // top. Tops step by 600: Command2 at 780 is 180 + 600. Command6 at 6300 sits 720 below
        // Command14.
        auto row = [&](const char *name, const QString &caption, int top, int pointSize = 12) {
            QTest::newRow(name) << QString::fromLatin1(name) << menu << caption << twipsRect(240, top, 1785, 555)
                                << pointSize;
        };
        row("Command1", Frm1Text::Command1Caption, 180);
        row("Command2", Frm1Text::Command2Caption, 780);
        row("Command3", Frm1Text::Command3Caption, 1380);
        row("Command4", Frm1Text::Command4Caption, 1980);
        row("Command11", Frm1Text::Command11Caption, 2580);
        row("Command5", Frm1Text::Command5Caption, 3180);
        row("Command13", Frm1Text::Command13Caption, 3780);
        row("Command9", Frm1Text::Command9Caption, 4380);
        row("Command12", Frm1Text::Command12Caption, 4980);
        // The longest caption of the column, a size smaller so that it fits.
        row("Command14", Frm1Text::Command14Caption, 5580, 10);
        row("Command6", Frm1Text::Command6Caption, 6300);
        const QString settings = QStringLiteral("Frame8");
        // Frame8's buttons are 1905 twips wide and 600 apart. Command69, the button that closes
        // the panel, is smaller and set further in.
        QTest::newRow("Command68") << QStringLiteral("Command68") << settings << Frm1Text::Command68Caption
                                   << twipsRect(120, 240, 1905, 555) << 12;
        QTest::newRow("Command67") << QStringLiteral("Command67") << settings << Frm1Text::Command67Caption
                                   << twipsRect(120, 840, 1905, 555) << 12;
        QTest::newRow("Command70") << QStringLiteral("Command70") << settings << Frm1Text::Command70Caption
                                   << twipsRect(120, 1440, 1905, 555) << 12;
        QTest::newRow("Command69") << QStringLiteral("Command69") << settings << Frm1Text::Command69Caption
                                   << twipsRect(480, 2100, 1185, 435) << 12;
    }

    void menuAndPanelsAreLaidOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(int, pointSize);
        ProgramFolder folder;
        Frm1 window;
        // The window is shown so that its geometry and fonts are final before they are read.
        window.show();
        auto *button = window.findChild<QPushButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->parentWidget()->objectName(), parent);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->geometry(), geometry);
        QVERIFY(button->font().bold());
        QCOMPARE(button->font().pointSize(), pointSize);
        QCOMPARE(button->font().family(), QStringLiteral("Arial"));
        // Persian captions fit their buttons.
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption) <= button->width() - 4, qPrintable(name));
    }

    void startsInItsPlaceWithEverythingHidden()
    {
        ProgramFolder folder;
        Frm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel"));
        // The size and position are fixed in twips, so they scale with the same conversion as the
        // controls.
        QCOMPARE(window.size(), QSize(twips(10725), twips(8685)));
        QCOMPARE(window.pos(), twipsPoint(2340, 765));
        QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(control(window, "Frame7")->geometry(), twipsRect(8280, 540, 2235, 7095));
        QVERIFY(control(window, "Frame7")->isVisible());
        // Every panel and the help line start hidden; only the menu Frame7 is visible.
        for (const char *panel : {"Frame6", "Frame8", "Frame9", "Frame10", "SkinLabel2"})
            QVERIFY2(!control(window, panel)->isVisible(), panel);
        QCOMPARE(control<QLabel>(window, "SkinLabel7")->text(), QStringLiteral("V.2.1"));
        QCOMPARE(control(window, "SkinLabel7")->geometry(), twipsRect(135, 135, 795, 330));
        QCOMPARE(control(window, "SkinLabel2")->geometry(), twipsRect(300, 7740, 9975, 615));
        QCOMPARE(control(window, "Picture1")->geometry(), twipsRect(720, 6540, 6270, 690));
        QCOMPARE(control(window, "Picture1")->toolTip(), Frm1Text::Picture1ToolTip);
        QCOMPARE(control(window, "Picture1")->cursor().shape(), Qt::PointingHandCursor);
        // Text3 reads 2 on a normal start. The closing test sees it become 1 after
        // setClosing(ForThemeChange).
        QCOMPARE(control<QLineEdit>(window, "Text3")->text(), QStringLiteral("2"));
        QVERIFY(!control(window, "Text1")->isVisible());
        QVERIFY(!control(window, "Text3")->isVisible());
    }

    // Stored theme text paired with the expected skin file. A leading number still picks a skin
    // when letters follow it ("3abc" gives theme 3). A fraction, or 12, one past the eleven
    // themes, gives an empty file name.
    void storedThemeAndClinicNameDressTheWindow_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("skinFile");
        QTest::newRow("8") << QStringLiteral("8") << QStringLiteral("metallic.skn");
        QTest::newRow("3abc") << QStringLiteral("3abc") << QStringLiteral("galaxy.skn");
        QTest::newRow("2.5") << QStringLiteral("2.5") << QString();
        QTest::newRow("12") << QStringLiteral("12") << QString();
    }

    void storedThemeAndClinicNameDressTheWindow()
    {
        QFETCH(QString, theme);
        QFETCH(QString, skinFile);
        ProgramFolder folder;
        QVERIFY(folder.setTheme(theme));
        QVERIFY(folder.exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'مرکز مشاوره آرامش'")));
        Frm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.skin().fileName(), skinFile);
        // Text1 keeps the stored text exactly as given, not the number read from it.
        QCOMPARE(control<QLineEdit>(window, "Text1")->text(), theme);
        QCOMPARE(control<QLabel>(window, "SkinLabel1")->text(), QStringLiteral("مرکز مشاوره آرامش"));
    }

    void hoverShowsAndClearsTheHelpLine()
    {
        ProgramFolder folder;
        Frm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *help = control<QLabel>(window, "SkinLabel2");
        const struct {
            const char *button;
            QString text;
        } helped[] = {{"Command1", Frm1Text::Command1Help}, {"Command2", Frm1Text::Command2Help},
                      {"Command3", Frm1Text::Command3Help}, {"Command4", Frm1Text::Command4Help},
                      {"Command9", Frm1Text::Command9Help}, {"Command14", Frm1Text::Command14Help}};
        // Hovering each helped button must show the help line with that button's own text.
        for (const auto &entry : helped) {
            hover(control(window, entry.button));
            QVERIFY2(help->isVisible(), entry.button);
            QCOMPARE(help->text(), entry.text);
        }
        // Buttons without help leave the line as it is.
        for (const char *quiet : {"Command11", "Command5", "Command13", "Command12", "Command6"}) {
            hover(control(window, quiet));
            QVERIFY(help->isVisible());
            QCOMPARE(help->text(), Frm1Text::Command14Help);
        }
        // The bare menu frame between two buttons clears it.
        hover(control(window, "Frame7"), twipsPoint(1000, 6210));
        QVERIFY(!help->isVisible());
        QCOMPARE(help->text(), QString());
        hover(control(window, "Command2"));
        QVERIFY(help->isVisible());
        // So does the bare window.
        hover(&window, twipsPoint(4000, 3000));
        QVERIFY(!help->isVisible());
    }

    void settingsPanelOpensAndCloses()
    {
        ProgramFolder folder;
        Frm1 window;
        window.show();
        QWidget *settings = control(window, "Frame8");
        control<QPushButton>(window, "Command9")->click();
        QVERIFY(settings->isVisible());
        // Frame8 is not placed until it is opened, so its geometry is checked here rather than in
        // the start-up test.
        QCOMPARE(settings->geometry(), twipsRect(6060, 3780, 2175, 2655));
        control<QPushButton>(window, "Command69")->click();
        QVERIFY(!settings->isVisible());
    }

    // Each theme button shows its own theme's window and button colours.
    void themeButtonsShowTheirThemesColours()
    {
        ProgramFolder folder;
        Frm1 window;
        int theme = 1;
        // The counter starts at 1 and pairs each entry of ThemeButtons with the theme of that
        // number, so the list's order decides which skin each button is checked against.
        for (const auto &button : SettingsText::ThemeButtons) {
            Skin skin;
            QVERIFY(skin.load(SkinFileForTheme(theme)));
            auto *choice = control<QPushButton>(window, button.name);
            QCOMPARE(choice->text(), button.caption);
            const QImage swatch = choice->icon().pixmap(choice->iconSize()).toImage();
            QVERIFY2(!swatch.isNull(), button.name);
            // x = 2 samples the swatch's edge, which carries the window colour, while the centre
            // carries the button face.
            const QColor window = swatch.pixelColor(2, swatch.height() / 2);
            const QColor face = swatch.pixelColor(swatch.width() / 2, swatch.height() / 2);
            // Only RGB is compared, so any difference in alpha between the icon and the palette is
            // ignored.
            QCOMPARE(window.rgb(), skin.palette().color(QPalette::Window).rgb());
            QCOMPARE(face.rgb(), skin.palette().color(QPalette::Button).rgb());
            ++theme;
        }
    }

    void keyingAndLookupAreSilentWithoutSubjects_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("keying") << QStringLiteral("Command3");
        QTest::newRow("lookup") << QStringLiteral("Command4");
    }

    // A fresh folder has no subjects, so keying and lookup must do nothing at all.
    void keyingAndLookupAreSilentWithoutSubjects()
    {
        QFETCH(QString, button);
        ProgramFolder folder;
        ScriptedPrompts scripted;
        Frm1 window;
        window.show();
        control<QPushButton>(window, "Command9")->click();
        // A snapshot of the top-level windows; the same list afterwards means no window was opened
        // or destroyed.
        const QWidgetList before = QApplication::topLevelWidgets();
        window.findChild<QPushButton *>(button)->click();
        QVERIFY(scripted.shown().isEmpty());
        QCOMPARE(QApplication::topLevelWidgets(), before);
        QVERIFY(window.isVisible());
        // Nothing at all happened: the open panel stays open.
        QVERIFY(control(window, "Frame8")->isVisible());
    }

    // The keying, lookup and analysis windows open in place of the main window, which comes back as it was.
    void keyingAndLookupOpenAndReturn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("keying") << QStringLiteral("Command3") << QStringLiteral("FrmkLID");
        QTest::newRow("lookup") << QStringLiteral("Command4") << QStringLiteral("FrmCode");
        QTest::newRow("analysis") << QStringLiteral("Command14") << QStringLiteral("FrmAnalysis");
    }
    void keyingAndLookupOpenAndReturn()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        ProgramFolder folder;
        // One subject with an empty answer list is enough for keying, lookup and analysis to open.
        QVERIFY(addSubjects({{.code = QStringLiteral("1"), .answers = QStringList()}}));
        ScriptedPrompts scripted;
        Frm1 main;
        main.show();
        control<QPushButton>(main, "Command9")->click();
        main.findChild<QPushButton *>(button)->click();
        // A QPointer turns null once the window is deleted, which the later QTRY_VERIFY waits for.
        QPointer<QWidget> opened = main.findChild<QWidget *>(window);
        QVERIFY(opened && opened->isVisible() && opened->isWindow());
        QVERIFY(!main.isVisible());
        QVERIFY(!control(main, "Frame8")->isVisible());
        opened->close();
        QVERIFY(main.isVisible());
        // The closed window is deleted after close returns rather than inside it, so the pointer
        // is polled until it clears.
        QTRY_VERIFY(!opened);
        QVERIFY(scripted.shown().isEmpty());
    }

    // The introduction, the question sheet and About open over the main window, which waits.
    void informationWindowsOpenOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("introduction") << QStringLiteral("Command11") << QStringLiteral("Frmravansanji");
        QTest::newRow("question sheet") << QStringLiteral("Command13") << QStringLiteral("FrmQ");
        QTest::newRow("about") << QStringLiteral("Command12") << QStringLiteral("About");
    }
    void informationWindowsOpenOverTheMainWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        ProgramFolder folder;
        ScriptedPrompts scripted;
        Frm1 main;
        main.show();
        control<QPushButton>(main, "Command9")->click();
        main.findChild<QPushButton *>(button)->click();
        QPointer<QWidget> opened = main.findChild<QWidget *>(window);
        QVERIFY(opened && opened->isVisible() && opened->isWindow());
        // Application-modal, so the main window stays visible underneath but waits until this
        // window is closed.
        QCOMPARE(opened->windowModality(), Qt::ApplicationModal);
        QVERIFY(main.isVisible());
        // About closes the panels first; the other two leave them as they are.
        QCOMPARE(control(main, "Frame8")->isVisible(), button != u"Command12");
        opened->close();
        QTRY_VERIFY(!opened);
        QVERIFY(main.isVisible());
        QVERIFY(scripted.shown().isEmpty());
    }

    void calculatorThatCannotStartLeavesTheWindowUsable()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        // The current calculator list is kept so it can be put back at the end.
        const QStringList calculators = Desktop::calculatorPrograms();
        // A path that cannot exist makes the start fail, which must produce exactly one notice.
        Desktop::setCalculatorPrograms({QStringLiteral("/nonexistent/calculator")});
        Frm1 window;
        window.show();
        control<QPushButton>(window, "Command5")->click();
        QCOMPARE(scripted.notices().size(), 1);
        QVERIFY(window.isVisible());
        QVERIFY(window.isEnabled());
        // The window still responds after the failure: the settings panel opens.
        control<QPushButton>(window, "Command9")->click();
        QVERIFY(control(window, "Frame8")->isVisible());

        scripted.clear();
        // "true" is a command found on Unix-like systems that exits at once, so the start
        // succeeds, no notice appears, and the click closes the open panel.
        Desktop::setCalculatorPrograms({QStringLiteral("true")});
        control<QPushButton>(window, "Command5")->click();
        QVERIFY(scripted.notices().isEmpty());
        QVERIFY(!control(window, "Frame8")->isVisible());
        Desktop::setCalculatorPrograms(calculators);
    }

    void pictureOpensTheMakersSites()
    {
        ProgramFolder folder;
        UrlRecorder recorder;
        // https addresses go to recorder.open instead of a browser. The handler is removed right
        // after the click so that later tests open nothing.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        Frm1 window;
        window.show();
        QTest::mouseClick(control(window, "Picture1"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Both addresses, in the order Desktop::makerSites gives them.
        QCOMPARE(recorder.opened, Desktop::makerSites());
        QCOMPARE(recorder.opened.size(), 2);
        for (const QUrl &url : recorder.opened)
            QVERIFY(url.host().endsWith(QStringLiteral(".example")));
    }

    void closingTellsWhyAndDropsAnUnsavedRegistration()
    {
        ProgramFolder folder;
        {
            Frm1 window;
            window.show();
            QSignalSpy exit(&window, &Frm1::closedForExit);
            QSignalSpy quiet(&window, &Frm1::closedQuietly);
            auto *subjects = window.findChild<RecordSet *>(QStringLiteral("Adodc2"));
            // Two unsaved new rows are started in Adodc2, one before and one after the settings
            // panel opens.
            QVERIFY(subjects->addNew() && subjects->setField(QStringLiteral("Code"), QStringLiteral("1")));
            control<QPushButton>(window, "Command9")->click();
            QVERIFY(subjects->addNew() && subjects->setField(QStringLiteral("Code"), QStringLiteral("2")));
            // Command6 is the exit button: it hides the window and emits closedForExit once.
            control<QPushButton>(window, "Command6")->click();
            QVERIFY(!window.isVisible());
            QCOMPARE(exit.count(), 1);
            QCOMPARE(quiet.count(), 0);
            // A count of 0 shows that neither pending registration was kept.
            QCOMPARE(subjects->count(), 0);
        }
        {
            Frm1 window;
            window.show();
            QSignalSpy exit(&window, &Frm1::closedForExit);
            QSignalSpy quiet(&window, &Frm1::closedQuietly);
            control<QPushButton>(window, "Command9")->click();
            // The closing kind must be set before close so that the close is treated as quiet; the
            // Text3 check right after shows the value it records.
            window.setClosing(Frm1::Closing::ForThemeChange);
            QCOMPARE(control<QLineEdit>(window, "Text3")->text(), QStringLiteral("1"));
            auto *subjects = window.findChild<RecordSet *>(QStringLiteral("Adodc2"));
            QVERIFY(subjects->addNew() && subjects->setField(QStringLiteral("Code"), QStringLiteral("3")));
            window.close();
            // Even a quiet close drops the pending new row.
            QVERIFY(!subjects->isOnNewRow());
            QCOMPARE(quiet.count(), 1);
            QCOMPARE(exit.count(), 0);
            // A quiet close leaves the panels alone.
            QVERIFY(!control(window, "Frame8")->isHidden());
        }
        // After both windows are gone the ide table is still empty, so neither close wrote a
        // subject.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ide\"")).toInt(), 0);
    }
};

// Returns a new suite with no parent, so whoever calls it owns the object and must delete it.
QObject *makeTestFrm1()
{
    return new TestFrm1;
}

#include "tst_frm1.moc"
