// The analysis window over a small database of known subjects: what it shows
// for each choice of group, its charts, its exports and its printed report.
#include "analysis/analysischarts.h"
#include "analysis/analysisformat.h"
#include "analysis/analysistext.h"
#include "analysis/exports.h"
#include "analysis/codebook.h"
#include "analysis/frmanalysis.h"
#include "analysis/frmanalysistext.h"
#include "looks/lookcheck.h"
#include "preview/reportpreview.h"
#include "report/reporttext.h"
#include "store/database.h"
#include "store/safefile.h"
#include "support/controls.h"
#include "support/modalguard.h"
#include "support/programfolder.h"
#include "support/scriptedprompts.h"
#include "support/subjects.h"
#include "support/testmain.h"
#include "ui/clock.h"
#include "ui/skin.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QGlyphRun>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QValueAxis>

#include <cerrno>
#include <cmath>
#include <memory>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

struct Subject
{
    const char *code;
    const char *group;
    const char *score;    // as stored; nullptr for none
    QList<int> answers;   // twenty; 0 for an empty answer
};

QList<int> all(int answer)
{
    return QList<int>(20, answer);
}

QList<int> halves(int first, int second)
{
    QList<int> answers(10, first);
    answers << QList<int>(10, second);
    return answers;
}

QList<int> withItem(QList<int> answers, int item, int answer)
{
    answers[item - 1] = answer;
    return answers;
}

// Three groups: A scored 40, 60, 70; B scored 20, 30; C with one score (42),
// one complete sheet never scored and one sheet with an empty answer.
const QList<Subject> &fixture()
{
    static const QList<Subject> subjects = {
        {"101", "A", "40", all(2)},
        {"102", "A", "60", all(3)},
        {"103", "A", "70", halves(4, 3)},
        {"201", "B", "20", all(1)},
        {"202", "B", "30", halves(2, 1)},
        {"301", "C", nullptr, all(4)},
        {"302", "C", nullptr, withItem(all(3), 20, 0)},
        {"303", "C", "42", withItem(all(2), 1, 4)},
    };
    return subjects;
}

void store(const Subject &subject)
{
    QVERIFY(addSubjects({{.code = QString::fromLatin1(subject.code), .firstName = QStringLiteral("سارا"),
                          .lastName = QStringLiteral("احمدی"), .group = QString::fromLatin1(subject.group),
                          .score = subject.score ? QString::fromLatin1(subject.score) : QString(),
                          .answers = answerTexts(subject.answers)}}));
}

void storeFixture()
{
    for (const Subject &subject : fixture())
        store(subject);
}

// Many subjects of group A, each with a score and a complete sheet.
bool storeMany(int count)
{
    return addSubjects(count, [](int i) {
        return StoredSubject{.code = QStringLiteral("m%1").arg(i + 1), .group = QStringLiteral("A"),
                             .score = QString::number(20 + (i + 1) % 61),
                             .answers = answerTexts({1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4})};
    });
}

// What the core computes for the same subjects, to compare the window with.
Analysis::Results expected(const QString &group)
{
    QList<Analysis::SubjectRecord> subjects;
    Analysis::readSubjects(group, &subjects);
    return Analysis::analyse(subjects);
}

QStringList rowOf(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

void choose(FrmAnalysis &window, int index)
{
    control<QComboBox>(window, "GroupChooser")->setCurrentIndex(index);
}

QBarSet *firstBarSet(const QChart *chart)
{
    for (QAbstractSeries *series : chart->series())
        if (auto *bars = qobject_cast<QBarSeries *>(series); bars && !bars->barSets().isEmpty())
            return bars->barSets().first();
    return nullptr;
}

QList<double> valuesOf(const QBarSet *set)
{
    QList<double> values;
    for (int i = 0; set && i < set->count(); ++i)
        values << set->at(i);
    return values;
}

QChart *chartOf(const FrmAnalysis &window, const char *name)
{
    auto *view = control<QChartView>(window, name);
    return view ? view->chart() : nullptr;
}

QList<ReportPreview *> previews()
{
    QList<ReportPreview *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<ReportPreview *>(window); preview && preview->isVisible())
            found << preview;
    return found;
}

// Every text the window shows: labels and table cells.
QStringList shownTexts(const QWidget &window)
{
    QStringList texts;
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    for (const QTableWidget *table : window.findChildren<QTableWidget *>())
        for (int row = 0; row < table->rowCount(); ++row)
            texts << rowOf(table, row);
    return texts;
}

// Latin digits turned Persian and the point into the Persian decimal
// separator, written here apart from the program's own routine.
QString persian(const QString &latin)
{
    QString text = latin;
    for (QChar &c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - u'0'));
        else if (c == QLatin1Char('.'))
            c = QChar(0x066B);
    }
    return text;
}

QStringList persian(const QStringList &latin)
{
    QStringList texts;
    for (const QString &text : latin)
        texts << (text == AnalysisFormat::Dash ? text : persian(text));
    return texts;
}

const QRegularExpression &latinDigit()
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return digit;
}

// The number a label of Persian digits stands for; -1 when it is not one.
int persianValue(const QString &text)
{
    if (text.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x06F0 || c.unicode() > 0x06F9)
            return -1;
        value = value * 10 + (c.unicode() - 0x06F0);
    }
    return value;
}

// The analysis printed from the window, in its preview, closed when done.
class Printed
{
public:
    explicit Printed(FrmAnalysis &window)
    {
        click(window, "PrintAnalysis");
        const QList<ReportPreview *> shown = previews();
        if (shown.size() == 1)
            m_preview = shown.first();
    }
    ~Printed()
    {
        if (m_preview)
            m_preview->close();
        QApplication::processEvents();
    }
    bool isShown() const { return m_preview; }
    const Report::Layout &layout() const { return m_preview->reportLayout(); }
    // Every placed item of every page.
    QList<Report::PlacedItem> items() const
    {
        QList<Report::PlacedItem> all;
        for (int page = 0; page < layout().pageCount(); ++page)
            all << layout().page(page).items;
        return all;
    }
    // The text placed for the item of that name, on whatever page.
    QString text(const QString &name) const
    {
        for (const Report::PlacedItem &placed : items())
            if (placed.item->name == name)
                return placed.text;
        return QStringLiteral("<no item %1>").arg(name);
    }

private:
    QPointer<ReportPreview> m_preview;
};

// The faces a text is set in with this font, each named in lower case.
QStringList facesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun &run : layout.glyphRuns())
        faces << run.rawFont().familyName().toLower();
    return faces;
}

// The faces a font names: its families and what each is mapped onto.
QStringList facesNamed(const QFont &font)
{
    QStringList names = font.families();
    names << font.family();
    for (const QString &name : QStringList(names))
        names << QFont::substitutes(name);
    for (QString &name : names)
        name = name.toLower();
    return names;
}

// Where the glyphs of text[from, from + length) stand when the text is laid
// out in a right-to-left line.
QRectF placeOf(const QString &text, const QFont &font, int from, int length)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QRectF place;
    for (const QGlyphRun &run : layout.glyphRuns(from, length))
        for (const QPointF &position : run.positions())
            place = place.isNull() ? QRectF(position, QSizeF(0.001, 0.001)) : place.united(QRectF(position, QSizeF(0.001, 0.001)));
    return place;
}

// The first and last columns of a picture where something is drawn: pixels
// that differ from the top-left corner, which is background.
std::pair<int, int> inkColumns(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qGray(pixel) - qGray(background)) + qAbs(qAlpha(pixel) - qAlpha(background)) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

// A small file system of the test's own, full or read-only, gone with the object.
class SmallDisk
{
public:
    explicit SmallDisk(bool readOnly) : m_point(QFile::encodeName(m_folder.path()))
    {
        m_mounted = ::mount("tmpfs", m_point.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=256k") == 0;
        if (!m_mounted || readOnly)
            return;
        // Every block taken, so that the first write of an export fails.
        const int fd = ::open(QFile::encodeName(m_folder.filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Detached even while a library still holds a file there.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_point.constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_folder;
    QByteArray m_point;
    bool m_mounted = false;
};

}  // namespace

class TestFrmAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::release(); }

    // Counts, the group table and the analysis of variance follow the choice.
    void choiceChangesCountsAndNumbers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<qint64>>("counts");  // subjects, scored, complete sheets
        QTest::addColumn<QStringList>("groupsShown");
        QTest::addColumn<QStringList>("allRow");   // as worked out by hand, shown in Persian digits
        QTest::addColumn<bool>("anovaShown");
        // n, mean, SD, minimum, median (two decimals like the mean, also when whole), maximum.
        QTest::newRow("every group") << 0 << QString() << QList<qint64>{8, 6, 7} << QStringList{"A", "B", "C"}
                                     << QStringList{"6", "43.67", "18.57", "20", "41.00", "70"} << true;
        QTest::newRow("A") << 1 << QStringLiteral("A") << QList<qint64>{3, 3, 3} << QStringList{"A"}
                           << QStringList{"3", "56.67", "15.28", "40", "60.00", "70"} << false;
        QTest::newRow("B") << 2 << QStringLiteral("B") << QList<qint64>{2, 2, 2} << QStringList{"B"}
                           << QStringList{"2", "25.00", "7.07", "20", "25.00", "30"} << false;
        QTest::newRow("C: one score, no SD") << 3 << QStringLiteral("C") << QList<qint64>{3, 1, 2} << QStringList{"C"}
                                             << QStringList{"1", "42.00", AnalysisFormat::Dash, "42", "42.00", "42"} << false;
    }
    void choiceChangesCountsAndNumbers()
    {
        QFETCH(int, index);
        QFETCH(QString, group);
        QFETCH(QList<qint64>, counts);
        QFETCH(QStringList, groupsShown);
        QFETCH(QStringList, allRow);
        QFETCH(bool, anovaShown);
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        choose(window, index);
        QCOMPARE(window.groupLabel(), index == 0 ? AnalysisText::AllGroups : group);
        QCOMPARE(control<QLabel>(window, "SubjectCount")->text(),
                 FrmAnalysisText::SubjectCount.arg(persian(QString::number(counts.at(0))), persian(QString::number(counts.at(1))),
                                                   persian(QString::number(counts.at(2)))));

        const Analysis::Results results = expected(group);
        auto *table = control<QTableWidget>(window, "GroupTable");
        QVERIFY(table->isVisible());
        QCOMPARE(table->rowCount(), groupsShown.size() + 1);
        for (int row = 0; row < groupsShown.size(); ++row) {
            QCOMPARE(table->item(row, 0)->text(), groupsShown.at(row));
            QCOMPARE(rowOf(table, row).mid(1), AnalysisFormat::summaryCells(results.groups.at(row).score));
        }
        QCOMPARE(rowOf(table, int(groupsShown.size())), QStringList{FrmAnalysisText::AllRow} + persian(allRow));

        auto *anova = control<QLabel>(window, "AnovaResult");
        QCOMPARE(anova->text(), AnalysisFormat::anovaLine(results.anova));
        QCOMPARE(results.anova.shown, anovaShown);
        if (anovaShown) {
            // Groups A and B have two scores or more and a third group has one,
            // which takes part too: two and three degrees of freedom.
            QVERIFY2(anova->text().contains(QStringLiteral("F(۲, ۳) = ")), qPrintable(anova->text()));
            QVERIFY(anova->text().contains(QStringLiteral("η² = ")));
        } else {
            QVERIFY(anova->text().endsWith(results.anova.whyNot));
        }
        QVERIFY(!control(window, "NoScores")->isVisible());
        QVERIFY(scripted.shown().isEmpty());
    }

    // The item table names each item as QU holds it, with its statistics.
    void itemTableShowsTextsAndStatistics()
    {
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        const Analysis::Results results = expected(QString());
        const QStringList texts = Analysis::readItemTexts();
        auto *items = control<QTableWidget>(window, "ItemTable");
        QCOMPARE(items->rowCount(), 20);
        QCOMPARE(results.reliability.items.size(), 20);
        for (int row = 0; row < 20; ++row) {
            QCOMPARE(items->item(row, 0)->text(), persian(QString::number(row + 1)));
            QVERIFY(!texts.at(row).isEmpty());
            QCOMPARE(items->item(row, 1)->text(), texts.at(row));
            QCOMPARE(rowOf(items, row).mid(2), AnalysisFormat::itemCells(results.reliability.items.at(row)));
        }
        // Item 1 over the seven complete sheets: 2, 3, 4, 1, 2, 4, 4.
        QCOMPARE(items->item(0, 2)->text(), persian("2.86"));
        auto *alpha = control<QLabel>(window, "AlphaResult");
        QCOMPARE(alpha->text(), AnalysisFormat::alphaLine(results.reliability));
        QVERIFY(alpha->text().contains(FrmAnalysisText::AlphaRows.arg(persian("7"))));
        QVERIFY(results.reliability.alpha > 0);
        QVERIFY(alpha->text().contains(QStringLiteral("α = ") + persian(QString::number(results.reliability.alpha, 'f', 3))));
    }

    // When every item but the first is answered alike, no item has a
    // correlation with its rest: the table shows the dash there and for
    // alpha without item 1, and alpha itself reads 0; nothing reads "nan".
    void constantRestShowsDashesNeverNan()
    {
        ProgramFolder folder;
        QVERIFY(addSubjects(4, [](int i) {
            QList<int> answers(20, 2);
            answers[0] = i + 1;
            return StoredSubject{.code = QString::number(401 + i), .group = QStringLiteral("A"),
                                 .score = QString::number(39 + i), .answers = answerTexts(answers)};
        }));
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        auto *items = control<QTableWidget>(window, "ItemTable");
        QCOMPARE(items->rowCount(), 20);
        QCOMPARE(rowOf(items, 0).mid(2), persian(QStringList{"2.50", "1.29", AnalysisFormat::Dash, AnalysisFormat::Dash}));
        for (int row = 1; row < 20; ++row)
            QCOMPARE(rowOf(items, row).mid(2), persian(QStringList{"2.00", "0.00", AnalysisFormat::Dash, "0.000"}));
        QVERIFY2(control<QLabel>(window, "AlphaResult")->text().contains(QStringLiteral("α = ") + persian("0.000")),
                 qPrintable(control<QLabel>(window, "AlphaResult")->text()));
        for (const QString &text : shownTexts(window))
            QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) && !text.contains(QStringLiteral("inf")),
                     qPrintable(text));
    }

    // With no score to show the window still opens and says so; nothing reads "nan".
    void withoutScoresItSaysSo_data()
    {
        QTest::addColumn<bool>("withFixture");
        QTest::addColumn<int>("index");
        QTest::newRow("no subject at all") << false << 0;
        QTest::newRow("a group with no subject") << true << 4;
        QTest::newRow("only unscored subjects") << false << 3;
    }
    void withoutScoresItSaysSo()
    {
        QFETCH(bool, withFixture);
        QFETCH(int, index);
        ProgramFolder folder;
        if (withFixture)
            storeFixture();
        else
            for (const Subject &subject : fixture())
                if (!subject.score)
                    store(subject);
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        choose(window, index);
        auto *message = control<QLabel>(window, "NoScores");
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), FrmAnalysisText::NoScores);
        QVERIFY(!control(window, "GroupTable")->isVisible());
        QVERIFY(!control(window, "AnovaResult")->isVisible());
        for (const QString &text : shownTexts(window))
            QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) && !text.contains(QStringLiteral("inf")),
                     qPrintable(text));
        QVERIFY(scripted.shown().isEmpty());
    }

    // The charts hold the histogram, the group means with their spread and the item means.
    void chartsHoldTheResults()
    {
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        const Analysis::Results results = expected(QString());

        // Scores 20, 30, 40, 42, 60, 70 in bins of five points from 20 (the thirteenth holds 80).
        const QList<double> histogram{1, 0, 1, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0};
        QCOMPARE(valuesOf(firstBarSet(chartOf(window, "ScoreHistogram"))), histogram);

        QChart *means = chartOf(window, "GroupMeans");
        QList<double> groupMeans;
        for (const Analysis::GroupSummary &group : results.groups)
            groupMeans << group.score.mean;
        QCOMPARE(valuesOf(firstBarSet(means)), groupMeans);
        // A whisker from one SD under the mean to one over it, for each group
        // with an SD, in two pieces: under the mean on the bar, over it above.
        QStringList whiskers;
        for (QAbstractSeries *series : means->series()) {
            auto *line = qobject_cast<QLineSeries *>(series);
            if (!line)
                continue;
            whiskers << line->objectName();
            double low = 1e9, high = -1e9, x = 0;
            for (const QPointF &point : line->points()) {
                low = qMin(low, point.y());
                high = qMax(high, point.y());
                x = point.x();
            }
            const int index = qRound(x);
            const Analysis::Summary &score = results.groups.at(index).score;
            const QString group = results.groups.at(index).group;
            if (line->objectName().endsWith(QStringLiteral("_low"))) {
                QCOMPARE(line->objectName(), QStringLiteral("Whisker_%1_low").arg(group));
                QVERIFY(qFuzzyCompare(low, score.mean - score.sd));
                QVERIFY(qFuzzyCompare(high, score.mean));
            } else {
                QCOMPARE(line->objectName(), QStringLiteral("Whisker_%1_high").arg(group));
                QVERIFY(qFuzzyCompare(low, score.mean));
                QVERIFY(qFuzzyCompare(high, score.mean + score.sd));
            }
        }
        QCOMPARE(whiskers, (QStringList{"Whisker_A_low", "Whisker_A_high", "Whisker_B_low", "Whisker_B_high"}));

        QList<double> itemMeans;
        for (const Analysis::ItemStatistics &item : results.reliability.items)
            itemMeans << item.mean;
        QCOMPARE(valuesOf(firstBarSet(chartOf(window, "ItemMeans"))).size(), 20);
        QCOMPARE(valuesOf(firstBarSet(chartOf(window, "ItemMeans"))), itemMeans);

        // A choice draws the charts again from its own subjects.
        choose(window, 2);
        QCOMPARE(valuesOf(firstBarSet(chartOf(window, "ScoreHistogram"))),
                 (QList<double>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(valuesOf(firstBarSet(chartOf(window, "GroupMeans"))), QList<double>{25});
    }

    // The charts take the theme's box colours: their words read on their background.
    void chartsReadInEveryTheme_data()
    {
        QTest::addColumn<int>("theme");
        for (int theme = 1; theme <= 11; ++theme)
            QTest::addRow("theme %d", theme) << theme;
    }
    void chartsReadInEveryTheme()
    {
        QFETCH(int, theme);
        ProgramFolder folder;
        QVERIFY(folder.setTheme(QString::number(theme)));
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        Skin skin;
        QVERIFY(skin.load(SkinFileForTheme(theme)));
        for (const char *name : {"ScoreHistogram", "GroupMeans", "ItemMeans"}) {
            QChart *chart = chartOf(window, name);
            const QColor back = chart->backgroundBrush().color();
            QCOMPARE(back, skin.palette().color(QPalette::Base));
            QVERIFY2(LookCheck::contrast(chart->titleBrush().color(), back) >= 4.5, name);
            for (QAbstractAxis *axis : chart->axes()) {
                QVERIFY2(LookCheck::contrast(axis->labelsColor(), back) >= 4.5, name);
                QVERIFY2(LookCheck::contrast(axis->titleBrush().color(), back) >= 4.5, name);
                QVERIFY(!axis->titleText().isEmpty());
            }
        }
    }

    // Each export button writes the chosen subjects to the file named.
    void exportsWriteTheFileNamed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("SPSS") << QStringLiteral("ExportSav") << QStringLiteral("sav");
        QTest::newRow("Excel") << QStringLiteral("ExportXlsx") << QStringLiteral("xlsx");
        QTest::newRow("CSV") << QStringLiteral("ExportCsv") << QStringLiteral("csv");
    }
    void exportsWriteTheFileNamed()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        choose(window, 1);
        const QString path = folder.filePath(QStringLiteral("results.") + suffix);
        scripted.expectSaveFile(path);
        window.findChild<QPushButton *>(button)->click();

        QCOMPARE(scripted.shown().first().kind, QStringLiteral("save"));
        QVERIFY(scripted.shown().first().text.endsWith(QStringLiteral("/quorvel-results.") + suffix));
        QCOMPARE(scripted.shown().first().replace, Prompts::Replace::Ask);
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QCOMPARE(scripted.notices().size(), 1);
        QVERIFY(scripted.notices().first().contains(QFileInfo(path).fileName()));
        QVERIFY(scripted.messages().isEmpty());
        if (suffix == u"csv") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString content = QString::fromUtf8(file.readAll());
            if (content.startsWith(QChar(0xFEFF)))
                content.remove(0, 1);
            const QStringList lines = content.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // The header of variable names, then the three subjects of group A.
            QCOMPARE(lines.size(), 4);
            QStringList names;
            for (const Analysis::Codebook::Variable &variable : Analysis::Codebook::variables())
                names << variable.name;
            QCOMPARE(lines.first(), names.join(u','));
            for (const char *code : {"101", "102", "103"})
                QVERIFY(QString(lines.mid(1).join(u'\n')).contains(QString::fromLatin1(code)));
            QVERIFY(!QString(lines.join(u'\n')).contains(QStringLiteral("201")));
            // Its codebook beside it, named in the notice.
            QVERIFY(QFileInfo(Analysis::codebookPathFor(path)).size() > 0);
            QVERIFY(scripted.notices().first().contains(QFileInfo(Analysis::codebookPathFor(path)).fileName()));
        }
    }

    // An export the disk cannot take names the cause in Persian, with the path
    // as its only Latin text; the libraries' and the system's own words go to
    // the error output, and nothing is left under the chosen name.
    void exportTheDiskRefusesNamesItsCause_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("Excel, full disk") << QStringLiteral("ExportXlsx") << QStringLiteral("xlsx") << false;
        QTest::newRow("SPSS, full disk") << QStringLiteral("ExportSav") << QStringLiteral("sav") << false;
        QTest::newRow("CSV, full disk") << QStringLiteral("ExportCsv") << QStringLiteral("csv") << false;
        QTest::newRow("Excel, read-only disk") << QStringLiteral("ExportXlsx") << QStringLiteral("xlsx") << true;
    }
    void exportTheDiskRefusesNamesItsCause()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        QFETCH(bool, readOnly);
        ProgramFolder folder;
        storeFixture();
        const SmallDisk disk(readOnly);
        if (!disk.isMounted())
            QSKIP("this machine does not let the test mount a small file system");
        const QStringList before = disk.files();
        const QString path = disk.filePath(QStringLiteral("results.") + suffix);
        const QString cause = SafeFile::describeError(readOnly ? EROFS : ENOSPC, path);
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        choose(window, 1);
        scripted.expectSaveFile(path);
        scripted.expectMessage();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^quorvel: .*(No space left on device|Read-only file system)$")));
        window.findChild<QPushButton *>(button)->click();

        const QString text = scripted.messages().value(0);
        QCOMPARE(text, readOnly ? cause : AnalysisText::WriteFailed.arg(path, cause));
        QVERIFY2(!QString(text).remove(path).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
        QCOMPARE(disk.files(), before);
    }

    // Cancelling through the progress box leaves no file and says so.
    void cancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("SPSS") << QStringLiteral("ExportSav") << QStringLiteral("sav");
        QTest::newRow("CSV") << QStringLiteral("ExportCsv") << QStringLiteral("csv");
    }
    void cancelledExportLeavesNoFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        ProgramFolder folder;
        QVERIFY(storeMany(5000));
        ScriptedPrompts scripted;
        // The box may show itself on a slow machine before it is cancelled.
        const ExpectProgressBox mayShow(QStringLiteral("ExportProgress"));
        FrmAnalysis window;
        window.show();
        const QString path = folder.filePath(QStringLiteral("cancelled.") + suffix);
        scripted.expectSaveFile(path);
        bool cancelled = false;
        // Runs at the first progress report of the export.
        QTimer::singleShot(0, &window, [&] {
            if (auto *box = window.findChild<QProgressDialog *>(QStringLiteral("ExportProgress"))) {
                QCOMPARE(box->minimumDuration(), 500);
                box->cancel();
                cancelled = true;
            }
        });
        window.findChild<QPushButton *>(button)->click();
        QVERIFY(cancelled);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(scripted.notices(), QStringList{FrmAnalysisText::ExportCancelled});
        QVERIFY(QDir(folder.path()).entryList({QStringLiteral("*cancelled*")}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("ExportProgress")));
    }

    // Cancelling a long read keeps the choice shown before.
    void cancelledReadKeepsTheChoiceShown()
    {
        ProgramFolder folder;
        storeFixture();
        QVERIFY(storeMany(5000));
        ScriptedPrompts scripted;
        const ExpectProgressBox mayShow(QStringLiteral("ReadProgress"));
        FrmAnalysis window;
        window.show();
        choose(window, 2);
        const QString before = control<QLabel>(window, "SubjectCount")->text();
        QTimer::singleShot(0, &window, [&] {
            if (auto *box = window.findChild<QProgressDialog *>(QStringLiteral("ReadProgress")))
                box->cancel();
        });
        choose(window, 1);
        QCOMPARE(control<QComboBox>(window, "GroupChooser")->currentIndex(), 2);
        QCOMPARE(window.groupLabel(), QStringLiteral("B"));
        QCOMPARE(control<QLabel>(window, "SubjectCount")->text(), before);
        QCOMPARE(scripted.notices(), QStringList{FrmAnalysisText::ReadCancelled});
    }

    // Print opens the analysis in the preview: statistics first, the charts on a page of their own.
    void printOpensThePreview()
    {
        ProgramFolder folder;
        storeFixture();
        QVERIFY(folder.exec(QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'مرکز مشاوره نمونه'")));
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        choose(window, 1);
        click(window, "PrintAnalysis");
        const QList<ReportPreview *> shown = previews();
        QCOMPARE(shown.size(), 1);
        const Report::Layout &layout = shown.first()->reportLayout();
        QCOMPARE(layout.pageCount(), 2);
        const Report::Page first = layout.page(0);
        QVERIFY(first.items.size() > 1);
        QStringList texts;
        for (const Report::PlacedItem &placed : first.items)
            texts << placed.text;
        QVERIFY(texts.contains(QStringLiteral("مرکز مشاوره نمونه")));
        QVERIFY(texts.contains(FrmAnalysisText::ReportTitle));
        QVERIFY(texts.contains(AnalysisFormat::anovaLine(window.results().anova)));
        QVERIFY(texts.contains(AnalysisFormat::alphaLine(window.results().reliability)));
        QVERIFY(texts.contains(Analysis::readItemTexts().value(19)));
        QVERIFY(std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) { return text.startsWith(QStringLiteral("گروه: A")); }));
        int pictures = 0;
        for (const Report::PlacedItem &placed : layout.page(1).items)
            if (placed.item->kind == Report::Item::Kind::Image && !placed.item->image.isNull()) {
                // A chart, not a blank sheet: some of it is drawn darker than the paper.
                const QImage &image = placed.item->image;
                int drawn = 0;
                for (int y = 0; y < image.height(); y += 4)
                    for (int x = 0; x < image.width(); x += 4)
                        drawn += qGray(image.pixel(x, y)) < 128;
                QVERIFY2(drawn > 100, qPrintable(placed.item->name));
                ++pictures;
            }
        QCOMPARE(pictures, 3);
        QVERIFY2(layout.page(1).items.last().text.startsWith(QStringLiteral("صفحه ۲ از ۲")),
                 qPrintable(layout.page(1).items.last().text));
        for (ReportPreview *preview : shown)
            preview->close();
        QApplication::processEvents();
        QVERIFY(scripted.shown().isEmpty());
    }

    // Numbers are written in Persian digits with "٫" between the whole and the
    // decimals; a negative one keeps its minus before its digits in a
    // right-to-left line; a value that rounds to zero has no sign.
    void numbersAreWrittenInPersian_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("written");
        const QString isolate = QStringLiteral("\u2066-%1\u2069");
        QTest::newRow("mean") << 43.666 << 2 << QStringLiteral("۴۳٫۶۷");
        QTest::newRow("whole median, two decimals") << 41.0 << 2 << QStringLiteral("۴۱٫۰۰");
        QTest::newRow("score") << 70.0 << 0 << QStringLiteral("۷۰");
        QTest::newRow("negative correlation") << -0.074 << 3 << isolate.arg(QStringLiteral("۰٫۰۷۴"));
        QTest::newRow("negative, rounds to zero") << -0.0004 << 3 << QStringLiteral("۰٫۰۰۰");
        QTest::newRow("thousands, no separator") << 1234.5 << 1 << QStringLiteral("۱۲۳۴٫۵");
        QTest::newRow("not a number") << std::nan("") << 2 << AnalysisFormat::Dash;
    }
    void numbersAreWrittenInPersian()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, written);
        QCOMPARE(AnalysisFormat::fixed(value, decimals), written);
    }

    // The count, ANOVA and alpha lines start at the right of the right-to-left
    // window, where its words start: drawn, their letters hug the right edge.
    void linesStartAtTheRight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("page");
        QTest::newRow("subject count") << QStringLiteral("SubjectCount") << 0;
        QTest::newRow("analysis of variance") << QStringLiteral("AnovaResult") << 0;
        QTest::newRow("alpha") << QStringLiteral("AlphaResult") << 1;
    }
    void linesStartAtTheRight()
    {
        QFETCH(QString, label);
        QFETCH(int, page);
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        control<QTabWidget>(window, "Views")->setCurrentIndex(page);
        QApplication::processEvents();
        auto *line = window.findChild<QLabel *>(label);
        QVERIFY(line && line->isVisible() && !line->text().isEmpty());
        QVERIFY(line->isRightToLeft());
        QVERIFY(QStyle::visualAlignment(line->layoutDirection(), line->alignment()) & Qt::AlignRight);
        const QImage drawn = line->grab().toImage();
        const auto [first, last] = inkColumns(drawn);
        QVERIFY2(first >= 0, "nothing drawn");
        const int rightGap = drawn.width() - 1 - last;
        QVERIFY2(rightGap <= 8 && first > 3 * rightGap,
                 qPrintable(QStringLiteral("ink from %1 to %2 of %3").arg(first).arg(last).arg(drawn.width())));
    }

    // Every cell of a column has the same decimals, in Persian digits, in the
    // window's tables and in the printed report's; the dash where a value is
    // not defined.
    void tablesKeepFixedDecimalsInPersian_data()
    {
        QTest::addColumn<QString>("table");  // the window's; the report's table is named after it
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("pattern");
        const QString whole = QStringLiteral("^[۰-۹]+$");
        const QString two = QStringLiteral("^[۰-۹]+٫[۰-۹]{2}$|^—$");
        const QString three = QStringLiteral("^(\u2066-)?[۰-۹]+٫[۰-۹]{3}(?(1)\u2069)$|^—$");
        QTest::newRow("group n") << "Groups" << 1 << whole;
        QTest::newRow("group mean") << "Groups" << 2 << two;
        QTest::newRow("group SD") << "Groups" << 3 << two;
        QTest::newRow("group minimum") << "Groups" << 4 << whole;
        QTest::newRow("group median") << "Groups" << 5 << two;
        QTest::newRow("group maximum") << "Groups" << 6 << whole;
        QTest::newRow("item number") << "Items" << 0 << whole;
        QTest::newRow("item mean") << "Items" << 2 << two;
        QTest::newRow("item SD") << "Items" << 3 << two;
        QTest::newRow("item-total r") << "Items" << 4 << three;
        QTest::newRow("alpha without item") << "Items" << 5 << three;
    }
    void tablesKeepFixedDecimalsInPersian()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        QFETCH(QString, pattern);
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        const QRegularExpression form(pattern);
        QVERIFY(form.isValid());
        auto *shown = control<QTableWidget>(window, table == u"Groups" ? "GroupTable" : "ItemTable");
        QVERIFY(shown->rowCount() >= 4);
        Printed printed(window);
        QVERIFY(printed.isShown());
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QString cell = shown->item(row, column)->text();
            QVERIFY2(form.match(cell).hasMatch(), qPrintable(QStringLiteral("row %1: %2").arg(row).arg(cell)));
            // The report's table has its captions as row 0.
            QCOMPARE(printed.text(QStringLiteral("%1_%2_%3").arg(table).arg(row + 1).arg(column)), cell);
        }
    }

    // The lines, the charts' drawn labels and everything printed use Persian
    // digits and no Latin ones; the statistic names stay F, p, η² and α.
    void everyShownNumberIsPersian()
    {
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        const QString anova = control<QLabel>(window, "AnovaResult")->text();
        QVERIFY2(QRegularExpression(QStringLiteral("\u2066F\\(۲, ۳\\) = [۰-۹]+٫[۰-۹]{2}, p [=<] [۰-۹]+٫[۰-۹]{3}, η² = [۰-۹]+٫[۰-۹]{3}\u2069$"))
                     .match(anova)
                     .hasMatch(),
                 qPrintable(anova));
        const QString alpha = control<QLabel>(window, "AlphaResult")->text();
        QVERIFY2(QRegularExpression(QStringLiteral("\u2066α = [۰-۹]+٫[۰-۹]{3}\u2069")).match(alpha).hasMatch(), qPrintable(alpha));
        for (const QString &text : shownTexts(window))
            QVERIFY2(!text.contains(latinDigit()), qPrintable(text));

        // The charts' labels as drawn: the axes' numbers, the bins and the items.
        control<QTabWidget>(window, "Views")->setCurrentIndex(2);
        QApplication::processEvents();
        for (const char *name : {"ScoreHistogram", "GroupMeans", "ItemMeans"}) {
            int numbers = 0;
            for (const QGraphicsItem *item : control<QChartView>(window, name)->scene()->items()) {
                const auto *label = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
                if (!label || !label->isVisible())
                    continue;
                const QString text = label->toPlainText();
                QVERIFY2(!text.contains(latinDigit()), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), text)));
                numbers += text.contains(QRegularExpression(QStringLiteral("[۰-۹]")));
            }
            QVERIFY2(numbers >= 5, name);
        }

        Printed printed(window);
        QVERIFY(printed.isShown());
        QCOMPARE(printed.text(QStringLiteral("Anova")), anova);
        QCOMPARE(printed.text(QStringLiteral("Alpha")), alpha);
        for (const Report::PlacedItem &placed : printed.items())
            QVERIFY2(!placed.text.contains(latinDigit()), qPrintable(placed.item->name + QLatin1Char(' ') + placed.text));
    }

    // A negative correlation keeps its minus on the left of its digits, in
    // the window's table and on paper.
    void negativeNumbersKeepTheirMinusBefore()
    {
        ProgramFolder folder;
        // Every item rises with the subject but the last, which falls: its
        // correlation with the rest is -1.
        QVERIFY(addSubjects(4, [](int i) {
            QList<int> answers(20, i + 1);
            answers[19] = 4 - i;
            return StoredSubject{.code = QString::number(501 + i), .group = QStringLiteral("A"),
                                 .score = QString::number(30 + 10 * i), .answers = answerTexts(answers)};
        }));
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        auto *items = control<QTableWidget>(window, "ItemTable");
        const QString cell = items->item(19, 4)->text();
        QCOMPARE(cell, QStringLiteral("\u2066-۱٫۰۰۰\u2069"));
        Printed printed(window);
        QVERIFY(printed.isShown());
        const Report::PlacedItem *onPaper = nullptr;
        for (const Report::PlacedItem &placed : printed.items())
            if (placed.item->name == u"Items_20_4")
                onPaper = &placed;
        QVERIFY(onPaper);
        QCOMPARE(onPaper->text, cell);
        QFont paperFont(onPaper->item->fontFamily);
        paperFont.setPointSizeF(onPaper->item->pointSize);
        for (const QFont &font : {items->font(), paperFont}) {
            const int minus = int(cell.indexOf(QLatin1Char('-')));
            const QRectF sign = placeOf(cell, font, minus, 1);
            const QRectF digits = placeOf(cell, font, minus + 1, int(cell.size()) - minus - 2);
            QVERIFY(!sign.isNull() && !digits.isNull());
            QVERIFY2(sign.right() < digits.left(),
                     qPrintable(QStringLiteral("minus at %1, digits from %2").arg(sign.right()).arg(digits.left())));
        }
    }

    // η² and α are set in a face the line's font names, like the rest of the
    // line, never in a stranger fallback face of another size.
    void statisticsLinesKeepTheirOwnFaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("printed");
        QTest::newRow("window, ANOVA") << QStringLiteral("AnovaResult") << false;
        QTest::newRow("window, alpha") << QStringLiteral("AlphaResult") << false;
        QTest::newRow("report, ANOVA") << QStringLiteral("Anova") << true;
        QTest::newRow("report, alpha") << QStringLiteral("Alpha") << true;
    }
    void statisticsLinesKeepTheirOwnFaces()
    {
        QFETCH(QString, name);
        QFETCH(bool, printed);
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        QString text;
        QFont font;
        if (printed) {
            const Printed report(window);
            QVERIFY(report.isShown());
            for (const Report::PlacedItem &placed : report.items())
                if (placed.item->name == name) {
                    text = placed.text;
                    font = QFont(placed.item->fontFamily);
                    font.setPointSizeF(placed.item->pointSize);
                }
        } else {
            auto *line = window.findChild<QLabel *>(name);
            QVERIFY(line);
            text = line->text();
            font = line->font();
        }
        QVERIFY2(text.contains(QStringLiteral("η²")) || text.contains(QStringLiteral("α = ")), qPrintable(text));
        const QStringList named = facesNamed(font);
        const QStringList drawing = facesDrawing(text, font);
        QVERIFY(!drawing.isEmpty());
        for (const QString &face : drawing)
            QVERIFY2(named.contains(face), qPrintable(QStringLiteral("%1 not among %2").arg(face, named.join(u','))));
    }

    // The whiskers stand out at least 3:1 from what lies behind each piece of
    // them, the bar under the mean and the background over it, in every theme
    // and on paper: the colours measured are those the chart draws with.
    void whiskersStandOut_data()
    {
        QTest::addColumn<int>("theme");  // 0: the printed chart
        for (int theme = 1; theme <= 11; ++theme)
            QTest::addRow("theme %d", theme) << theme;
        QTest::newRow("paper") << 0;
    }
    void whiskersStandOut()
    {
        QFETCH(int, theme);
        ProgramFolder folder;
        if (theme > 0)
            QVERIFY(folder.setTheme(QString::number(theme)));
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        const Analysis::Results &results = window.results();
        std::unique_ptr<QChart> paper(theme == 0 ? AnalysisCharts::groupMeans(results, AnalysisCharts::paperPalette()) : nullptr);
        QChart *chart = paper ? paper.get() : chartOf(window, "GroupMeans");
        QBarSet *bars = firstBarSet(chart);
        QVERIFY(bars);
        const QColor bar = bars->color();
        const QColor back = chart->backgroundBrush().color();
        const double barHalfWidth = qobject_cast<QBarSeries *>(chart->series().first())->barWidth() / 2;
        int pieces = 0;
        for (QAbstractSeries *series : chart->series()) {
            auto *line = qobject_cast<QLineSeries *>(series);
            if (!line)
                continue;
            const double x = line->points().first().x();
            const int index = qRound(x);
            const double mean = results.groups.at(index).score.mean;
            bool underMean = true;
            bool overMean = true;
            for (const QPointF &point : line->points()) {
                underMean = underMean && point.y() <= mean + 1e-9;
                overMean = overMean && point.y() >= mean - 1e-9;
                // The caps stay inside the bar's width.
                QVERIFY(qAbs(point.x() - index) < barHalfWidth);
            }
            QVERIFY2(underMean != overMean, qPrintable(line->objectName()));
            const QColor colour = line->pen().color();
            const double ratio = LookCheck::contrast(colour, underMean ? bar : back);
            QVERIFY2(ratio >= 3, qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                                .arg(line->objectName(), colour.name(), (underMean ? bar : back).name())
                                                .arg(ratio, 0, 'f', 2)));
            ++pieces;
        }
        // Groups A and B have an SD: two pieces each.
        QCOMPARE(pieces, 4);
    }

    // The histogram's bins are all as wide, one after another from 20, the
    // last one holding 80, and each score is counted in the bin its label names.
    void histogramBinsAreEquallyWide()
    {
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        QChart *chart = chartOf(window, "ScoreHistogram");
        auto *axis = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QList<std::pair<int, int>> ranges;
        for (QString bin : axis->categories()) {
            bin.remove(QChar(0x2066)).remove(QChar(0x2069));
            const QStringList ends = bin.split(QChar(0x2013));
            QCOMPARE(ends.size(), 2);
            ranges.append({persianValue(ends.at(0)), persianValue(ends.at(1))});
        }
        QCOMPARE(ranges.size(), valuesOf(firstBarSet(chart)).size());
        QCOMPARE(ranges.first().first, 20);
        const int width = ranges.first().second - ranges.first().first + 1;
        QVERIFY(width > 1);
        for (int bin = 0; bin < ranges.size(); ++bin) {
            QCOMPARE(ranges.at(bin).second - ranges.at(bin).first + 1, width);
            if (bin > 0)
                QCOMPARE(ranges.at(bin).first, ranges.at(bin - 1).second + 1);
        }
        QVERIFY(ranges.last().first <= 80 && 80 <= ranges.last().second);
        for (int score = 20; score <= 80; ++score) {
            const int bin = Analysis::histogramBin(score);
            QVERIFY2(bin >= 0 && bin < ranges.size() && ranges.at(bin).first <= score && score <= ranges.at(bin).second,
                     qPrintable(QString::number(score)));
        }
    }

    // On paper no text is under 8 points: the report's own texts, and the
    // charts' labels once their pictures are scaled onto the page.
    void printedTextsAreEightPointsOrMore()
    {
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        const Printed printed(window);
        QVERIFY(printed.isShown());
        int charts = 0;
        for (const Report::PlacedItem &placed : printed.items()) {
            const Report::Item &item = *placed.item;
            if (item.kind == Report::Item::Kind::Label)
                QVERIFY2(item.pointSize >= 8, qPrintable(item.name));
            if (item.kind != Report::Item::Kind::Image || item.image.isNull())
                continue;
            // The chart's own pixels, and how many points each takes on paper.
            const QSizeF chartSize = item.image.deviceIndependentSize();
            const double pointsPerPixel = placed.rect.width() / 20.0 / chartSize.width();
            QVERIFY(qAbs(placed.rect.height() / 20.0 / chartSize.height() - pointsPerPixel) < 0.01);
            const double smallest = item.image.text(AnalysisCharts::SmallestTextKey).toDouble();
            QVERIFY2(smallest > 0, qPrintable(item.name));
            QVERIFY2(smallest * pointsPerPixel >= 8 - 1e-6,
                     qPrintable(QStringLiteral("%1: %2 pt").arg(item.name).arg(smallest * pointsPerPixel)));
            ++charts;
        }
        QCOMPARE(charts, 3);
    }

    // The report says when it was printed, in the solar calendar, on every
    // page and with the date in its header.
    void reportCarriesItsPrintTime()
    {
        ProgramFolder folder;
        storeFixture();
        ScriptedPrompts scripted;
        // 23 July 2024 is 2 Mordad 1403.
        Clock::fixAt(QDateTime(QDate(2024, 7, 23), QTime(14, 35)));
        FrmAnalysis window;
        window.show();
        const Printed printed(window);
        QVERIFY(printed.isShown());
        const Report::Layout &layout = printed.layout();
        QCOMPARE(layout.pageCount(), 2);
        for (int page = 0; page < layout.pageCount(); ++page)
            QCOMPARE(layout.page(page).items.last().text,
                     ReportText::PageMark.arg(persian(QString::number(page + 1)), QStringLiteral("۲"), QStringLiteral("۱۴۰۳/۰۵/۰۲"),
                                              QStringLiteral("۱۴:۳۵")));
        QVERIFY2(printed.text(QStringLiteral("Choice")).contains(QStringLiteral("۱۴۰۳/۰۵/۰۲")),
                 qPrintable(printed.text(QStringLiteral("Choice"))));
    }

    // Closing tells whoever opened the window.
    void closingTellsTheOpener()
    {
        ProgramFolder folder;
        ScriptedPrompts scripted;
        FrmAnalysis window;
        window.show();
        QSignalSpy closed(&window, &FrmAnalysis::closed);
        click(window, "CloseAnalysis");
        QCOMPARE(closed.count(), 1);
        QVERIFY(!window.isVisible());
    }
};

QUORVEL_TEST_MAIN(TestFrmAnalysis)
#include "tst_frmanalysis.moc"
