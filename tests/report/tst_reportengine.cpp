/*
 * Tests a report engine that lays a band design and its rows out on pages, paints the pages with
 * QPainter and writes them to PDF. The tests build designs with SampleTable helpers or
 * ResultReports, pass them with rows to Report::Layout, and check the placed items each page
 * returns. For drawing, they render a page to an image at a chosen resolution and measure its ink.
 * PDF tests check page count, text, size and metadata, and how failures are reported. Some tests
 * change global state (the umask, SafeFile's system calls) and restore it before any check can
 * return early.
 */
#include "calendar/module7.h"
#include "causes/causes.h"
#include "report/reportdesign.h"
#include "report/reportlayout.h"
#include "report/reportpainter.h"
#include "report/reporttext.h"
#include "report/resultreports.h"
#include "store/safefile.h"
#include "support/sampletable.h"
#include "ui/fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using Report::Item;
using Report::SectionKind;
using SampleTable::codeOf;
using SampleTable::field;
using SampleTable::label;
using SampleTable::tableDesign;
using SampleTable::tableRows;

namespace {

// The body starts one margin below the top of the page, where a page's first band sits.
constexpr int kBodyTop = Report::kPageMargin;
// Lowest point any band may reach. The page footer ends here (it starts at this minus its height),
// and the page mark is printed below it.
constexpr int kBodyBottom = Report::kPageHeight - Report::kPageMargin;

// Finds the band a placed item came from by comparing addresses, so placed.item must point into
// this same design's section items, not into a copy. Only section indices 0 to 4 are searched.
SectionKind sectionOf(const Report::Design &design, const Item *item)
{
    for (int kind = 0; kind < 5; ++kind)
        for (const Item &candidate : design.sections[kind].items)
            if (&candidate == item)
                return static_cast<SectionKind>(kind);
    // A pointer from any other design aborts the test run, not just this test.
    qFatal("placed item from outside the design");
}

// Every placed item of one band kind on a page.
QList<Report::PlacedItem> placedIn(const Report::Design &design, const Report::Page &page, SectionKind kind)
{
    QList<Report::PlacedItem> found;
    for (const Report::PlacedItem &placed : page.items)
        if (sectionOf(design, placed.item) == kind)
            found << placed;
    return found;
}

// The top of the band a placed item belongs to.
int bandTop(const Report::PlacedItem &placed)
{
    // The item's offset inside its band, subtracted from where it landed, gives the band's top on
    // the page. For example, an item 200 units down its band placed at 1640 means the band starts
    // at 1440.
    return placed.rect.top() - placed.item->rect.top();
}

// Paints one page onto a white image sized to the page at dotsPerInch. Design units are scaled so
// that 1440 of them make one inch.
QImage renderPage(const Report::Page &page, int dotsPerInch)
{
    // At 288 dots per inch the scale is 0.2 pixels per unit; at 96 it is 1/15, the factor later
    // tests use directly.
    const qreal scale = dotsPerInch / 1440.0;
    QImage image(qRound(Report::kPageWidth * scale), qRound(Report::kPageHeight * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The painter is already scaled, so paintPage draws in design units and needs no resolution of
    // its own.
    Report::paintPage(painter, page);
    return image;
}

// Bounding box of the non-white pixels inside area.
QRect inkIn(const QImage &image, const QRect &area)
{
    // Starts as a null rectangle. Uniting each non-white pixel grows it, and an all-white area
    // returns it still null, which callers test with isEmpty.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

}  // namespace

// Each slot is one behaviour of the engine. Most build their own design, rows and layout, so the
// slots do not depend on each other's order.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void rowsKeepEveryValueAsAppended()
    {
        // Rows hold values by field, in the order the field names are given here.
        Report::Rows rows({QStringLiteral("Code"), QStringLiteral("FName"), QStringLiteral("Sen")});
        const QList<QStringList> table{
            {QStringLiteral("12"), QStringLiteral("سارا"), QStringLiteral("29")},
            {QString(), QString(), QString()},
            {QStringLiteral("7"), QString(), QStringLiteral("کُد ۱۲ و «نیم‌فاصله»")},
            {QString(), QStringLiteral("x"), QString()},
        };
        for (const QStringList &values : table)
            rows.append(values);
        // A shorter list leaves the later fields empty: row 4 has Code "short" and an empty Sen.
        rows.append({QStringLiteral("short")});  // missing values are empty
        // The extra fourth value does not add a row or a field. Sen still gets the third value,
        // "b", and the count stays at six.
        rows.append({QStringLiteral("8"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("extra")});

        QCOMPARE(rows.count(), 6);
        for (int row = 0; row < table.size(); ++row)
            for (int column = 0; column < 3; ++column)
                QCOMPARE(rows.value(row, rows.fields().at(column)), table[row][column]);
        // Rows 4 and 5 are the short and long rows appended after the four table rows.
        QCOMPARE(rows.value(4, QStringLiteral("Code")), QStringLiteral("short"));
        QCOMPARE(rows.value(4, QStringLiteral("Sen")), QString());
        QCOMPARE(rows.value(5, QStringLiteral("Sen")), QStringLiteral("b"));
        // Field names in any case; unknown fields and rows give empty text.
        QCOMPARE(rows.value(0, QStringLiteral("fname")), QStringLiteral("سارا"));
        QCOMPARE(rows.value(0, QStringLiteral("Missing")), QString());
        // Both -1 and 6, one past the last row, fall outside the rows and give empty text rather
        // than failing.
        QCOMPARE(rows.value(-1, QStringLiteral("Code")), QString());
        QCOMPARE(rows.value(6, QStringLiteral("Code")), QString());

        // With no fields, appended rows still count: two empty appends give a count of two.
        Report::Rows noFields;
        noFields.append({});
        noFields.append({});
        QCOMPARE(noFields.count(), 2);
    }

    void designFindsItsBandsItemsAndFields()
    {
        Report::Design design = tableDesign();
        // "code" in lower case binds the same field as the design's own Code field.
        design.section(SectionKind::Detail).items << field(QStringLiteral("txtAgain"), {}, QStringLiteral("code"));
        design.section(SectionKind::PageHeader).items << field(QStringLiteral("txtHead"), {}, QStringLiteral("Age"));
        // The repeated binding adds no second entry, and the page header's Age field does not
        // appear among the fields returned.
        QCOMPARE(design.fields(), (QStringList{QStringLiteral("Code"), QStringLiteral("Name")}));
        // Sections are found by name regardless of case; "section3" names the detail band, and an
        // unknown name gives null.
        QCOMPARE(design.section(QStringLiteral("section3")), &design.section(SectionKind::Detail));
        QCOMPARE(design.section(QStringLiteral("Section9")), nullptr);
        Report::Section &detail = design.section(SectionKind::Detail);
        // Item names also match regardless of case and return the address inside the section's own
        // list, here its third item.
        QCOMPARE(detail.item(QStringLiteral("TXTNAME")), &detail.items[2]);
        QCOMPARE(detail.item(QStringLiteral("Title")), nullptr);
    }

    // Each case gives row count, page footer height, report footer height and expected pages. The
    // page counts show where the closing band lands: after 31 rows the first page has no room left
    // for it, while 32 rows fit when there is no page footer.
    void layoutPlacesEveryBand_data()
    {
        QTest::addColumn<qint64>("rowCount");
        QTest::addColumn<int>("pageFooterHeight");
        QTest::addColumn<int>("reportFooterHeight");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows") << qint64(0) << 400 << 600 << 1;
        QTest::newRow("a few rows") << qint64(5) << 400 << 600 << 1;
        QTest::newRow("first page full: closing line on a page of its own") << qint64(31) << 400 << 600 << 2;
        QTest::newRow("closing line after the last rows") << qint64(40) << 400 << 600 << 2;
        QTest::newRow("second page full") << qint64(65) << 400 << 600 << 3;
        QTest::newRow("no closing band") << qint64(31) << 400 << 0 << 1;
        QTest::newRow("no page footer: one row more") << qint64(32) << 0 << 600 << 2;
        // By the counts in runningNumberBelongsToTheLayout, page one holds 31 rows and each later
        // page 34. 31 + 293 × 34 = 9993 leaves 7 rows for a 295th page, with room for the closing
        // band.
        QTest::newRow("ten thousand rows") << qint64(10000) << 400 << 600 << 295;
    }

    void layoutPlacesEveryBand()
    {
        QFETCH(qint64, rowCount);
        QFETCH(int, pageFooterHeight);
        QFETCH(int, reportFooterHeight);
        QFETCH(int, pages);
        // Both footer heights come from the data row, so a height of 0 drops that band from the
        // design.
        const Report::Design design = tableDesign(reportFooterHeight, pageFooterHeight);
        const Report::Rows rows = tableRows(rowCount);
        const Report::Layout layout(design, rows);
        QCOMPARE(layout.pageCount(), pages);

        // Pages centre the design across their width, so every item keeps its own left offset from
        // that edge.
        const int bodyLeft = (Report::kPageWidth - design.width) / 2;
        // Detail lines must end above the page footer, which takes the lowest pageFooterHeight
        // units of the body.
        const int detailBottom = kBodyBottom - pageFooterHeight;
        const int detailHeight = design.section(SectionKind::Detail).height;
        const auto itemsOf = [&](SectionKind kind) { return design.section(kind).items.size(); };
        QStringList numbers;
        int closingPage = -1;
        for (int index = 0; index < layout.pageCount(); ++index) {
            const Report::Page page = layout.page(index);
            for (const Report::PlacedItem &placed : page.items)
                QCOMPARE(placed.rect.left(), bodyLeft + placed.item->rect.left());

            const auto titles = placedIn(design, page, SectionKind::ReportHeader);
            // The report header prints only on the first page, at the top of the body.
            QCOMPARE(titles.size(), index == 0 ? itemsOf(SectionKind::ReportHeader) : 0);
            if (index == 0)
                QCOMPARE(bandTop(titles.first()), kBodyTop);
            const auto captions = placedIn(design, page, SectionKind::PageHeader);
            QCOMPARE(captions.size(), itemsOf(SectionKind::PageHeader));
            // Page captions follow the report header on the first page and start at the body's top
            // on the others.
            const int captionsTop = kBodyTop + (index == 0 ? design.section(SectionKind::ReportHeader).height : 0);
            for (const Report::PlacedItem &placed : captions)
                QCOMPARE(bandTop(placed), captionsTop);

            // Detail lines follow the captions one under another, inside the body.
            int nextTop = captionsTop + design.section(SectionKind::PageHeader).height;
            // Codes on this page must continue from the layout's first row for it, so each row is
            // checked on the page it lands on.
            qint64 row = layout.firstRow(index);
            const auto lines = placedIn(design, page, SectionKind::Detail);
            // Every row on the page places every detail item once.
            QCOMPARE(lines.size(), layout.rowCountOn(index) * itemsOf(SectionKind::Detail));
            for (const Report::PlacedItem &placed : lines) {
                if (placed.item->name == QLatin1String("txtRow")) {
                    QCOMPARE(bandTop(placed), nextTop);
                    // Each line's band must end at or above the page footer's top, so the page
                    // never overflows.
                    QVERIFY2(nextTop + detailHeight <= detailBottom, qPrintable(QStringLiteral("page %1").arg(index + 1)));
                    nextTop += detailHeight;
                    numbers << placed.text;
                } else if (placed.item->name == QLatin1String("txtCode")) {
                    // The row counter moves only on the code item, checking codes in the same
                    // order as rows were placed.
                    QCOMPARE(placed.text, codeOf(row++));
                }
            }

            const auto notes = placedIn(design, page, SectionKind::PageFooter);
            // A zero-height page footer places nothing.
            QCOMPARE(notes.size(), pageFooterHeight > 0 ? itemsOf(SectionKind::PageFooter) : 0);
            for (const Report::PlacedItem &placed : notes)
                QCOMPARE(bandTop(placed), detailBottom);

            const auto closing = placedIn(design, page, SectionKind::ReportFooter);
            if (!closing.isEmpty()) {
                // The closing band may appear on one page only; a second one fails here.
                QCOMPARE(closingPage, -1);
                closingPage = index;
                // It starts right under the last detail line, not at the bottom of the page.
                QCOMPARE(bandTop(closing.first()), nextTop);
                QVERIFY(nextTop + reportFooterHeight <= detailBottom);
            }
        }
        // With a closing band it must be on the last page; with none, closingPage stays -1.
        QCOMPARE(closingPage, reportFooterHeight > 0 ? layout.pageCount() - 1 : -1);

        QStringList expected;
        for (qint64 row = 0; row < rowCount; ++row)
            expected << QString::number(row + 1);
        // Running numbers go from 1 to rowCount across all pages with none repeated or skipped.
        QCOMPARE(numbers, expected);
    }

    // The running number is the row's place in this layout, whichever page is
    // asked for first, and starts again with every layout.
    void runningNumberBelongsToTheLayout()
    {
        const Report::Design design = tableDesign();
        const Report::Rows rows = tableRows(100);
        const auto firstNumber = [&](const Report::Layout &layout, int page) {
            for (const Report::PlacedItem &placed : layout.page(page).items)
                if (placed.item->name == QLatin1String("txtRow"))
                    return placed.text;
            return QString();
        };
        const Report::Layout first(design, rows);
        // Page 2 is asked for first, and its first number is still 66: pages one and two hold rows
        // 1 to 65, so the numbering comes from the row's place, not the order pages are built.
        QCOMPARE(firstNumber(first, 2), QStringLiteral("66"));
        QCOMPARE(firstNumber(first, 0), QStringLiteral("1"));
        // A second layout over the same rows starts its numbers again, so 32 opens its second
        // page.
        const Report::Layout second(design, rows);
        QCOMPARE(firstNumber(second, 1), QStringLiteral("32"));
        QCOMPARE(firstNumber(second, 0), QStringLiteral("1"));
    }

    void detailTallerThanThePagePrintsOneRowAPage()
    {
        const Report::Design design = tableDesign(600, 400, 20000);
        const Report::Rows rows = tableRows(3);
        const Report::Layout layout(design, rows);
        // Three rows each taller than a page take a page each, and the closing band needs a
        // fourth.
        QCOMPARE(layout.pageCount(), 4);  // and the closing line on a page of its own
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(layout.firstRow(page), page);
            QCOMPARE(layout.rowCountOn(page), 1);
        }
        QCOMPARE(layout.rowCountOn(3), 0);
        QCOMPARE(placedIn(design, layout.page(3), SectionKind::ReportFooter).size(), 1);
    }

    // Left and right are the paper's edges in right-to-left text, and the
    // text's size on paper does not depend on the device's resolution.
    void paintedTextKeepsItsEdgeAndSize()
    {
        Report::Design design;
        design.width = 9000;
        Report::Section &band = design.section(SectionKind::ReportHeader);
        band.height = 3000;
        band.items << label(QStringLiteral("Left"), {0, 0, 9000, 1000}, QStringLiteral("کد ۱۲"), Qt::AlignLeft | Qt::AlignVCenter)
                   << label(QStringLiteral("Right"), {0, 1000, 9000, 1000}, QStringLiteral("کد ۱۲"),
                            Qt::AlignRight | Qt::AlignVCenter);
        // The image item has no text; it fills its rectangle with red, checked at the end.
        band.items[0].pointSize = band.items[1].pointSize = 16;
        Item fill;
        fill.kind = Item::Kind::Image;
        fill.rect = {0, 2200, 9000, 600};
        fill.colour = Qt::red;
        band.items << fill;
        const Report::Rows none;
        const Report::Layout layout(design, none);
        const Report::Page page = layout.page(0);

        const auto bandRect = [](int dpi, int top) {
            const qreal s = dpi / 1440.0;
            // Pixel rectangle of one 1000-unit strip of the header band, starting top units below
            // the body's top, at the given resolution.
            return QRect(qRound(1453 * s), qRound((kBodyTop + top) * s), qRound(9000 * s), qRound(1000 * s));
        };
        const QImage screen = renderPage(page, 96);
        const QRect left = inkIn(screen, bandRect(96, 0));
        const QRect right = inkIn(screen, bandRect(96, 1000));
        // The strip's centre splits it into left and right halves; each label's ink must stay in
        // its own half.
        const int middle = bandRect(96, 0).center().x();
        QVERIFY2(left.right() < middle, "left-aligned text is not at the left edge");
        QVERIFY2(right.left() > middle, "right-aligned text is not at the right edge");
        // 16 points is about 21 pixels at 96 dots per inch.
        QVERIFY2(left.height() >= 8 && left.height() <= 32, qPrintable(QString::number(left.height())));

        // The same page at three times the resolution.
        const QImage print = renderPage(page, 288);
        const QRect printed = inkIn(print, bandRect(288, 0));
        // The printed text must be three times as wide in pixels, within a fifth of the screen
        // width, so its size on paper stays the same.
        QVERIFY(qAbs(printed.width() - 3 * left.width()) <= left.width() / 5);
        // 2500 is the middle of the red strip's 2200 to 2800 span, and dividing by 15 converts
        // units to pixels at 96 dots per inch.
        QCOMPARE(QColor(screen.pixel(bandRect(96, 2200).center().x(), qRound((kBodyTop + 2500) / 15.0))), QColor(Qt::red));
    }

    // The address caption is stored colon first; printed, the colon must
    // follow the word as Persian reads, on its left.
    void tableAddressCaptionReadsWordThenColon()
    {
        // The result table design, built for an empty Clinic, supplies the stored caption item.
        const Report::Design table = ResultReports::DataRPrint(ResultReports::Clinic{});
        const Item *stored = nullptr;
        for (const Item &item : table.section(SectionKind::ReportFooter).items)
            if (item.name == u"Label15")
                stored = &item;
        QVERIFY(stored);
        QCOMPARE(stored->text, ReportText::AddressCaption);
        // Renders one copy of the caption item, with the given text, alone in a report header so
        // nothing else inks the band.
        const auto render = [&](const QString &text) {
            Report::Design design;
            design.width = table.width;
            design.section(SectionKind::ReportHeader).height = 1000;
            Item caption = *stored;
            caption.text = text;
            design.section(SectionKind::ReportHeader).items << caption;
            const Report::Rows none;
            return renderPage(Report::Layout(design, none).page(0), 288);
        };
        const QImage whole = render(stored->text);
        // Dropping the first character leaves the word without its colon.
        const QImage word = render(stored->text.mid(1));
        // Pixels from the top of the page to the end of the 1000-unit band, at 0.2 pixels per
        // unit.
        const QRect band(0, 0, whole.width(), qRound((kBodyTop + 1000) * 0.2));
        const QRect wordInk = inkIn(word, band);
        const QRect wholeInk = inkIn(whole, band);
        QVERIFY(!wordInk.isEmpty());
        // The word stands where it stands alone, at the right edge, and the
        // colon's ink is all on its left.
        QCOMPARE(whole.copy(wordInk), word.copy(wordInk));
        // The whole caption's ink reaches more than two pixels further left than the word alone,
        // and ends at the same right edge.
        QVERIFY2(wholeInk.left() < wordInk.left() - 2 && wholeInk.right() == wordInk.right(),
                 "the colon is not on the word's left");
    }

    // The score is what the card is for: its digits print taller than
    // the other values' digits.
    void cardScoreStandsOut()
    {
        ResultReports::CardValues values;
        values.code = QStringLiteral("1024");
        values.score = QStringLiteral("59");
        // The card is built from the values; its one row is empty, since the values come from the
        // design, not from the row.
        const Report::Design card = ResultReports::DataR1(values);
        Report::Rows rows;
        rows.append({});
        const Report::Layout layout(card, rows);
        const Report::Page page = layout.page(0);
        const QImage printed = renderPage(page, 288);
        QHash<QString, int> inkHeights;
        for (const Report::PlacedItem &placed : page.items)
            if (placed.item->name == u"Label15" || placed.item->name == u"Label23") {
                // 288 dots per inch is 0.2 pixels per design unit.
                const qreal s = 288 / 1440.0;
                const QRect area(qRound(placed.rect.left() * s), qRound(placed.rect.top() * s),
                                 qRound(placed.rect.width() * s), qRound(placed.rect.height() * s));
                // Only the digits: the card's background is pale, the text black.
                QRect ink;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (qGray(printed.pixel(x, y)) < 100)
                            ink |= QRect(x, y, 1, 1);
                inkHeights.insert(placed.item->name, ink.height());
            }
        QVERIFY(inkHeights.value(QStringLiteral("Label15")) > 0);
        // The score's digits must stand at least 1.3 times as tall as the code's; a code height of
        // 0 fails the check before this.
        QVERIFY2(inkHeights.value(QStringLiteral("Label23")) >= 1.3 * inkHeights.value(QStringLiteral("Label15")),
                 qPrintable(QStringLiteral("score %1 px, code %2 px")
                                .arg(inkHeights.value(QStringLiteral("Label23")))
                                .arg(inkHeights.value(QStringLiteral("Label15")))));
    }

    // The first row's captions keep clear of the right edge of the card's
    // pill each shares with its value: 2 mm at least between ink and rim.
    void cardCaptionsKeepClearOfTheirPills()
    {
        ResultReports::CardValues values;
        values.code = QStringLiteral("1024");
        const Report::Design card = ResultReports::DataR1(values);
        Report::Rows rows;
        rows.append({});
        const Report::Layout layout(card, rows);
        const Report::Page page = layout.page(0);
        constexpr int dpi = 288;
        const QImage printed = renderPage(page, dpi);
        const qreal s = dpi / 1440.0;
        // A rim pixel is within 25 of each channel of the pill's rim colour, which allows for
        // antialiasing.
        const auto isRim = [](QRgb pixel) {
            return qAbs(qRed(pixel) - 0xc3) < 25 && qAbs(qGreen(pixel) - 0xd2) < 25 && qAbs(qBlue(pixel) - 0xde) < 25;
        };
        int checked = 0;
        for (const Report::PlacedItem &placed : page.items) {
            if (placed.item->name != u"Label2" && placed.item->name != u"Label7" && placed.item->name != u"Label10"
                && placed.item->name != u"Label6" && placed.item->name != u"Label4")
                continue;
            // The area reaches 100 units, 20 pixels here, to the left of the label's rectangle.
            const QRect area(qRound((placed.rect.left() - 100) * s), qRound(placed.rect.top() * s),
                             qRound((placed.rect.width() + 100) * s), qRound(placed.rect.height() * s));
            QRect ink;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(printed.pixel(x, y)) < 100)
                        ink |= QRect(x, y, 1, 1);
            QVERIFY2(!ink.isEmpty(), qPrintable(placed.item->name));
            const int y = ink.center().y();
            // Scans right along the ink's middle row for the first rim pixel. Reaching the image's
            // edge without one fails the next check.
            int rim = ink.right() + 1;
            while (rim < printed.width() && !isRim(printed.pixel(rim, y)))
                ++rim;
            QVERIFY2(rim < printed.width(), qPrintable(placed.item->name));
            // Pixels to millimetres: at 288 dots per inch, 2 mm is about 22.7 pixels, so at least
            // 23 clear pixels are needed.
            const double gapMm = (rim - ink.right() - 1) * 25.4 / dpi;
            QVERIFY2(gapMm >= 2.0, qPrintable(QStringLiteral("%1: %2 mm").arg(placed.item->name).arg(gapMm, 0, 'f', 1)));
            ++checked;
        }
        // Each of the five named captions must have been found and checked.
        QCOMPARE(checked, 5);
    }

    // A code longer than its column (seven digits and more) is printed whole,
    // in a smaller face, inside its box: nothing of it runs over the rules.
    void longCodeIsPrintedWholeInsideItsBox_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("four digits") << QStringLiteral("1024");
        QTest::newRow("seven digits") << QStringLiteral("1234567");
        QTest::newRow("ten digits") << QStringLiteral("9876543210");
    }
    void longCodeIsPrintedWholeInsideItsBox()
    {
        QFETCH(QString, code);
        const Report::Design table = ResultReports::DataRPrint(ResultReports::Clinic{});
        // Lays out one row whose Code field holds value, with every other field empty, and records
        // the code item's placed box in pixels.
        const auto render = [&](const QString &value, QRect *box) {
            Report::Rows rows(ResultReports::DataRPrintFields());
            QStringList values;
            for (const QString &field : ResultReports::DataRPrintFields())
                values << (field == u"Code" ? value : QString());
            rows.append(values);
            const Report::Layout layout(table, rows);
            const Report::Page page = layout.page(0);
            for (const Report::PlacedItem &placed : page.items)
                if (placed.item->name == u"txtCode") {
                    const qreal s = 288 / 1440.0;
                    *box = QRect(qRound(placed.rect.left() * s), qRound(placed.rect.top() * s), qRound(placed.rect.width() * s),
                                 qRound(placed.rect.height() * s));
                }
            return renderPage(page, 288);
        };
        QRect box;
        const QImage printed = render(code, &box);
        // The blank render records the same box, since only the code's text differs between the
        // two layouts.
        const QImage blank = render(QString(), &box);
        QVERIFY(box.isValid());
        // Pixels that differ between the two renders are exactly the code's own ink.
        QRect ink;
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x)
                if (printed.pixel(x, y) != blank.pixel(x, y))
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // No pixel of the code may fall outside its item's box.
        QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the box %5,%6 %7x%8")
                                                   .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                                   .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        // Every digit is there, on one line: the printed ink has the shape of
        // the whole code printed with room to spare (cut, it would be
        // narrower for its height; wrapped, taller for its width).
        const Item *field = nullptr;
        for (const Item &item : table.section(SectionKind::Detail).items)
            if (item.name == u"txtCode")
                field = &item;
        QVERIFY(field);
        Report::Design wide;
        wide.width = 9000;
        wide.section(SectionKind::ReportHeader).height = 1000;
        Item alone = *field;
        // The same item turned into a plain label with the code as its text, in a 9000-unit box
        // wide enough for any case here.
        alone.kind = Item::Kind::Label;
        alone.text = code;
        alone.rect = QRect(0, 0, 9000, 1000);
        wide.section(SectionKind::ReportHeader).items << alone;
        const Report::Rows none;
        const QImage free = renderPage(Report::Layout(wide, none).page(0), 288);
        // The ink of the code printed at its natural size serves as reference.
        const QRect natural = inkIn(free, QRect(0, 0, free.width(), qRound((kBodyTop + 1000) * 0.2)));
        QVERIFY(!natural.isEmpty());
        // Width over height of the ink: a cut code would give a smaller ratio, a wrapped one a
        // smaller one as well through a taller block.
        const double shape = double(ink.width()) / ink.height();
        const double naturalShape = double(natural.width()) / natural.height();
        // The printed shape must match the natural one within 15 percent either way.
        QVERIFY2(shape > naturalShape * 0.85 && shape < naturalShape * 1.15,
                 qPrintable(QStringLiteral("printed %1x%2, whole %3x%4").arg(ink.width()).arg(ink.height())
                                .arg(natural.width()).arg(natural.height())));
    }

    // Every page of the result table carries its number among all pages and
    // the date and time of printing, in the margin under the table's own bands.
    void everyTablePageIsNumberedAndDated()
    {
        const Report::Design design = ResultReports::DataRPrint(ResultReports::Clinic{});
        Report::Rows rows(ResultReports::DataRPrintFields());
        // 70 rows are enough for at least three pages; each Code is distinct and every other field
        // is "x".
        for (int i = 0; i < 70; ++i) {
            QStringList values;
            for (const QString &field : ResultReports::DataRPrintFields())
                values << (field == u"Code" ? QString::number(1000 + i) : QStringLiteral("x"));
            rows.append(values);
        }
        const Report::Layout layout(design, rows);
        QVERIFY(layout.pageCount() >= 3);
        // Turns each digit into the digit with the same value in the block starting at U+06F0.
        const auto persian = [](QString text) {
            for (QChar &c : text)
                if (c.isDigit())
                    c = QChar(0x06F0 + c.digitValue());
            return text;
        };
        // The date is taken once, before the loop, in the solar form.
        const QString today = persian(Module7::SolarDateText(QDate::currentDate()));
        for (int index = 0; index < layout.pageCount(); ++index) {
            QStringList marks;
            int lowestBand = 0;
            for (const Report::PlacedItem &placed : layout.page(index).items) {
                if (placed.item->name == u"PageMark") {
                    marks << placed.text;
                    // The mark must sit below the body and above the bottom edge of the page.
                    QVERIFY(placed.rect.top() >= kBodyBottom && placed.rect.bottom() < Report::kPageHeight);
                } else {
                    // Tracks the lowest edge of every other item on the page.
                    lowestBand = qMax(lowestBand, placed.rect.bottom());
                }
            }
            QCOMPARE(marks.size(), 1);
            // The mark starts with the page's place among all pages, in Persian digits, for
            // example page 2 of 3.
            QVERIFY2(marks.first().startsWith(persian(QStringLiteral("صفحه %1 از %2").arg(index + 1).arg(layout.pageCount()))),
                     qPrintable(marks.first()));
            QVERIFY2(marks.first().contains(today), qPrintable(marks.first()));
            // No band item may reach into the margin where the mark is printed.
            QVERIFY(lowestBand <= kBodyBottom);
        }
    }

    void pdfHoldsEveryPageAndRow()
    {
        QTemporaryDir folder;
        const Report::Design design = tableDesign();
        const Report::Rows rows = tableRows(40);
        const Report::Layout layout(design, rows);
        const QString path = folder.filePath(QStringLiteral("results.pdf"));
        QString error;
        // The third argument becomes the document's title, checked below.
        QVERIFY2(Report::writePdf(layout, path, QStringLiteral("نتایج"), &error), qPrintable(error));

        QPdfDocument pdf;
        // The written file must load as a PDF without error.
        QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), layout.pageCount());
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("نتایج"));
        const QSizeF a4 = pdf.pagePointSize(0);
        // The page size in points must be A4's, within one point.
        QVERIFY(qAbs(a4.width() - 595.3) < 1 && qAbs(a4.height() - 841.9) < 1);
        const QString firstPage = pdf.getAllText(0).text();
        QVERIFY(firstPage.contains(codeOf(0)));
        QVERIFY(firstPage.contains(codeOf(30)));
        // Code 30 is the 31st and last row of the first page, so the 32nd row must start page two.
        QVERIFY(!firstPage.contains(codeOf(31)));
        QVERIFY(pdf.getAllText(1).text().contains(codeOf(39)));
    }

    // A saved report is its owner's alone, whatever the umask and whatever
    // mode the file it replaces had.
    void pdfIsPrivate()
    {
        QTemporaryDir folder;
        const Report::Design design = tableDesign();
        const Report::Rows rows = tableRows(3);
        const Report::Layout layout(design, rows);
        const QString path = folder.filePath(QStringLiteral("results.pdf"));
        {
            // A previous file at the target path, which the writer must replace.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        // The old file is readable by all and writable by others, so any of these bits left in the
        // result shows the mode came from it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
                                                | QFile::WriteOther));
        // With the umask at zero, only the mode the writer asks for decides the file's
        // permissions.
        const mode_t previous = ::umask(0);
        QString error;
        // The umask is restored right after the call, before any check can return early and leave
        // it at zero for later tests.
        const bool written = Report::writePdf(layout, path, QStringLiteral("Sample"), &error);
        ::umask(previous);
        QVERIFY2(written, qPrintable(error));
        // The user flags are masked off because Qt reports them for the running user, who owns the
        // file; what remains must be the owner's read and write only.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // Hidden files are listed too, so a temporary left behind by the writer would fail this.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("results.pdf")});
    }

    // Rows streamed from the store whose read failed midway: no file, and the cause
    // in Persian; the driver's words go to the error output.
    void pdfOfRowsThatFailedNamesTheCauseOnly_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("cause");
        // A store failure reported as such keeps its own cause.
        QTest::newRow("a lost server") << int(StoreFailure::Unreachable)
                                       << QStringLiteral("server closed the connection unexpectedly")
                                       << int(StoreFailure::Unreachable);
        // A failure with no kind of its own is still reported as a full disk when the driver's
        // words say so.
        QTest::newRow("a full disk told by words only") << int(StoreFailure::Other)
                                                        << QStringLiteral("database or disk is full")
                                                        << int(StoreFailure::DiskFull);
    }
    void pdfOfRowsThatFailedNamesTheCauseOnly()
    {
        QFETCH(int, failure);
        QFETCH(QString, words);
        QFETCH(int, cause);
        // Rows whose read failed, as a store's streamed rows tell it.
        class FailedRows : public Report::RowSource
        {
        public:
            // Holds the failure and the driver's words the layout reads back when writing.
            FailedRows(StoreFailure failure, const QString &words) : m_failure(failure), m_words(words) {}
            // Three rows with empty values, enough to make a page.
            qint64 count() const override { return 3; }
            QString value(qint64, const QString &) const override { return {}; }
            // The driver's words travel only through readError; the user's error text must not
            // carry them.
            QString readError() const override { return m_words; }
            // The kind of failure picks the Persian cause given to the user.
            StoreFailure readFailure() const override { return m_failure; }

        private:
            StoreFailure m_failure;
            QString m_words;
        };
        QTemporaryDir folder;
        const Report::Design design = tableDesign();
        // The layout takes a row source, here one that reports a failed read.
        const FailedRows rows(StoreFailure(failure), words);
        const Report::Layout layout(design, rows);
        const QString path = folder.filePath(QStringLiteral("results.pdf"));
        QString error;
        // The driver's words must be logged as this exact warning; if it never comes, the test
        // fails.
        QTest::ignoreMessage(QtWarningMsg, QStringLiteral("quorvel: report: %1").arg(words).toUtf8().constData());
        QVERIFY(!Report::writePdf(layout, path, QStringLiteral("Sample"), &error));
        // The error ends with the cause's Persian text from Causes.
        QVERIFY2(error.endsWith(Causes::storeCause(StoreFailure(cause))), qPrintable(error));
        // Only the path and the format's name are Latin.
        QVERIFY2(!QString(error).remove(path).remove(QStringLiteral("PDF")).contains(
                     QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(error));
        // A failed read leaves the folder empty: no PDF and no temporary.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The disk fills while the finished document is written: the cause is
    // the disk's, and nothing is left, neither the file nor its temporary.
    void pdfOnAFullDiskNamesTheDiskAndWritesNothing()
    {
        QTemporaryDir folder;
        const Report::Design design = tableDesign();
        const Report::Rows rows = tableRows(3);
        const Report::Layout layout(design, rows);
        const QString path = folder.filePath(QStringLiteral("results.pdf"));
        // Replaces the first call, the one shaped like write, with one that always fails as a full
        // disk, keeping the real fsync, close and rename.
        const SafeFile::SystemCalls full{[](int, const void *, size_t) -> ssize_t {
                                              errno = ENOSPC;
                                              return -1;
                                          },
                                          ::fsync, ::close, ::rename};
        QString error;
        // The failing calls stay installed only for this one write.
        SafeFile::setSystemCalls(&full);
        const bool written = Report::writePdf(layout, path, QStringLiteral("Sample"), &error);
        // They are removed before any check, since a failing QVERIFY returns at once and would
        // leave them for later tests.
        SafeFile::setSystemCalls(nullptr);
        QVERIFY(!written);
        // The error ends with SafeFile's own description of ENOSPC for this path.
        QVERIFY2(error.endsWith(SafeFile::describeError(ENOSPC, path)), qPrintable(error));
        // Hidden entries are listed so a leftover temporary file would also fail the test.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void pdfToAMissingFolderFailsAndWritesNothing()
    {
        QTemporaryDir folder;
        const Report::Design design = tableDesign();
        const Report::Rows rows = tableRows(3);
        const Report::Layout layout(design, rows);
        // The missing subfolder is not created for the file.
        const QString path = folder.filePath(QStringLiteral("missing/results.pdf"));
        QString error;
        QVERIFY(!Report::writePdf(layout, path, QStringLiteral("Sample"), &error));
        // The error names the file it could not write.
        QVERIFY(error.contains(QStringLiteral("results.pdf")));
        QVERIFY(!QFile::exists(path));
        // Nothing appears in the parent folder, not even the missing subfolder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

// The engine draws with Qt Gui alone: a GUI application without widgets, set
// up as the program sets itself up for printing.
int main(int argc, char **argv)
{
    // A QGuiApplication is needed for fonts and painting, with no widgets.
    QGuiApplication app(argc, argv);
    // Right-to-left direction, as the program sets it for printing, which the alignment tests
    // depend on.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // Font substitutions are installed before any test paints text.
    installFontSubstitutions();
    TestReportEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportengine.moc"
