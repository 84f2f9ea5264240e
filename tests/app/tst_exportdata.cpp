/*
 * Runs the program as a separate process with --export or --print-analysis against a prepared
 * program folder, then checks the files it leaves behind. Each test builds a fresh ProgramFolder
 * and fills it through prepare. It then calls runProgram with the arguments and, optionally, a
 * working directory, and reads the returned status and error text. Success means status 0 and no
 * line with the program's error prefix. Failure means a positive status and an error line that
 * carries the prefix and the offending name. The checks read back the written files, the raw
 * database bytes and the text of the PDF pages.
 */
#include "runprogram.h"
#include "support/files.h"
#include "support/subjects.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>

// --export from the command line: the format from the extension, a group
// that narrows the file, relative names from where the command was given,
// and failures that name their cause and write nothing.
class TestExportData : public QObject
{
    Q_OBJECT

    static void prepare(ProgramFolder &folder)
    {
        QVERIFY(copyProgramInto(folder));
        // Three subjects: 5101 and 5103 in group A, 5102 in group B, and only 5101 and 5102 carry
        // a score. The group-filter and analysis tests rely on this mix.
        QVERIFY(addSubjects({{.code = QStringLiteral("5101"), .firstName = QStringLiteral("مریم"), .group = QStringLiteral("A"),
                              .date = QStringLiteral("1405/09/19"), .score = QStringLiteral("57")},
                             {.code = QStringLiteral("5102"), .firstName = QStringLiteral("علی"), .group = QStringLiteral("B"),
                              .score = QStringLiteral("63")},
                             {.code = QStringLiteral("5103"), .firstName = QStringLiteral("زهرا"), .group = QStringLiteral("A")}}));
    }

private slots:
    // A half-written file a killed run left (no writer holds it) goes at the
    // next start, from the backup folder and from every folder the program
    // has exported to, however long since; other files stay.
    void leftoversGoAtTheNextStart()
    {
        ProgramFolder folder;
        prepare(folder);
        QTemporaryDir exports;
        // A first real export to the temporary folder makes that folder one the program has
        // exported to, so the next start has a reason to sweep it.
        QCOMPARE(runProgram(folder, {QStringLiteral("--export"), QDir(exports.path()).filePath(QStringLiteral("a.csv"))}).status, 0);
        // Two hidden names that begin with the program's own dot-prefix and end in .partial: one
        // beside the earlier export and one in the backup folder inside the program folder.
        const QStringList leftovers = {QDir(exports.path()).filePath(QStringLiteral(".quorvel-Ab12Cd.partial")),
                                       folder.filePath(QStringLiteral("Back/.quorvel-Zy98Xw.partial"))};
        for (const QString &leftover : leftovers)
            QVERIFY(writeFile(leftover, QByteArray(4096, 'x')));
        // A .partial file without the leading prefix belongs to someone else, and the sweep must
        // leave it alone.
        const QString kept = QDir(exports.path()).filePath(QStringLiteral("notes.partial"));
        QVERIFY(writeFile(kept, QByteArray("mine")));
        // --version touches no data here; the call only makes the program start, so its startup
        // sweep runs once.
        QCOMPARE(runProgram(folder, {QStringLiteral("--version")}).status, 0);
        for (const QString &leftover : leftovers)
            QVERIFY2(!QFileInfo::exists(leftover), qPrintable(leftover));
        // The earlier export's finished output must survive too, so only the prefixed leftovers
        // are removed.
        QVERIFY(QFileInfo::exists(kept) && QFileInfo::exists(QDir(exports.path()).filePath(QStringLiteral("a.csv"))));
    }

    // Each row pairs a target name with the leading bytes its format must start with: the SPSS
    // system-file signature, the zip signature of an xlsx package, and for CSV a UTF-8 byte-order
    // mark followed by the header. The CSV row uses an upper-case extension, so the choice of
    // format must ignore case.
    void writesTheFormatOfTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("SPSS") << "out.sav" << QByteArray("$FL2");
        QTest::newRow("Excel") << "out.xlsx" << QByteArray("PK");
        QTest::newRow("CSV") << "out.CSV" << QByteArray("\xEF\xBB\xBF" "Code,FName");
    }
    void writesTheFormatOfTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, starts);
        ProgramFolder folder;
        prepare(folder);
        const Run run = runProgram(folder, {QStringLiteral("--export"), folder.filePath(name)});
        QCOMPARE(run.status, 0);
        // The process may print unrelated platform warnings; only text with the program's own
        // prefix counts as a failure.
        QVERIFY2(run.errors.isEmpty() || !run.errors.contains(QLatin1String("quorvel:")), qPrintable(run.errors));
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the opening bytes are compared, which is enough to tell the three formats apart.
        QVERIFY(file.readAll().startsWith(starts));
    }

    void groupNarrowsAndRelativeNamesFollowTheCommand()
    {
        ProgramFolder folder;
        prepare(folder);
        QTemporaryDir elsewhere;
        // The target is a bare relative name and the process starts in another directory, so the
        // file must land there and not in the program folder.
        const Run run = runProgram(folder, {QStringLiteral("--export"), QStringLiteral("group-a.csv"), QStringLiteral("--group"),
                                            QStringLiteral("A")},
                                   elsewhere.path());
        QCOMPARE(run.status, 0);
        const QString written = readTextFile(elsewhere.filePath(QStringLiteral("group-a.csv")));
        // Every CSV record begins after a CRLF. Matching CRLF plus the code and the first name
        // proves that 5101 starts a row, rather than showing up inside another field.
        QVERIFY(written.contains(QStringLiteral("\r\n5101,مریم,")));
        QVERIFY(written.contains(QStringLiteral("\r\n5103,زهرا,")));
        // 5102 is the only group B subject, so its absence shows the group narrowed the rows.
        QVERIFY(!written.contains(QStringLiteral("5102")));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("group-a.csv"))));

        // A group no subject belongs to is not an error: the export still succeeds and writes a
        // file.
        const Run none = runProgram(folder, {QStringLiteral("--export"), folder.filePath(QStringLiteral("z.csv")),
                                             QStringLiteral("--group"), QStringLiteral("Z")});
        QCOMPARE(none.status, 0);
        // Exactly one CRLF means the file holds the header line alone, with zero data rows.
        QCOMPARE(readTextFile(folder.filePath(QStringLiteral("z.csv"))).count(QStringLiteral("\r\n")), 1);
    }

    // Reading only, it runs beside an open program holding the database.
    void leavesTheDatabaseAsItWas()
    {
        ProgramFolder folder;
        prepare(folder);
        // A byte-for-byte copy of the whole database file, so any change to its contents during
        // the export fails the comparison.
        const QByteArray before = readFile(folder.databasePath());
        QCOMPARE(runProgram(folder, {QStringLiteral("--export"), folder.filePath(QStringLiteral("x.sav"))}).status, 0);
        QCOMPARE(readFile(folder.databasePath()), before);
    }

    // The analysis as a PDF report: the clinic, the group, the numbers, pages numbered.
    void printsTheAnalysis()
    {
        ProgramFolder folder;
        prepare(folder);
        // The clinic name stored in the Theme table is what the report must print.
        QVERIFY(folder.exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'Clinic7'")));
        // A fourth group A subject with score 49. Group A then has two scores, 57 and 49, while
        // 5103 has none, so the mean is (57 + 49) / 2 = 53.
        QVERIFY(addSubjects({{.code = QStringLiteral("5104"), .group = QStringLiteral("A"), .score = QStringLiteral("49")}}));
        const QString pdf = folder.filePath(QStringLiteral("analysis.pdf"));
        const Run run = runProgram(folder, {QStringLiteral("--print-analysis"), pdf, QStringLiteral("--group"), QStringLiteral("A")});
        QCOMPARE(run.status, 0);
        QPdfDocument document;
        QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
        // At least two pages, so that a page number two exists to be found.
        QVERIFY(document.pageCount() >= 2);
        QString text;
        // All pages are joined into one text with a newline after each, so a search covers every
        // page.
        for (int page = 0; page < document.pageCount(); ++page)
            text += document.getAllText(page).text() + u'\n';
        // Group A: scores 57 and 49, mean 53, in Persian digits with two decimals.
        for (const QString &expected : {QStringLiteral("Clinic7"), QStringLiteral("۵۳٫۰۰")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // The Persian digit two; a PDF reader may give back the Arabic-Indic one that shares its glyph.
        QVERIFY2(text.contains(QStringLiteral("۲")) || text.contains(QStringLiteral("٢")), "no page number");

        // The folder "no" does not exist, so the write must fail with a positive status and a
        // prefixed error.
        const Run missing = runProgram(folder, {QStringLiteral("--print-analysis"), folder.filePath(QStringLiteral("no/x.pdf"))});
        QVERIFY(missing.status > 0 && missing.errors.contains(QStringLiteral("quorvel:")));
    }

    // Columns: whether to delete the database first, the target relative to the program folder,
    // and the name the error must contain. The missing-folder row expects the folder to be named
    // rather than the file, and the last row places a directory where the target file would go.
    void failuresAreClear_data()
    {
        QTest::addColumn<bool>("removeDatabase");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown extension") << false << QStringLiteral("out.pdf") << QStringLiteral("out.pdf");
        QTest::newRow("no extension") << false << QStringLiteral("results") << QStringLiteral("results");
        QTest::newRow("missing database") << true << QStringLiteral("out.sav") << QStringLiteral("DBQORV.mdb");
        QTest::newRow("missing folder") << false << QStringLiteral("no-such-folder/out.xlsx") << QStringLiteral("no-such-folder");
        QTest::newRow("a folder as target") << false << QStringLiteral("DBQORV.csv") << QStringLiteral("DBQORV.csv");
    }
    void failuresAreClear()
    {
        QFETCH(bool, removeDatabase);
        QFETCH(QString, target);
        QFETCH(QString, named);
        ProgramFolder folder;
        prepare(folder);
        if (removeDatabase) {
            // The test process's own connection is closed first, so the file can be removed;
            // Windows refuses to delete a file that is still open.
            Store::closeDatabase();
            QVERIFY(QFile::remove(folder.databasePath()));
        }
        // A directory with a valid CSV extension stands at the target path, so the export must
        // refuse instead of writing over it or inside it.
        if (target == u"DBQORV.csv")
            QVERIFY(QDir(folder.path()).mkdir(target));
        // The target is made absolute so the result does not depend on the test runner's working
        // directory.
        const QString targetPath = QDir(folder.path()).absoluteFilePath(target);
        const Run run = runProgram(folder, {QStringLiteral("--export"), targetPath});
        QVERIFY(run.status > 0);
        QVERIFY2(run.errors.contains(QLatin1String("quorvel:")) && run.errors.contains(named), qPrintable(run.errors));
        // isFile is false both when nothing exists and when the directory from the last row stands
        // there, so one check covers every row.
        QVERIFY(!QFileInfo(targetPath).isFile());
        // No temporary file with the program's prefix may remain beside the target. QDir::Hidden
        // is needed because these names start with a dot. In the missing-folder row the directory
        // does not exist, so the list is empty.
        const QStringList left = QDir(QFileInfo(targetPath).absolutePath()).entryList({QStringLiteral(".quorvel-*")},
                                                                                     QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList());
    }
};

// Returns a new suite with no parent, so whoever calls it owns the object and must delete it.
QObject *makeTestExportData()
{
    return new TestExportData;
}

#include "tst_exportdata.moc"
