#pragma once

#include "analysis/statistics.h"
#include "analysis/subjectrecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The chosen subjects written for statistics packages and spreadsheets: an
// SPSS system file, an Excel workbook or a CSV file with its codebook beside
// it. The subjects stream through: each row is written as it is read and
// nothing holds them all. Each file is written to a private temporary file
// beside the target and renamed into place only when whole; a failure or a
// cancel leaves nothing under the chosen name.
namespace Analysis {

enum class ExportFormat { Sav, Xlsx, Csv };

// The format named by the file's extension (.sav, .xlsx, .csv, any case).
std::optional<ExportFormat> formatForPath(const QString &path);

struct ExportResult
{
    bool written = false;
    bool cancelled = false;
    QString error;  // Persian, with the path and the cause, when neither
};

// Gives each subject's row to visit in the order of the codes, as
// forEachRow does; visit returns false to stop.
using RowSource = std::function<ReadResult(const RowVisitor &visit)>;

struct ExportInput
{
    RowSource rows;
    qint64 count = 0;       // how many rows the source gives (the SPSS header names it first)
    QStringList itemTexts;  // twenty
    QString groupLabel;     // the choice, as the window shows it
    QDateTime madeAt = QDateTime::currentDateTime();

    // The subjects of a list as a source.
    static ExportInput ofSubjects(const QList<SubjectRecord> &subjects, const QStringList &itemTexts,
                                  const QString &groupLabel);
};

ExportResult exportSubjects(const QString &path, ExportFormat format, const ExportInput &input,
                            const Progress &progress = {});

// Reads every column of the group's subjects (every group when empty) fresh
// from the program's connection and exports them as they are read; the
// statistics of the workbook are summed on the way. A failed read names the
// store's cause; a stopped one is cancelled.
ExportResult exportGroup(const QString &path, ExportFormat format, const QString &group, const QString &groupLabel,
                         const QStringList &itemTexts, const Progress &progress = {});

// The CSV export's codebook, written beside it: results.csv gives results-codebook.csv.
QString codebookPathFor(const QString &csvPath);

// The Gregorian date of a stored solar date (1405/09/19), or none.
std::optional<QDate> gregorianOfStored(QByteArrayView storedDate);

}  // namespace Analysis
