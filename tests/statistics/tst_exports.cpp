// The exports read back by the programs people open them with: the SPSS file
// by PSPP, the workbook by openpyxl and the CSV file by Python's csv module.
#include "analysis/analysistext.h"
#include "analysis/codebook.h"
#include "analysis/exports.h"
#include "causes/causes.h"
#include "store/database.h"
#include "support/programfolder.h"
#include "support/subjects.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Analysis;

namespace {

// A fixture of subjects: Persian names, texts that hold the CSV separator,
// quotes, a line break, a bare carriage return and a leading formula sign, an
// empty answer, a score that is not a number and a date that is not a solar date.
struct Fixture
{
    // Members are built before the constructor body runs, so the store exists before the subjects
    // are added to it.
    ProgramFolder folder;
    QList<SubjectRecord> subjects;
    QStringList items;
    Results results;

    Fixture()
    {
        // Eight subjects, 101 to 108: 104 carries formula signs and a non-numeric age, 105 an
        // empty age and score and an uncoded marital state, 106 a leading @ and tab, and 108 bare
        // carriage returns.
        const struct {
            const char *code, *first, *last, *age, *sex, *marital, *group, *date, *score;
            int seed;
        } rows[] = {
            {"101", "مریم", "رضایی نژاد", "34", "زن", "متأهل", "A", "1405/09/19", "52", 1},
            {"102", "علی", "محمدی, \"کوچک\"", "41", "مرد", "مجرد", "A", "1399/12/30", "61", 2},
            {"103", "زهرا", "احمدی\nدوم", "29", "زن", "متأهل", "B", "1405/01/01", "38", 3},
            {"104", "=SUM(A1)", "+98", "x", "", "", "B", "not a date", "45", 4},
            {"105", "حسین", "-کاظمی", "", "مرد", "مطلقه", "C", "1380/07/08", "", 5},
            {"106", "@فاطمه", "\tنوری", "47", "زن", "متأهل", "C", "1402/03/15", "70", 6},
            {"107", "رضا", "کریمی", "38", "مرد", "مجرد", "C", "1403/12/30", "58", 7},
            {"108", "carriage\rreturn", "\rCR", "33", "زن", "مجرد", "A", "1404/02/10", "49", 8},
        };
        QList<StoredSubject> stored;
        for (const auto &row : rows) {
            QStringList answers;
            for (int item = 1; item <= kItems; ++item) {
                // Answers that vary from item to item and subject to subject; 107 leaves item 5 empty.
                const int value = 1 + (row.seed * 7 + item * (row.seed % 3 + 1)) % 4;
                // Only seed 7, subject 107, leaves item 5 empty, which every export then writes as
                // the -1 code.
                answers << ((item == 5 && row.seed == 7) ? QString() : QString::number(value));
            }
            stored << StoredSubject{.code = QString::fromUtf8(row.code), .firstName = QString::fromUtf8(row.first),
                                .lastName = QString::fromUtf8(row.last), .age = QString::fromUtf8(row.age),
                                .education = QStringLiteral("کارشناسی"), .sex = QString::fromUtf8(row.sex),
                                .marital = QString::fromUtf8(row.marital), .group = QString::fromUtf8(row.group),
                                .date = QString::fromUtf8(row.date), .time = QStringLiteral("10:42:05"),
                                .score = *row.score ? QString::fromUtf8(row.score) : QString(), .answers = answers};
        }
        // The fixture must be whole: QVERIFY_FOR ends the entire run with qFatal rather than leave
        // a half-built fixture behind.
        QVERIFY_FOR(addSubjects(stored));
        // The subjects are read back from the store, so the exports get them exactly as reading
        // returns them.
        QVERIFY_FOR(readSubjects(QString(), &subjects).status == ReadStatus::Read);
        items = readItemTexts();
        // The program's own statistics are computed once here and compared against what PSPP,
        // openpyxl and the sheets report.
        results = analyse(subjects);
    }
    static void QVERIFY_FOR(bool ok)
    {
        if (!ok)
            qFatal("the fixture could not be made");
    }
    // Every subject, under the AllGroups name.
    ExportInput input() const { return ExportInput::ofSubjects(subjects, items, AnalysisText::AllGroups); }
};

// Runs a program to its end and gives what it printed; fails the test on a non-zero status.
QString run(const QString &program, const QStringList &arguments, const QString &folder, QString *errors = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Two minutes per program. A timeout, a crash or a non-zero exit prints both outputs as a
    // warning and returns the text FAILED, which every caller compares against.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << process.readAllStandardOutput() << process.readAllStandardError();
        return QStringLiteral("FAILED");
    }
    // The error output is handed back only after a successful run; R's warnings, for example,
    // arrive this way.
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString python()
{
    // Debian's own interpreter, which has openpyxl.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// PSPP run on syntax in folder: what it printed as CSV, or "FAILED"; its
// error output in errors when asked.
QString pspp(const QString &folder, const QByteArray &syntax, QString *errors = nullptr)
{
    QFile file(QDir(folder).filePath(QStringLiteral("check.sps")));
    // A short write counts as a failure, just like a file that will not open.
    if (!file.open(QIODevice::WriteOnly) || file.write(syntax) != syntax.size())
        return QStringLiteral("FAILED");
    file.close();
    // PSPP writes its tables as CSV to out.csv in the same folder, and that file is read whole and
    // returned.
    if (run(QStringLiteral("pspp"), {QStringLiteral("-o"), QStringLiteral("out.csv"), QStringLiteral("check.sps")}, folder,
            errors)
        == u"FAILED")
        return QStringLiteral("FAILED");
    QFile csv(QDir(folder).filePath(QStringLiteral("out.csv")));
    return csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(csv.readAll()) : QStringLiteral("FAILED");
}

// The number printed in PSPP's table line that starts with label, in column index.
double psppNumber(const QString &output, const QString &label, int index)
{
    // Cells are split on plain commas, and the first line whose first cell matches the label and
    // that has a cell at index gives the number. Lines that start with the label but are too short
    // are passed by.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char(','));
        if (!cells.isEmpty() && cells.first().trimmed() == label && index < cells.size())
            return cells.at(index).trimmed().toDouble();
    }
    // Returns NaN when no line matches. NaN equals no expected count and fails the half-unit
    // comparison, so the check fails.
    return std::nan("");
}

}  // namespace

class TestExports : public QObject
{
    Q_OBJECT

private slots:
    // The syntax loads the file, then shows its dictionary and document, lists the eight cases,
    // and runs descriptives of the score, reliability with item totals, and a one-way analysis by
    // group. Each result is checked below.
    void savReadByPspp()
    {
        Fixture fixture;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.sav"));
        const ExportResult result = exportSubjects(path, ExportFormat::Sav, fixture.input());
        QVERIFY2(result.written, qPrintable(result.error));
        QString warnings;
        const QString printed = pspp(out.path(),
                                     "SET DECIMAL=DOT.\n"
                     "GET FILE='results.sav'.\n"
                     "DISPLAY DICTIONARY.\n"
                     "DISPLAY DOCUMENTS.\n"
                     "LIST VARIABLES=Code FName LName Age Gender GenderText Marital MaritalText Date RegDate Score Q5"
                     " /CASES=FROM 1 TO 8.\n"
                     "DESCRIPTIVES VARIABLES=Score /STATISTICS=MEAN STDDEV MIN MAX.\n"
                     "RELIABILITY /VARIABLES=Q1 TO Q20 /SUMMARY=TOTAL.\n"
                     "ONEWAY Score BY Group /STATISTICS=DESCRIPTIVES.\n",
                                     &warnings);
        QVERIFY(printed != u"FAILED");
        // Read without a single warning.
        QVERIFY2(!printed.contains(QStringLiteral("warning"), Qt::CaseInsensitive) && warnings.isEmpty(),
                 qPrintable(warnings + printed));

        // The dictionary: item texts as variable labels, the answers' value
        // labels, a real date variable, the codes and their missing values.
        QVERIFY2(printed.contains(QStringLiteral("Q3,18,") + fixture.items[2] + QStringLiteral(",Ordinal,")), qPrintable(printed));
        // RegDate is a numeric DATE11 variable, so the solar date 1405/09/19 is listed as
        // 10-DEC-2026 rather than as text.
        QVERIFY(printed.contains(QStringLiteral("RegDate,14,تاریخ ثبت (میلادی),Scale,Input,8,Right,DATE11,DATE11")));
        QVERIFY(printed.contains(QStringLiteral("LName,3,نام خانوادگی,Nominal,Input,40,Left,A255,A255")));
        QVERIFY(printed.contains(fixture.items[0] + QStringLiteral(",-1[a],بی‌پاسخ\n,1,کاملا مخالف\n,2,مخالف\n,3,موافقم\n,4,کاملا موافقم")));
        QVERIFY(printed.contains(QStringLiteral("گروه,-4[a],بی‌کد؛ متن در ستون بعد\n,-3[a],ثبت نشده\n,1,A\n,2,B\n,3,C")));
        // Group declares -4 and -3 as missing values and Score declares -2; the codes come last on
        // each dictionary line.
        QVERIFY(printed.contains(QStringLiteral("Group,10,گروه,Nominal,Input,8,Right,F2.0,F2.0,-4; -3\n")));
        QVERIFY(printed.contains(QStringLiteral("Score,15,نمره,Scale,Input,8,Right,F3.0,F3.0,-2\n")));
        QVERIFY(printed.contains(QStringLiteral(",Ordinal,Input,8,Right,F2.0,F2.0,-1\n")));
        // The document record names the choice and the answer scale.
        QVERIFY(printed.contains(AnalysisText::DocumentGroup.arg(AnalysisText::AllGroups)));
        QVERIFY(printed.contains(QStringLiteral("1 کاملا مخالف، 2 مخالف، 3 موافقم")));
        // The cases as stored; the solar date as a Gregorian one; system-missing where nothing is a number.
        for (const QString &line :
             {QStringLiteral("101,مریم,رضایی نژاد,34,2,,2,,1405/09/19,10-DEC-2026,52,2"),
              QStringLiteral("102,علی,\"محمدی, \"\"کوچک\"\"\",41,1,,1,,1399/12/30,20-MAR-2021,61,2"),
              QStringLiteral("103,زهرا,\"احمدی\nدوم\",29,2,,2,,1405/01/01,21-MAR-2026,38,3"),
              QStringLiteral("104,=SUM(A1),+98,.,-3,,-3,,not a date,.,45,3"),
              QStringLiteral("105,حسین,-کاظمی,-3,1,,-4,مطلقه,1380/07/08,30-SEP-2001,-2,3"),
              QStringLiteral("107,رضا,کریمی,38,1,,1,,1403/12/30,20-MAR-2025,58,-1")})
            QVERIFY2(printed.contains(line), qPrintable(line + QStringLiteral("\n") + printed));

        // PSPP's numbers equal the program's to the precision PSPP shows.
        const auto same = [](double ours, double theirs, double unit) { return std::abs(ours - theirs) <= unit / 2 + 1e-9; };
        // same accepts half a unit of the precision PSPP shows: with a unit of 0.01, values
        // differing by up to 0.005 agree.
        const Results &r = fixture.results;
        // The search starts at the descriptives table, so the "نمره" line found is that table's
        // line and not the dictionary's. Column 1 is N, 2 the mean and 3 the standard deviation.
        const QString descriptives = printed.mid(printed.indexOf(QStringLiteral("Table: Descriptive Statistics")));
        QCOMPARE(psppNumber(descriptives, QStringLiteral("نمره"), 1), double(r.scored));
        QVERIFY(same(r.all.mean, psppNumber(descriptives, QStringLiteral("نمره"), 2), 0.01));
        QVERIFY(same(r.all.sd, psppNumber(descriptives, QStringLiteral("نمره"), 3), 0.01));
        QVERIFY(r.reliability.shown);
        // The Valid line gives the number of cases the reliability analysis used.
        QCOMPARE(psppNumber(printed, QStringLiteral("Valid"), 1), double(r.reliability.n));
        const int alphaLine = int(printed.indexOf(QStringLiteral("Cronbach's Alpha,N of Items\n")));
        QVERIFY(alphaLine > 0);
        // The header "Cronbach's Alpha,N of Items" plus its line end is 28 characters, so the
        // value row starts right after it, and its first cell is alpha.
        const double alpha = printed.mid(alphaLine + 28).section(QLatin1Char(','), 0, 0).toDouble();
        QVERIFY2(same(r.reliability.alpha, alpha, 0.01), qPrintable(QStringLiteral("%1 %2").arg(r.reliability.alpha).arg(alpha)));
        for (int item = 0; item < kItems; ++item) {
            const ItemStatistics &stats = r.reliability.items[item];
            QVERIFY(stats.hasItemTotal && stats.hasAlphaIfDeleted);
            // On each item's line, column 3 is the corrected item-total correlation and column 4
            // alpha if the item is deleted. A value-label line that starts with the same item text
            // is passed by if it is too short for those columns.
            QVERIFY2(same(stats.itemTotal, psppNumber(printed, fixture.items[item], 3), 0.01), qPrintable(fixture.items[item]));
            QVERIFY(same(stats.alphaIfDeleted, psppNumber(printed, fixture.items[item], 4), 0.01));
        }
        QVERIFY(r.anova.shown);
        const int anova = int(printed.indexOf(QStringLiteral("Between Groups,")));
        QVERIFY(anova > 0);
        // The cut starts at "Between Groups", so the cells run label, sum of squares, df, mean
        // square, F and significance: df at 2, F at 4 and p at 5.
        const QStringList between = printed.mid(anova).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
        QCOMPARE(between.value(2).toInt(), r.anova.dfBetween);
        QVERIFY(same(r.anova.f, between.value(4).toDouble(), 0.01));
        QVERIFY(same(r.anova.p, between.value(5).toDouble(), 0.001));
        QVERIFY(printed.contains(QStringLiteral(",Within Groups,")));
        // This cut starts at the comma before "Within Groups", so cell 0 is empty and the df moves
        // to cell 3.
        const QStringList within = printed.mid(printed.indexOf(QStringLiteral(",Within Groups,"))).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
        QCOMPARE(within.value(3).toInt(), r.anova.dfWithin);
    }

    // openpyxl reads the workbook: text as text, numbers and codes as
    // numbers, the date as a date, right to left, the header kept in view;
    // the statistics sheet carries the window's tables, the codebook sheet
    // the codes.
    void xlsxReadByOpenpyxl()
    {
        Fixture fixture;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.xlsx"));
        const ExportResult result = exportSubjects(path, ExportFormat::Xlsx, fixture.input());
        QVERIFY2(result.written, qPrintable(result.error));
        // Sheet 0 gives each cell as its Python type name and its text, so checks can read str,
        // int or datetime. The other two sheets give raw values, and default=str turns values JSON
        // cannot hold, such as dates, into text.
        const QString script = QStringLiteral(
            "import json, sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1])\n"
            "s = wb.worksheets[0]\n"
            "rows = [[(type(c.value).__name__, str(c.value) if c.value is not None else None) for c in r] for r in s.iter_rows()]\n"
            "sheet = lambda i: [[c.value for c in r] for r in wb.worksheets[i].iter_rows()]\n"
            "print(json.dumps({'names': wb.sheetnames, 'rtl': bool(s.sheet_view.rightToLeft), 'freeze': s.freeze_panes,"
            " 'rows': rows, 'stats': sheet(1), 'codebook': sheet(2)}, ensure_ascii=False, default=str))\n");
        const QString printed = run(python(), {QStringLiteral("-c"), script, path}, out.path());
        QVERIFY(printed != u"FAILED");
        const QJsonObject book = QJsonDocument::fromJson(printed.toUtf8()).object();
        QCOMPARE(book.value(QStringLiteral("names")).toArray().toVariantList(),
                 QVariantList({AnalysisText::SubjectsSheet, AnalysisText::StatisticsSheet, AnalysisText::CodebookSheet}));
        QVERIFY(book.value(QStringLiteral("rtl")).toBool());
        // A2 keeps the first row, the header, in view while scrolling.
        QCOMPARE(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
        const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
        // One header row and one row per subject.
        QCOMPARE(rows.size(), 1 + fixture.subjects.size());
        const auto cell = [&](int row, int column) { return rows.at(row).toArray().at(column).toArray(); };
        // Columns follow the order of Codebook::variables, the same order csvReadByPython checks
        // the CSV header against. The lookup gives -1 for an unknown name.
        const auto column = [](const char *name) {
            const QList<Codebook::Variable> &all = Codebook::variables();
            for (qsizetype i = 0; i < all.size(); ++i)
                if (all[i].name == QLatin1String(name))
                    return int(i);
            return -1;
        };
        QCOMPARE(cell(0, 0).at(1).toString(), QStringLiteral("Code"));
        QCOMPARE(cell(0, column("Q1")).at(1).toString(), QStringLiteral("Q1"));
        // 101: code as text, name in Persian, age, codes and score as numbers, the date a real date.
        QCOMPARE(cell(1, 0).at(0).toString(), QStringLiteral("str"));
        QCOMPARE(cell(1, column("LName")).at(1).toString(), QStringLiteral("رضایی نژاد"));
        QCOMPARE(cell(1, column("Age")).at(0).toString(), QStringLiteral("int"));
        QCOMPARE(cell(1, column("Age")).at(1).toString(), QStringLiteral("34"));
        QCOMPARE(cell(1, column("Gender")).at(1).toString(), QStringLiteral("2"));
        QCOMPARE(cell(1, column("Group")).at(1).toString(), QStringLiteral("1"));
        QCOMPARE(cell(1, column("RegDate")).at(0).toString(), QStringLiteral("datetime"));
        // 101's solar date 1405/09/19 arrives as the Gregorian 2026-12-10 at midnight.
        QCOMPARE(cell(1, column("RegDate")).at(1).toString(), QStringLiteral("2026-12-10 00:00:00"));
        QCOMPARE(cell(1, column("Score")).at(1).toString(), QStringLiteral("52"));
        // 102's comma and quotes, 104's formula sign, kept as text as stored.
        QCOMPARE(cell(2, column("LName")).at(1).toString(), QStringLiteral("محمدی, \"کوچک\""));
        QCOMPARE(cell(4, 1).at(0).toString(), QStringLiteral("str"));
        QCOMPARE(cell(4, 1).at(1).toString(), QStringLiteral("=SUM(A1)"));
        // The missing codes: 104's sex not given, 105's age not given and
        // score not yet given, 107's fifth item not answered; 105's marital
        // status has no code and stands as text beside it; nothing where a
        // stored age is not a number (104).
        QCOMPARE(cell(4, column("Gender")).at(1).toString(), QStringLiteral("-3"));
        QCOMPARE(cell(5, column("Age")).at(1).toString(), QStringLiteral("-3"));
        QCOMPARE(cell(5, column("Score")).at(1).toString(), QStringLiteral("-2"));
        QCOMPARE(cell(7, column("Q5")).at(1).toString(), QStringLiteral("-1"));
        QCOMPARE(cell(5, column("Marital")).at(1).toString(), QStringLiteral("-4"));
        QCOMPARE(cell(5, column("MaritalText")).at(1).toString(), QStringLiteral("مطلقه"));
        // There is no text beside a marital state that has a code, and no value at all for 104's
        // age "x", unlike the -3 written for 105's empty age.
        QVERIFY(cell(1, column("MaritalText")).at(1).isNull() && cell(4, column("Age")).at(1).isNull());

        // The statistics sheet: the group table, the F test, alpha and the items, as numbers.
        const QJsonArray stats = book.value(QStringLiteral("stats")).toArray();
        const Results &r = fixture.results;
        // Finds the first row whose first cell is the given text, or returns an empty array, whose
        // cells then read as zero and fail the checks.
        const auto statsRow = [&](const QString &first) {
            for (const QJsonValue &row : stats)
                if (row.toArray().at(0).toString() == first)
                    return row.toArray();
            return QJsonArray();
        };
        const QJsonArray all = statsRow(AnalysisText::AllGroups);
        QCOMPARE(all.at(1).toDouble(), double(r.scored));
        QVERIFY(std::abs(all.at(2).toDouble() - r.all.mean) < 1e-9);
        QVERIFY(std::abs(all.at(3).toDouble() - r.all.sd) < 1e-9);
        // C holds 105, 106 and 107; 105 has no score, so two are counted.
        QCOMPARE(statsRow(QStringLiteral("C")).at(1).toDouble(), 2.0);  // 105 has no score
        QVERIFY(r.anova.shown && r.reliability.shown);
        qsizetype at = 0;
        // at only moves forward, so the F table, the alpha table and the item table must come in
        // that order, each with its values on the line after its header.
        while (at < stats.size() && stats.at(at).toArray().at(0).toString() != AnalysisText::AnovaF)
            ++at;
        QVERIFY(at + 1 < stats.size());
        // The F line's cells are F, the two degrees of freedom and p.
        const QJsonArray anova = stats.at(at + 1).toArray();
        QVERIFY(std::abs(anova.at(0).toDouble() - r.anova.f) < 1e-9);
        QCOMPARE(anova.at(1).toInt(), r.anova.dfBetween);
        QCOMPARE(anova.at(2).toInt(), r.anova.dfWithin);
        QVERIFY(std::abs(anova.at(3).toDouble() - r.anova.p) < 1e-9);
        while (at < stats.size() && stats.at(at).toArray().at(0).toString() != AnalysisText::AlphaValue)
            ++at;
        QVERIFY(at + 1 < stats.size());
        QVERIFY(std::abs(stats.at(at + 1).toArray().at(0).toDouble() - r.reliability.alpha) < 1e-9);
        QCOMPARE(stats.at(at + 1).toArray().at(1).toDouble(), double(r.reliability.n));
        while (at < stats.size() && stats.at(at).toArray().at(0).toString() != AnalysisText::ItemColumn)
            ++at;
        // Requires room for all twenty item rows after the item header.
        QVERIFY(at + kItems < stats.size());
        for (int item = 0; item < kItems; ++item) {
            // Each item row holds the item number, its text, then the item-total correlation at
            // column 4 and alpha if deleted at column 5.
            const QJsonArray row = stats.at(at + 1 + item).toArray();
            QCOMPARE(row.at(0).toInt(), item + 1);
            QCOMPARE(row.at(1).toString(), fixture.items[item]);
            QVERIFY(std::abs(row.at(4).toDouble() - r.reliability.items[item].itemTotal) < 1e-9);
            QVERIFY(std::abs(row.at(5).toDouble() - r.reliability.items[item].alphaIfDeleted) < 1e-9);
        }

        // The codebook sheet: a line per variable and one per code.
        const QJsonArray codebook = book.value(QStringLiteral("codebook")).toArray();
        QVariantList groupA;
        // The last Group line whose value label is A is kept; its value, in column 5, must be 1.
        for (const QJsonValue &row : codebook)
            if (row.toArray().at(0).toString() == u"Group" && row.toArray().at(6).toString() == u"A")
                groupA = row.toArray().toVariantList();
        QCOMPARE(groupA.value(5).toInt(), 1);
        bool notAnswered = false;
        // Looks for a Q5 line with value -1, the fifth item's text as its label and the missing
        // mark.
        for (const QJsonValue &row : codebook)
            notAnswered = notAnswered
                          || (row.toArray().at(0).toString() == u"Q5" && row.toArray().at(5).toInt() == -1
                              && row.toArray().at(1).toString() == fixture.items[4]
                              && row.toArray().at(7).toString() == AnalysisText::MissingYes);
        QVERIFY(notAnswered);
    }

    // Python's csv module reads one field per value, Persian intact behind the
    // byte order mark, and no cell a spreadsheet would run as a formula; the
    // codebook beside it has the same codes as the other formats.
    void csvReadByPython()
    {
        Fixture fixture;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.csv"));
        const ExportResult result = exportSubjects(path, ExportFormat::Csv, fixture.input());
        QVERIFY2(result.written, qPrintable(result.error));
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The file must start with the UTF-8 byte order mark.
        QVERIFY(raw.read(3) == QByteArray("\xEF\xBB\xBF"));
        const QString script = QStringLiteral(
            "import csv, json, sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
            "    print(json.dumps(list(csv.reader(f, strict=True)), ensure_ascii=False))\n");
        // utf-8-sig drops the byte order mark, and strict=True makes the csv module raise on
        // broken quoting. The script then exits non-zero, run returns FAILED, and that text parses
        // to an empty array, which fails the size check.
        const auto read = [&](const QString &file) {
            return QJsonDocument::fromJson(run(python(), {QStringLiteral("-c"), script, file}, out.path()).toUtf8()).array();
        };
        const QJsonArray rows = read(path);
        // One header row and one row per subject, so no line break or carriage return inside a
        // field started a new record.
        QCOMPARE(rows.size(), 1 + fixture.subjects.size());
        QStringList header;
        for (const QJsonValue &name : rows.at(0).toArray())
            header << name.toString();
        QStringList expected;
        for (const Codebook::Variable &variable : Codebook::variables())
            expected << variable.name;
        QCOMPARE(header, expected);
        // Every record has as many fields as the header, so no comma or quote inside a value split
        // a field.
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toArray().size(), expected.size());
        // Looks a field up by its header name in the given row, using the codebook order checked
        // above.
        const auto field = [&](int row, const char *name) {
            return rows.at(row).toArray().at(expected.indexOf(QLatin1String(name))).toString();
        };
        QCOMPARE(field(1, "LName"), QStringLiteral("رضایی نژاد"));
        QCOMPARE(field(1, "RegDate"), QStringLiteral("2026-12-10"));
        QCOMPARE(field(2, "LName"), QStringLiteral("محمدی, \"کوچک\""));
        QCOMPARE(field(3, "LName"), QStringLiteral("احمدی\nدوم"));
        // A carriage return alone breaks a record for every reader unless its field is quoted.
        QCOMPARE(field(8, "FName"), QStringLiteral("carriage\rreturn"));
        // Every start a spreadsheet runs or strips is neutralised: = + - @ tab and carriage return.
        QCOMPARE(field(4, "FName"), QStringLiteral("'=SUM(A1)"));
        // A leading + or - gets the apostrophe too, so a name such as "-کاظمی" is not read as a
        // formula.
        QCOMPARE(field(4, "LName"), QStringLiteral("'+98"));
        QCOMPARE(field(5, "LName"), QStringLiteral("'-کاظمی"));
        QCOMPARE(field(6, "FName"), QStringLiteral("'@فاطمه"));
        QCOMPARE(field(6, "LName"), QStringLiteral("'\tنوری"));
        QCOMPARE(field(8, "LName"), QStringLiteral("'\rCR"));
        QCOMPARE(field(1, "Age"), QStringLiteral("34"));
        // 104's age "x" gives an empty field, while 105's empty age gives the -3 code.
        QCOMPARE(field(4, "Age"), QString());
        QCOMPARE(field(5, "Age"), QStringLiteral("-3"));
        QCOMPARE(field(5, "Score"), QStringLiteral("-2"));
        QCOMPARE(field(7, "Q5"), QStringLiteral("-1"));
        QCOMPARE(field(1, "Group"), QStringLiteral("1"));
        QCOMPARE(field(5, "Marital"), QStringLiteral("-4"));
        QCOMPARE(field(5, "MaritalText"), QStringLiteral("مطلقه"));

        // The codebook is a second CSV file next to the export, read with the same script.
        const QJsonArray codebook = read(codebookPathFor(path));
        QCOMPARE(codebook.at(0).toArray().toVariantList(),
                 QVariantList({"Variable", "Label", "Type", "Measure", "Width", "Value", "ValueLabel", "Missing"}));
        // Code 3 of Group stands for C. Code lines leave the width and the missing mark empty.
        QVERIFY(codebook.contains(QJsonArray({"Group", "گروه", AnalysisText::KindCode, AnalysisText::MeasureNominal, "", "3",
                                               "C", ""})));
        QVERIFY(codebook.contains(QJsonArray({"Score", "نمره", AnalysisText::KindNumber, AnalysisText::MeasureScale, "", "-2",
                                               AnalysisText::NotScored, AnalysisText::MissingYes})));
        QVERIFY(codebook.contains(QJsonArray({"LName", "نام خانوادگی", AnalysisText::KindText, AnalysisText::MeasureNominal,
                                               "255", "", "", ""})));
    }

    // A cancel or a failure leaves nothing under the chosen name and nothing beside it.
    void cancelOrFailureLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("sav") << int(ExportFormat::Sav);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("csv") << int(ExportFormat::Csv);
    }
    void cancelOrFailureLeavesNoFile()
    {
        QFETCH(int, format);
        Fixture fixture;
        // Enough subjects for the progress to be asked.
        QList<SubjectRecord> many;
        // many grows by eight subjects at a time, so 625 copies reach exactly 5000.
        while (many.size() < 5000)
            many << fixture.subjects;
        const ExportInput input = ExportInput::ofSubjects(many, fixture.items, AnalysisText::AllGroups);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.out"));
        int asked = 0;
        // The progress callback refuses every time, so its first call cancels the export.
        const ExportResult cancelled = exportSubjects(path, ExportFormat(format), input, [&](qint64, qint64) {
            ++asked;
            return false;
        });
        QVERIFY(cancelled.cancelled && !cancelled.written);
        QVERIFY(asked > 0);
        // Nothing is left in the folder, hidden or part-written files included.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        // A path inside a folder that does not exist fails with an error naming it, and does not
        // count as a cancel.
        const ExportResult missing = exportSubjects(out.filePath(QStringLiteral("no/such/folder/x.out")), ExportFormat(format), input);
        QVERIFY(!missing.written && !missing.cancelled);
        QVERIFY2(missing.error.contains(QStringLiteral("no/such/folder")), qPrintable(missing.error));
        // Using the folder itself as the target fails, and the folder stays a folder.
        const ExportResult folder = exportSubjects(out.path(), ExportFormat(format), input);
        QVERIFY(!folder.written && !folder.error.isEmpty());
        QVERIFY(QFileInfo(out.path()).isDir());
    }

    // What a format cannot hold is refused with the subject and the field
    // named, and nothing is written: a text over an SPSS column's width, a
    // cell over Excel's 32,767 characters. CSV has no such limit.
    void refusesWhatAFormatCannotHold_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("letters");
        QTest::addColumn<QString>("cause");
        // 128 letters of two bytes each make 256 bytes, one over the 255 of the SPSS text column;
        // 127 letters make 254 and fit.
        QTest::newRow("sav, 128 letters: 256 bytes") << int(ExportFormat::Sav) << 128
                                                     << AnalysisText::TooLongBytes.arg(QStringLiteral("نام"), QStringLiteral("9001"))
                                                            .arg(256)
                                                            .arg(255);
        QTest::newRow("sav, 127 letters fit") << int(ExportFormat::Sav) << 127 << QString();
        // 32,768 characters are one over the cell limit of 32,767, which is counted in characters
        // here rather than bytes.
        QTest::newRow("xlsx, 32,768 letters") << int(ExportFormat::Xlsx) << 32768
                                              << AnalysisText::TooLongCharacters.arg(QStringLiteral("نام"), QStringLiteral("9001"))
                                                     .arg(32768)
                                                     .arg(32767);
        QTest::newRow("xlsx, 32,767 letters fit") << int(ExportFormat::Xlsx) << 32767 << QString();
        QTest::newRow("csv holds any") << int(ExportFormat::Csv) << 40000 << QString();
    }
    void refusesWhatAFormatCannotHold()
    {
        QFETCH(int, format);
        QFETCH(int, letters);
        QFETCH(QString, cause);
        SubjectRecord subject;
        subject.code = QStringLiteral("9001");
        subject.firstName = QString(letters, QChar(0x0645));  // م, two bytes in UTF-8
        subject.group = QStringLiteral("A");
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("long.out"));
        const ExportResult result =
            exportSubjects(path, ExportFormat(format), ExportInput::ofSubjects({subject}, {}, AnalysisText::AllGroups));
        if (cause.isEmpty()) {
            QVERIFY2(result.written, qPrintable(result.error));
            return;
        }
        QVERIFY(!result.written && !result.cancelled);
        // The cause names the field, the code and both sizes, and WriteFailed puts the path in
        // front of it.
        QCOMPARE(result.error, AnalysisText::WriteFailed.arg(path, cause));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The SPSS file names its rows first: when another desk adds or removes
    // subjects while they are read, the export says so and writes nothing.
    void savRefusesRowsThatChangedMeanwhile_data()
    {
        QTest::addColumn<int>("counted");
        QTest::newRow("one more came") << 2;
        QTest::newRow("one went") << 4;
    }
    void savRefusesRowsThatChangedMeanwhile()
    {
        QFETCH(int, counted);
        Fixture fixture;
        ExportInput input = ExportInput::ofSubjects(fixture.subjects.first(3), fixture.items, AnalysisText::AllGroups);
        // Three subjects are given but count says two or four, as if the rows counted before
        // reading differed from the rows read: two means one more came, four means one went.
        input.count = counted;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.sav"));
        const ExportResult result = exportSubjects(path, ExportFormat::Sav, input);
        QVERIFY(!result.written && !result.cancelled);
        QCOMPARE(result.error, AnalysisText::WriteFailed.arg(path, AnalysisText::RowsChanged));
        // Not even a partly written file remains.
        QVERIFY(!QFile::exists(path));
    }

    // A group of one takes part in the F test as in PSPP's ONEWAY, run on the
    // file as it is (no recoding): F(3, 21) = 3.42, p = .036 on this table,
    // worked out by hand as well (the between sum of squares 247, within 505).
    void anovaWithAGroupOfOneAgreesWithPspp()
    {
        ProgramFolder folder;
        // The group means are 48.5, 47.75, 54.75 and 47, and the grand mean is 1255/25 = 50.2.
        // Eight times each squared gap for the first three groups, plus one for D, gives 23.12 +
        // 48.02 + 165.62 + 10.24 = 247 between the groups.
        const QList<QList<int>> groups = {{48, 51, 48, 48, 49, 42, 55, 47},
                                          {48, 45, 43, 49, 60, 44, 51, 42},
                                          {58, 61, 55, 50, 46, 56, 53, 59},
                                          {47}};
        QList<SubjectRecord> subjects;
        for (qsizetype g = 0; g < groups.size(); ++g)
            for (int score : groups[g]) {
                SubjectRecord subject;
                // The codes run from 2000 to 2024, one per score in order.
                subject.code = QString::number(2000 + subjects.size());
                subject.group = groupNames().at(g);
                subject.score = QString::number(score);
                subjects << subject;
            }
        const Anova ours = analyse(subjects).anova;
        QVERIFY(ours.shown);
        QCOMPARE(ours.dfBetween, 3);
        QCOMPARE(ours.dfWithin, 21);
        // Four groups and 25 subjects give 3 and 21 degrees of freedom, so F = (247/3)/(505/21) ≈
        // 82.33/24.05 ≈ 3.42.
        QVERIFY(std::abs(ours.f - (247.0 / 3) / (505.0 / 21)) < 1e-9);
        QTemporaryDir out;
        const ExportResult result = exportSubjects(out.filePath(QStringLiteral("one.sav")), ExportFormat::Sav,
                                                   ExportInput::ofSubjects(subjects, {}, AnalysisText::AllGroups));
        QVERIFY2(result.written, qPrintable(result.error));
        const QString printed =
            pspp(out.path(), "SET DECIMAL=DOT.\nGET FILE='one.sav'.\nONEWAY Score BY Group /STATISTICS=DESCRIPTIVES.\n");
        QVERIFY(printed != u"FAILED");
        const QStringList between =
            printed.mid(printed.indexOf(QStringLiteral("Between Groups,"))).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
        QCOMPARE(between.value(2).toInt(), 3);
        // PSPP prints F to two places and p to three, so the printed text compares with these
        // rounded values.
        QCOMPARE(between.value(4).toDouble(), 3.42);
        QCOMPARE(between.value(5).toDouble(), .036);
        QVERIFY(std::abs(ours.f - 3.42) < 0.005 && std::abs(ours.p - .036) < 0.0005);
        // The descriptives name the groups by their labels; D has its one subject.
        QVERIFY2(printed.contains(QStringLiteral(",D,1,47.00,")), qPrintable(printed));
    }

    // Two exports of different groups merge as they are: every text column
    // has the same width whatever its longest value.
    void exportsOfTwoGroupsMerge()
    {
        Fixture fixture;
        QTemporaryDir out;
        // Group A holds 101, 102 and 108 and group C holds 105, 106 and 107: three each, as the
        // frequency check expects.
        for (const QString &group : {QStringLiteral("A"), QStringLiteral("C")}) {
            QList<SubjectRecord> chosen;
            for (const SubjectRecord &subject : fixture.subjects)
                if (subject.group == group)
                    chosen << subject;
            const ExportResult result = exportSubjects(out.filePath(group + QStringLiteral(".sav")), ExportFormat::Sav,
                                                       ExportInput::ofSubjects(chosen, fixture.items, group));
            QVERIFY2(result.written, qPrintable(result.error));
        }
        QString warnings;
        const QString printed =
            pspp(out.path(), "ADD FILES /FILE='A.sav' /FILE='C.sav'.\nEXECUTE.\nFREQUENCIES VARIABLES=Group.\n", &warnings);
        QVERIFY(printed != u"FAILED");
        QVERIFY2(!printed.contains(QStringLiteral("error"), Qt::CaseInsensitive)
                     && !printed.contains(QStringLiteral("warning"), Qt::CaseInsensitive) && warnings.isEmpty(),
                 qPrintable(warnings + printed));
        QVERIFY2(printed.contains(QStringLiteral("Valid,A,3,")) && printed.contains(QStringLiteral(",C,3,")), qPrintable(printed));
    }

    // R reads the SPSS file with both of its readers, without a warning:
    // the groups, sexes and marital states as labelled factors, age and
    // score as numbers, every missing code as NA.
    void savReadByR()
    {
        Fixture fixture;
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.sav"));
        const ExportResult result = exportSubjects(path, ExportFormat::Sav, fixture.input());
        QVERIFY2(result.written, qPrintable(result.error));
        // Each show line prints a name and the values joined by "|", with NA for missing ones, so
        // each line can be compared as one text.
        const QString script = QStringLiteral(
            "f <- commandArgs(TRUE)[1]\n"
            "d <- foreign::read.spss(f, to.data.frame = TRUE)\n"
            "h <- haven::read_sav(f)\n"
            "show <- function(name, x) cat(name, paste(ifelse(is.na(x), 'NA', as.character(x)), collapse = '|'), '\\n')\n"
            "show('foreign.factors', c(is.factor(d$Group), is.factor(d$Gender), is.factor(d$Marital)))\n"
            "show('foreign.numbers', c(is.numeric(d$Age), is.numeric(d$Score)))\n"
            "show('foreign.group', d$Group)\n"
            "show('foreign.gender', d$Gender)\n"
            "show('foreign.score', d$Score)\n"
            "show('foreign.age', d$Age)\n"
            "show('foreign.q5', d$Q5)\n"
            "hf <- haven::as_factor(h)\n"
            "show('haven.group', hf$Group)\n"
            "show('haven.marital', hf$Marital)\n"
            "show('haven.numbers', c(is.numeric(hf$Age), is.numeric(hf$Score)))\n"
            "show('haven.score', hf$Score)\n"
            "show('haven.q5', h$Q5)\n");
        QString warnings;
        const QString printed = run(QStringLiteral("Rscript"), {QStringLiteral("-e"), script, path}, out.path(), &warnings);
        QVERIFY2(printed != u"FAILED", qPrintable(warnings));
        QVERIFY2(!warnings.contains(QStringLiteral("warning"), Qt::CaseInsensitive), qPrintable(warnings));
        const auto line = [&](const QString &name) {
            for (const QString &each : printed.split(QLatin1Char('\n')))
                if (each.startsWith(name + QLatin1Char(' ')))
                    return each.mid(name.size() + 1).trimmed();
            return QString();
        };
        QCOMPARE(line(QStringLiteral("foreign.factors")), QStringLiteral("TRUE|TRUE|TRUE"));
        QCOMPARE(line(QStringLiteral("foreign.numbers")), QStringLiteral("TRUE|TRUE"));
        QCOMPARE(line(QStringLiteral("haven.numbers")), QStringLiteral("TRUE|TRUE"));
        QCOMPARE(line(QStringLiteral("foreign.group")), QStringLiteral("A|A|B|B|C|C|C|A"));
        // Values come in fixture order, 101 to 108. 104's empty sex, and 105's missing age and
        // score, come out as NA.
        QCOMPARE(line(QStringLiteral("foreign.gender")), QStringLiteral("زن|مرد|زن|NA|مرد|زن|مرد|زن"));
        QCOMPARE(line(QStringLiteral("foreign.score")), QStringLiteral("52|61|38|45|NA|70|58|49"));
        QCOMPARE(line(QStringLiteral("foreign.age")), QStringLiteral("34|41|29|NA|NA|47|38|33"));
        // Position 6 is subject 107, whose fifth answer is empty.
        QCOMPARE(line(QStringLiteral("foreign.q5")).split(QLatin1Char('|')).at(6), QStringLiteral("NA"));
        QCOMPARE(line(QStringLiteral("haven.group")), QStringLiteral("A|A|B|B|C|C|C|A"));
        // 104's marital state is empty and 105's has no code (-4), so both are NA.
        QCOMPARE(line(QStringLiteral("haven.marital")), QStringLiteral("متأهل|مجرد|متأهل|NA|NA|متأهل|مجرد|مجرد"));
        QCOMPARE(line(QStringLiteral("haven.score")), QStringLiteral("52|61|38|45|NA|70|58|49"));
        QCOMPARE(line(QStringLiteral("haven.q5")).split(QLatin1Char('|')).at(6), QStringLiteral("NA"));
    }

    // An export whose read fails (here no database is open any more) names
    // the store's cause in Persian; the driver's words go to the error output.
    void exportWhoseReadFailsSaysSoInPersian()
    {
        ProgramFolder folder;
        // The store is closed before exporting, so reading the subjects fails.
        Store::closeDatabase();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("results.csv"));
        // The driver's words are logged as one warning under the export prefix, and ignoreMessage
        // expects it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^quorvel: export: .+")));
        const ExportResult result = exportGroup(path, ExportFormat::Csv, QString(), AnalysisText::AllGroups, {});
        QVERIFY(!result.written && !result.cancelled);
        // The error text in Persian names only the store's cause, Closed.
        QCOMPARE(result.error, AnalysisText::ReadFailed.arg(Causes::storeCause(StoreFailure::Closed)));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void formatFromExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::newRow("sav") << "a/b.sav" << int(ExportFormat::Sav);
        QTest::newRow("upper case") << "B.XLSX" << int(ExportFormat::Xlsx);
        QTest::newRow("csv") << "نتایج.csv" << int(ExportFormat::Csv);
        // -1 stands for no format found.
        QTest::newRow("none") << "results" << -1;
        QTest::newRow("other") << "results.pdf" << -1;
        // Only sav, xlsx and csv are recognised, whatever their case; xls is not taken as xlsx.
        QTest::newRow("xls") << "results.xls" << -1;
    }
    void formatFromExtension()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        const std::optional<ExportFormat> found = formatForPath(path);
        QCOMPARE(found ? int(*found) : -1, format);
    }
};

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
