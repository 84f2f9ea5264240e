/*
 * Writes the score statistics to a PDF for the command line. It opens the database for reading,
 * then reads the results of the chosen group, the item texts and the clinic details. From these it
 * builds the analysis report design and lays it out with no data rows. After opening succeeds, the
 * database is closed on both the error path and the success path.
 */
#include "app/printanalysis.h"

#include "analysis/analysisreport.h"
#include "analysis/analysistext.h"
#include "analysis/groupresults.h"
#include "analysis/statistics.h"
#include "app/commandline.h"
#include "report/reportlayout.h"
#include "report/reportpainter.h"
#include "store/database.h"


int PrintAnalysis(const ProgramOptions &options)
{
    // The file is empty when it was given as "--print-analysis=".
    if (options.file.isEmpty())
        return CommandLine::fail(QStringLiteral("نام فایل PDF داده نشده است: --print-analysis FILE.pdf"));
    const QString pdfPath = options.file;

    QString reason;
    if (!CommandLine::openForReading(options.database, &reason))
        return CommandLine::fail(reason);
    const QString chosen = options.group;
    Analysis::Results results;
    const Analysis::ReadResult read = Analysis::readResults(chosen, &results);
    const QStringList items = Analysis::readItemTexts(&reason);
    ResultReports::Clinic clinic;
    QString clinicError;
    const bool clinicRead = ResultReports::ReadClinic(&clinic, &clinicError);
    if (read.status != Analysis::ReadStatus::Read || items.isEmpty() || !clinicRead) {
        Store::closeDatabase();
        // The results error is reported first, then the clinic error, and otherwise the item-text
        // reason.
        return CommandLine::fail(!read.error.isEmpty() ? read.error : !clinicRead ? clinicError : reason);
    }
    // An empty group means every group, so the report is titled with AnalysisText::AllGroups.
    const Report::Design design = AnalysisReportDesign(results, items, clinic,
                                                       chosen.isEmpty() ? AnalysisText::AllGroups : chosen);
    const Report::Rows none;
    const Report::Layout layout(design, none);
    QString error;
    const bool written = Report::writePdf(layout, pdfPath, design.displayName(), &error);
    Store::closeDatabase();
    return written ? 0 : CommandLine::fail(error);
}
