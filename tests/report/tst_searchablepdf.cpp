#include "printedreports.h"

#include "analysis/frmanalysistext.h"
#include "preview/reportpreview.h"
#include "report/reportitems.h"
#include "report/reportpainter.h"
#include "report/reporttext.h"
#include "support/controls.h"
#include "support/dialogs.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What a reader finds in a PDF, through the real pdftotext.
namespace {

// pdftotext's text of the file, without the direction marks it adds around
// right-to-left lines and numbers, every run of spaces and line ends as one
// space (a value wrapped in its box reads on).
QString extractedText(const QString &pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning("pdftotext failed: %s %s", qPrintable(reader.errorString()), reader.readAllStandardError().constData());
        return QString();
    }
    QString text = QString::fromUtf8(reader.readAllStandardOutput());
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    });
    return text.simplified();
}

// How many characters of the text fall in the given ranges.
qsizetype countIn(const QString &text, std::initializer_list<std::pair<char16_t, char16_t>> ranges)
{
    return std::count_if(text.cbegin(), text.cend(), [&](QChar c) {
        return std::any_of(ranges.begin(), ranges.end(),
                           [&](const auto &range) { return c.unicode() >= range.first && c.unicode() <= range.second; });
    });
}

qsizetype presentationForms(const QString &text)
{
    return countIn(text, {{0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}});
}

// One line of text in the given face, alone on a page.
Report::Design oneLine(const QString &text, const QString &font)
{
    Report::Design design;
    design.name = QStringLiteral("Line");
    design.width = 9000;
    Report::Section &band = design.section(Report::SectionKind::ReportHeader);
    band.height = 1000;
    band.items << Report::labelItem(QStringLiteral("Text"), text, QRect(0, 0, 9000, 1000), font, 16, true);
    return design;
}

enum class Printed { Table, Card, Analysis };

}  // namespace

class TestSearchablePdf : public QObject
{
    Q_OBJECT

private slots:
    // Every report gives back the letters and digits stored: no shaped
    // forms, Persian digits as Persian digits, both names with the letters
    // each was stored in although the fonts draw initial ک and ك, and ی
    // and ي inside a word, with one glyph.
    void reportsGiveBackTheirText_data()
    {
        using namespace PrintedReports;
        QTest::addColumn<int>("report");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("result table") << int(Printed::Table)
                                      << QStringList{PersianName, ArabicName, Education, QStringLiteral("كارشناسي ارشد"),
                                                     QStringLiteral("پلاک ۱۲"), ReportText::EducationCaption,
                                                     ReportText::TableTitle.trimmed()};
        QTest::newRow("result card") << int(Printed::Card)
                                     << QStringList{PersianName, ArabicName, Education, Date, ReportText::CardTitle.trimmed(),
                                                    ReportText::CardResultCaption};
        QTest::newRow("analysis report") << int(Printed::Analysis)
                                         << QStringList{PersianName, ArabicName, Education, Date,
                                                        FrmAnalysisText::ReportTitle};
    }
    void reportsGiveBackTheirText()
    {
        QFETCH(int, report);
        QFETCH(QStringList, expected);
        Report::Design design;
        Report::Rows rows;
        switch (Printed(report)) {
        case Printed::Table:
            design = PrintedReports::table();
            rows = PrintedReports::tableRows();
            break;
        case Printed::Card:
            design = ResultReports::DataR1(PrintedReports::cardValues());
            rows.append({});
            break;
        case Printed::Analysis:
            design = PrintedReports::analysis();
            break;
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        QString error;
        QVERIFY2(Report::writePdf(Report::Layout(design, rows), path, design.displayName(), &error), qPrintable(error));

        const QString text = extractedText(path);
        QVERIFY2(!text.isEmpty(), "no text extracted");
        QCOMPARE(presentationForms(text), 0);
        QCOMPARE(countIn(text, {{0x0660, 0x0669}}), 0);  // no Arabic-Indic digits
        QVERIFY(countIn(text, {{0x06F0, 0x06F9}}) > 0);
        for (const QString &stored : expected)
            QVERIFY2(text.contains(stored), qPrintable(QStringLiteral("«%1» not in: %2").arg(stored, text)));
    }

    // One line comes back exactly as stored, whatever its letters share with
    // others in the font: shaped joins, ligatures, the half space, marks and
    // both kinds of digits.
    void lineComesBackAsStored_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("text");
        const QString nazanin = QStringLiteral("B Nazanin");
        QTest::newRow("letters that do not join the next") << nazanin << QStringLiteral("دکتری");
        QTest::newRow("lam alef ligature") << nazanin << QStringLiteral("پلاک تحصيلات");
        QTest::newRow("half space") << nazanin << QStringLiteral("نرم‌افزار آزمودنی‌ها");
        QTest::newRow("mark on a letter") << nazanin << QStringLiteral("محمّد");
        QTest::newRow("Persian and Arabic-Indic digits of one glyph") << nazanin << QStringLiteral("۱۴۰۵ ١٤٠٥ ۱۴۰۵");
        QTest::newRow("initial ک and ك of one glyph") << nazanin << QStringLiteral("کتاب كتاب کتاب");
        QTest::newRow("medial ی and ي of one glyph") << nazanin << QStringLiteral("بیت بيت بیت");
        QTest::newRow("titles") << QStringLiteral("B Titr") << QStringLiteral("مهدی کریمی علي كريمي");
        QTest::newRow("Naskh with digits") << QStringLiteral("Arabic Transparent") << QStringLiteral("علي كريمي ۱۴۰۵/۰۹/۲۰");
    }
    void lineComesBackAsStored()
    {
        QFETCH(QString, font);
        QFETCH(QString, text);
        const Report::Design design = oneLine(text, font);
        const Report::Rows none;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("line.pdf"));
        QString error;
        QVERIFY2(Report::writePdf(Report::Layout(design, none), path, design.displayName(), &error), qPrintable(error));
        QCOMPARE(extractedText(path), text);
    }

    // A negative item-total correlation reads with its minus before its
    // digits, as the window shows it: the last item falls as the rest rise.
    void negativeNumbersReadWithTheirSign()
    {
        QList<Analysis::SubjectRecord> subjects;
        for (int i = 0; i < 4; ++i) {
            Analysis::SubjectRecord subject;
            subject.code = QString::number(501 + i);
            subject.group = QStringLiteral("A");
            subject.score = QString::number(30 + 10 * i);
            subject.answers.fill(i + 1);
            subject.answers[19] = 4 - i;
            subjects << subject;
        }
        const Analysis::Results results = Analysis::analyse(subjects);
        QVERIFY(results.reliability.items[19].hasItemTotal);
        QCOMPARE(results.reliability.items[19].itemTotal, -1.0);
        QStringList items;
        for (int item = 1; item <= Analysis::kItems; ++item)
            items << PrintedReports::Education + QStringLiteral(" ") + QString::number(item);
        const Report::Design design =
            AnalysisReportDesign(results, items, PrintedReports::clinic(), PrintedReports::Date);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("analysis.pdf"));
        QString error;
        const Report::Rows none;
        QVERIFY2(Report::writePdf(Report::Layout(design, none), path, design.displayName(), &error), qPrintable(error));
        const QString text = extractedText(path);
        QVERIFY2(text.contains(QStringLiteral("-۱٫۰۰۰")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("۱٫۰۰۰-")), qPrintable(text));
    }

    // A report printed from the preview to a PDF file is written the same way.
    void printedToAFileIsSearchable()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("printed.pdf"));
        ReportPreview preview(PrintedReports::table(), PrintedReports::tableRows());
        preview.show();
        bool chosen = false;
        whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (printers && file) {
                printers->setCurrentIndex(printers->count() - 1);  // print to a PDF file
                file->setText(path);
                chosen = true;
            }
            dialog->accept();
        });
        click(preview, "Print");
        QVERIFY2(chosen, "the print dialog offers no PDF file");
        const QString text = extractedText(path);
        QCOMPARE(presentationForms(text), 0);
        QVERIFY2(text.contains(PrintedReports::ArabicName) && text.contains(PrintedReports::PersianName), qPrintable(text));
    }
};

QUORVEL_TEST_MAIN(TestSearchablePdf)

#include "tst_searchablepdf.moc"
