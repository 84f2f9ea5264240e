/*
 * Writes the subjects of one export to an SPSS file through ReadStat, to a CSV file with a
 * codebook CSV beside it, or to an Excel workbook through libxlsxwriter. `exportSubjects` checks
 * the targets and opens a `SafeFile::Writer`, then calls the writer for the format. Each writer
 * hands a row visitor to `Run::read`, which pulls rows from `input.rows` and records progress,
 * cancellation, read failure and any refusal in the shared `Run`. After the writer returns, a
 * cancelled, refused or failed export discards the file; otherwise the CSV codebook is written and
 * the files are finished, committed and recorded in the audit trail. `exportGroup` streams rows
 * from the store after counting them, and `ExportInput::ofSubjects` feeds subjects already in
 * memory through `RecordRow`.
 */
#include "analysis/exports.h"

#include "analysis/analysistext.h"
#include "analysis/codebook.h"
#include "calendar/module7.h"
#include "causes/causes.h"
#include "store/safefile.h"
#include "store/audittrail.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>

#include <readstat.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <memory>

namespace Analysis {

namespace {

using Codebook::Kind;
using Codebook::Variable;

// Puts the cause into the WriteFailed text together with the file's path, for the operator.
QString failure(const QString &path, const QString &cause)
{
    return AnalysisText::WriteFailed.arg(path, cause);
}

// Why a library could not write the file at path, in the operator's words.
// Its own words go to the error output. The system's cause shows when the
// disk is full or cannot be written: error is errno just after the failure
// (0 when the failure had nothing to do with the disk), and the target's
// disk is looked at besides, since a library may have called more after
// the write that failed.
QString libraryFailure(const char *library, const QString &words, int error, const QString &path)
{
    // The library's own message goes only to the detail log; the operator gets the text built
    // below.
    Causes::logDetail(QStringLiteral("export: %1").arg(QLatin1String(library)), words);
    // These errno values describe the disk itself, so the system's description is used directly.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case EIO:
        return SafeFile::describeError(error, path);
    default:
        break;
    }
    // A disk with less room than a small workbook needs has run out of it.
    constexpr qint64 kNoRoom = 64 * 1024;
    // The target's folder is inspected, because the file itself may not exist yet.
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.isReady()) {
        // A read-only disk is reported as EROFS even when errno did not say so.
        if (disk.isReadOnly())
            return SafeFile::describeError(EROFS, path);
        // Under 64 KiB free is treated as a full disk and reported as ENOSPC.
        if (disk.bytesAvailable() < kNoRoom)
            return SafeFile::describeError(ENOSPC, path);
    }
    // Neither errno nor the disk explains the failure, so the generic text is returned.
    return AnalysisText::FormatFailed;
}

// Bytes gathered into large blocks before they go to the file: one system
// call per block, not per row.
class BufferedOut
{
public:
    // The extra room past one block lets the append that crosses the limit usually fit without the
    // buffer growing.
    explicit BufferedOut(SafeFile::Writer &file) : m_file(file) { m_buffer.reserve(kBlock + 4096); }
    bool append(QByteArrayView bytes)
    {
        m_buffer.append(bytes);
        // The buffer is written out once it reaches 256 KiB. A false return means the write
        // failed, never that it is full.
        return m_buffer.size() < kBlock || flush();
    }
    bool append(char c)
    {
        m_buffer.append(c);
        return m_buffer.size() < kBlock || flush();
    }
    bool flush()
    {
        // A write counts as failed unless every buffered byte went out; an empty buffer counts as
        // success.
        const bool ok = m_buffer.isEmpty() || m_file.write(m_buffer) == m_buffer.size();
        // The buffer is cleared even after a failure, so a later flush never writes the same bytes
        // twice.
        m_buffer.resize(0);
        return ok;
    }

private:
    static constexpr qsizetype kBlock = 256 * 1024;
    SafeFile::Writer &m_file;
    QByteArray m_buffer;
};

// A whole number as ASCII digits.
QByteArrayView digits(double value, char (&buffer)[32])
{
    // Converts through qint64, which drops any fraction toward zero; codes and scores are whole,
    // so -3.0 becomes "-3". 32 bytes hold any qint64.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, qint64(value)).ptr;
    return QByteArrayView(buffer, end - buffer);
}

// The subject's code, for a refusal that names the subject.
QString codeOfRow(const Store::RowValues &row)
{
    // Column 0 of the stored row is the subject's code.
    return QString::fromUtf8(row.utf8(0));
}

// The Gregorian date of the row's stored solar date, the last one remembered:
// most subjects of a day share it.
class DateOfRow
{
public:
    std::optional<QDate> operator()(const Store::RowValues &row)
    {
        // The Date-kind variable reads the stored solar date column.
        const QByteArrayView stored = row.utf8(Codebook::variables().at(dateIndex()).column);
        // Converts only when the stored text changes; a run of rows from the same day reuses the
        // cached result.
        if (stored != m_last) {
            m_last = stored.toByteArray();
            m_date = gregorianOfStored(stored);
        }
        return m_date;
    }

private:
    static int dateIndex()
    {
        // Found once; -1 if the table held no Date variable.
        static const int index = [] {
            const QList<Variable> &all = Codebook::variables();
            for (qsizetype i = 0; i < all.size(); ++i)
                if (all[i].kind == Kind::Date)
                    return int(i);
            return -1;
        }();
        return index;
    }
    // Starts non-empty, so even a first row whose stored date is empty compares as changed and is
    // converted.
    QByteArray m_last{"\x01"};
    std::optional<QDate> m_date;
};

// The item's text where the database gave one, else the variable's caption.
QString labelOf(const Variable &variable, const QStringList &itemTexts)
{
    // The item number is 1-based, so Q3 looks at `itemTexts[2]`; an empty or absent text falls
    // back to the caption.
    if (variable.kind == Kind::Answer && variable.item - 1 < itemTexts.size() && !itemTexts[variable.item - 1].isEmpty())
        return itemTexts[variable.item - 1];
    return variable.caption;
}

// What the writers share: the progress and the cause of a stop.
struct Run
{
    // Held by reference: the input and the progress callback must outlive the Run.
    const ExportInput &input;
    const Progress &progress;
    // Counts the rows the visitor finished, which the writers compare with `input.count`.
    qint64 done = 0;
    bool cancelled = false;
    bool readFailed = false;
    QString refused{};  // what the format cannot hold, in the operator's words

    // After each row: false when the operator asked to stop.
    bool next()
    {
        ++done;
        // Reports progress every 2000 rows. The total is never less than done, so a count that
        // proves too low never shows more done than total. A false return from progress stops the
        // read.
        if (progress && done % 2000 == 0 && !progress(done, std::max(done, input.count))) {
            cancelled = true;
            return false;
        }
        return true;
    }
    // The rows as read, the read's failure named as the store's.
    void read(const RowVisitor &visit, ExportResult &result)
    {
        // The visitor's false return ends the read. Only a Failed status is treated as an error
        // here.
        const ReadResult end = input.rows(visit);
        if (end.status == ReadStatus::Failed) {
            readFailed = true;
            result.error = AnalysisText::ReadFailed.arg(
                Causes::storeFailureText(end.failure, end.error, QStringLiteral("export")));
            return;
        }
        // The final progress call happens only when the run finished without a stop, refusal or
        // error.
        if (progress && !cancelled && refused.isEmpty() && result.error.isEmpty())
            progress(done, std::max(done, input.count));
    }
};

// The lines of a document record: whole words, at most 80 bytes each.
QList<QByteArray> documentLines(const QStringList &paragraphs)
{
    // Lines are counted in UTF-8 bytes, not characters.
    constexpr qsizetype kLine = 80;
    QList<QByteArray> lines;
    for (const QString &paragraph : paragraphs) {
        QByteArray line;
        // Repeated spaces give no empty words, and an empty paragraph adds no line.
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QByteArray bytes = word.toUtf8();
            while (bytes.size() > kLine) {
                // A word longer than a line is cut between characters.
                qsizetype cut = kLine;
                // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls at the
                // start of a character. For example, a two-byte letter at bytes 79–80 moves the
                // cut to 79.
                while (cut > 0 && (bytes[cut] & 0xC0) == 0x80)
                    --cut;
                // The current line is emitted before the pieces of the long word, so the word
                // starts on a line of its own.
                if (!line.isEmpty())
                    lines << line;
                lines << bytes.first(cut);
                line.clear();
                bytes = bytes.sliced(cut);
            }
            // A word that doesn't fit with its separating space starts a new line. For example, a
            // 75-byte line and a 5-byte word need 81 bytes, so the line is emitted first.
            if (!line.isEmpty() && line.size() + 1 + bytes.size() > kLine) {
                lines << line;
                line.clear();
            }
            if (!line.isEmpty())
                line += ' ';
            line += bytes;
        }
        // Each paragraph ends its last line, so paragraphs never share a line.
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// UTF-8 of text cut to at most limit bytes between characters.
QByteArray utf8Within(const QString &text, qsizetype limit)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit)
        return bytes;
    // The same character-boundary cut as in `documentLines`, stepping back from the limit.
    qsizetype cut = limit;
    while (cut > 0 && (bytes[cut] & 0xC0) == 0x80)
        --cut;
    return bytes.first(cut);
}

QString answerScale()
{
    // Uses the Persian comma between the four answer codes.
    return QStringLiteral("1 %1، 2 %2، 3 %3، 4 %4")
        .arg(AnalysisText::Answer1, AnalysisText::Answer2, AnalysisText::Answer3, AnalysisText::Answer4);
}

QString missingCodes()
{
    // Lists the four missing codes with their labels, in the order -1, -2, -3, -4.
    return QStringLiteral("%1 %2، %3 %4، %5 %6، %7 %8")
        .arg(QString::number(Codebook::kNotAnswered), AnalysisText::NotAnswered, QString::number(Codebook::kNotScored),
             AnalysisText::NotScored, QString::number(Codebook::kNotGiven), AnalysisText::NotGiven,
             QString::number(Codebook::kNoCode), AnalysisText::NoCode);
}

// ---- SPSS ----

ssize_t writeToBuffer(const void *data, size_t length, void *context)
{
    // The context is the BufferedOut given to `readstat_begin_writing_sav`. Returning -1 tells
    // ReadStat the write failed.
    auto *out = static_cast<BufferedOut *>(context);
    return out->append(QByteArrayView(static_cast<const char *>(data), qsizetype(length))) ? ssize_t(length) : -1;
}

// Seconds from 14 October 1582, SPSS's day 0, to the start of date.
double spssDate(const QDate &date)
{
    // For example, 15 October 1582 is one day later and gives 86400.
    return double(QDate(1582, 10, 14).daysTo(date)) * 86400.0;
}

readstat_measure_t measureOf(Codebook::Measure measure)
{
    switch (measure) {
    case Codebook::Measure::Nominal: return READSTAT_MEASURE_NOMINAL;
    case Codebook::Measure::Ordinal: return READSTAT_MEASURE_ORDINAL;
    case Codebook::Measure::Scale: return READSTAT_MEASURE_SCALE;
    }
    return READSTAT_MEASURE_UNKNOWN;
}

ExportResult writeSav(SafeFile::Writer &file, Run &run)
{
    ExportResult result;
    const ExportInput &input = run.input;
    // The ReadStat writer is freed on every return path.
    std::unique_ptr<readstat_writer_t, decltype(&readstat_writer_free)> writer(readstat_writer_init(),
                                                                              &readstat_writer_free);
    BufferedOut out(file);
    // Every byte ReadStat produces passes through out and reaches the file only in blocks.
    readstat_set_data_writer(writer.get(), &writeToBuffer);
    // Rows compressed as SPSS does: the fixed widths cost nothing where a text is short.
    readstat_writer_set_compression(writer.get(), READSTAT_COMPRESS_ROWS);
    const QString made = input.madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The file label is cut to 64 bytes between characters, and the date part is the first ten
    // characters of the ISO timestamp.
    readstat_writer_set_file_label(
        writer.get(),
        utf8Within(AnalysisText::FileLabel.arg(input.groupLabel, input.madeAt.toString(Qt::ISODate).left(10)), 64)
            .constData());
    readstat_writer_set_file_timestamp(writer.get(), time_t(input.madeAt.toSecsSinceEpoch()));
    // The document record holds the group, when the file was made, the answer scale and the
    // missing codes, wrapped to 80-byte lines.
    const QList<QByteArray> notes = documentLines({AnalysisText::DocumentGroup.arg(input.groupLabel),
                                                   AnalysisText::DocumentMade.arg(made),
                                                   AnalysisText::DocumentScale.arg(answerScale()),
                                                   AnalysisText::DocumentMissing.arg(missingCodes())});
    for (const QByteArray &note : notes)
        readstat_add_note(writer.get(), note.constData());

    const QList<Variable> &all = Codebook::variables();
    QList<readstat_variable_t *> variables;
    // One set of value labels for each variable that has them; the answers share one.
    readstat_label_set_t *answerLabels = nullptr;
    for (const Variable &field : all) {
        readstat_variable_t *variable = nullptr;
        const QByteArray name = field.name.toUtf8();
        // Text variables get their fixed byte width and format A<width>; the display width is
        // capped at 40.
        if (field.kind == Kind::Text) {
            variable = readstat_add_variable(writer.get(), name.constData(), READSTAT_TYPE_STRING, size_t(field.width));
            readstat_variable_set_format(variable, QByteArray("A" + QByteArray::number(field.width)).constData());
            readstat_variable_set_display_width(variable, std::min(field.width, 40));
        } else {
            // Numeric variables hold a date as DATE11 or a number as F<width>.0; Age, for example,
            // gets F3.0.
            variable = readstat_add_variable(writer.get(), name.constData(), READSTAT_TYPE_DOUBLE, 0);
            readstat_variable_set_format(variable, field.kind == Kind::Date
                                                       ? "DATE11"
                                                       : QByteArray("F" + QByteArray::number(field.width) + ".0").constData());
            readstat_variable_set_display_width(variable, 8);
            for (int code : field.missing)
                readstat_variable_add_missing_double_value(variable, code);
            // A scale's missing codes are declared but not labelled: R's
            // readers would make a labelled age or score a factor. The
            // document record and the codebooks name them.
            if (!field.labels.isEmpty() && field.measure != Codebook::Measure::Scale) {
                // The first answer variable creates the shared "answers" set, and every later
                // answer reuses it.
                readstat_label_set_t *labels = field.kind == Kind::Answer ? answerLabels : nullptr;
                if (!labels) {
                    labels = readstat_add_label_set(writer.get(), READSTAT_TYPE_DOUBLE,
                                                    field.kind == Kind::Answer ? "answers" : name.toLower().constData());
                    for (const Codebook::ValueLabel &label : field.labels)
                        readstat_label_double_value(labels, label.value, label.label.toUtf8().constData());
                    if (field.kind == Kind::Answer)
                        answerLabels = labels;
                }
                readstat_variable_set_label_set(variable, labels);
            }
        }
        readstat_variable_set_measure(variable, measureOf(field.measure));
        readstat_variable_set_label(variable, labelOf(field, input.itemTexts).toUtf8().constData());
        // Kept in the same order as `all`, so `variables[f]` is the ReadStat variable of `all[f]`.
        variables << variable;
    }

    // Only the first error is recorded. errno is read only for a write error, and the Writer's own
    // error text wins when it has one.
    const auto check = [&](readstat_error_t error) {
        if (error != READSTAT_OK && result.error.isEmpty()) {
            const int system = error == READSTAT_ERROR_WRITE ? errno : 0;
            // The writer names a failed write itself; anything else is ReadStat's.
            result.error = file.errorText().isEmpty()
                               ? libraryFailure("ReadStat", QString::fromUtf8(readstat_error_message(error)), system,
                                                file.target())
                               : file.errorText();
        }
        return error == READSTAT_OK;
    };
    // ReadStat is told the row count up front, which is why the visitor and the end check refuse
    // any other number of rows.
    if (!check(readstat_begin_writing_sav(writer.get(), &out, long(input.count))))
        return result;
    DateOfRow dateOf;
    QByteArray text;  // a text value with the ending nul ReadStat reads up to
    const RowVisitor visit = [&](const Store::RowValues &row) {
        // More rows arrived than were counted, so the export is refused.
        if (run.done >= input.count) {
            run.refused = AnalysisText::RowsChanged;
            return false;
        }
        if (!check(readstat_begin_row(writer.get())))
            return false;
        for (qsizetype f = 0; f < all.size(); ++f) {
            const Variable &field = all[f];
            readstat_error_t error = READSTAT_OK;
            if (field.kind == Kind::Text) {
                const QByteArrayView value = Codebook::valueOf(row, int(f)).text;
                // A text longer than its declared width refuses the whole export instead of being
                // cut.
                if (value.size() > field.width) {
                    run.refused = AnalysisText::TooLongBytes.arg(field.caption, codeOfRow(row))
                                      .arg(value.size())
                                      .arg(field.width);
                    return false;
                }
                // The value is copied into text so that it ends in the nul ReadStat needs.
                text.resize(0);
                text.append(value);
                error = readstat_insert_string_value(writer.get(), variables[f], text.constData());
            } else if (field.kind == Kind::Date) {
                const std::optional<QDate> date = dateOf(row);
                // A date that cannot be converted is written as system-missing.
                error = date ? readstat_insert_double_value(writer.get(), variables[f], spssDate(*date))
                             : readstat_insert_missing_value(writer.get(), variables[f]);
            } else {
                const std::optional<double> value = Codebook::valueOf(row, int(f)).number;
                error = value ? readstat_insert_double_value(writer.get(), variables[f], *value)
                              : readstat_insert_missing_value(writer.get(), variables[f]);
            }
            if (!check(error))
                return false;
        }
        // The row is ended first, then counted; a cancel stops after a complete row.
        return check(readstat_end_row(writer.get())) && run.next();
    };
    run.read(visit, result);
    if (!result.error.isEmpty() || run.cancelled || !run.refused.isEmpty())
        return result;
    // Fewer rows than counted also means the data changed while it was being read.
    if (run.done != input.count) {
        run.refused = AnalysisText::RowsChanged;
        return result;
    }
    if (!check(readstat_end_writing(writer.get())))
        return result;
    // Whatever remains in the buffer after ReadStat finishes is written out here.
    if (!out.flush()) {
        result.error = file.errorText();
        return result;
    }
    result.written = true;
    return result;
}

// ---- CSV ----

// A cell of text that no spreadsheet runs as a formula: a leading =, +, -,
// @, tab or carriage return gets an apostrophe in front. Quoted where it
// holds a separator, a quote or a line break.
void appendCsvText(QByteArray &line, QByteArrayView text)
{
    // Only the first byte decides whether the cell gets a leading apostrophe.
    const bool formula = !text.isEmpty()
                         && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@'
                             || text.front() == '\t' || text.front() == '\r');
    bool special = false;
    for (char c : text)
        if (c == '"' || c == ',' || c == '\r' || c == '\n') {
            special = true;
            break;
        }
    // The opening quote goes before the apostrophe, so "-5,x" becomes "'-5,x" inside quotes.
    if (special)
        line += '"';
    if (formula)
        line += '\'';
    if (!special) {
        line.append(text);
        return;
    }
    // Each quote is doubled inside a quoted cell: a"b becomes "a""b".
    for (char c : text) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

ExportResult writeCsv(SafeFile::Writer &file, Run &run)
{
    ExportResult result;
    const QList<Variable> &all = Codebook::variables();
    BufferedOut out(file);
    // The UTF-8 byte order mark comes first, followed by a heading of variable names.
    QByteArray line = "\xEF\xBB\xBF";
    for (qsizetype f = 0; f < all.size(); ++f) {
        if (f)
            line += ',';
        line += all[f].name.toUtf8();
    }
    line += "\r\n";
    if (!out.append(line)) {
        result.error = file.errorText();
        return result;
    }
    DateOfRow dateOf;
    char number[32];
    bool failed = false;
    const RowVisitor visit = [&](const Store::RowValues &row) {
        // The line buffer is reused for every row.
        line.resize(0);
        for (qsizetype f = 0; f < all.size(); ++f) {
            if (f)
                line += ',';
            const Variable &field = all[f];
            if (field.kind == Kind::Date) {
                // A date that cannot be converted leaves the cell empty.
                if (const std::optional<QDate> date = dateOf(row))
                    line += date->toString(Qt::ISODate).toLatin1();
            } else if (field.kind == Kind::Text) {
                appendCsvText(line, Codebook::valueOf(row, int(f)).text);
            } else if (const std::optional<double> value = Codebook::valueOf(row, int(f)).number) {
                line.append(digits(*value, number));
            }
        }
        line += "\r\n";
        if (!out.append(line)) {
            // Marks a write failure apart from a cancel, since the visitor returns false for both.
            failed = true;
            return false;
        }
        return run.next();
    };
    run.read(visit, result);
    // The final flush is made only when nothing else went wrong.
    if (failed || (result.error.isEmpty() && !run.cancelled && !out.flush()))
        result.error = file.errorText();
    result.written = result.error.isEmpty() && !run.cancelled;
    return result;
}

// The codebook beside the CSV file: one line per variable, then one per code.
bool writeCsvCodebook(SafeFile::Writer &file, const ExportInput &input)
{
    BufferedOut out(file);
    // The byte order mark and the heading row come first; the eight columns match the Excel
    // codebook sheet.
    QByteArray line = "\xEF\xBB\xBF" "Variable,Label,Type,Measure,Width,Value,ValueLabel,Missing\r\n";
    const auto text = [&](const QString &value) { appendCsvText(line, value.toUtf8()); };
    for (const Variable &variable : Codebook::variables()) {
        // Writes the first five columns and the comma that opens the Value column.
        const auto start = [&] {
            text(variable.name);
            line += ',';
            text(labelOf(variable, input.itemTexts));
            line += ',';
            text(Codebook::kindName(variable.kind));
            line += ',';
            text(Codebook::measureName(variable.measure));
            // Only text variables show a width.
            line += ',' + (variable.kind == Kind::Text ? QByteArray::number(variable.width) : QByteArray()) + ',';
        };
        start();
        // The variable's own row leaves Value, ValueLabel and Missing empty.
        line += ",,\r\n";
        for (const Codebook::ValueLabel &label : variable.labels) {
            start();
            line += QByteArray::number(label.value) + ',';
            text(label.label);
            line += ',';
            // The Missing column is filled only for codes declared missing.
            if (variable.missing.contains(label.value))
                text(AnalysisText::MissingYes);
            line += "\r\n";
        }
    }
    // The whole codebook builds up in line and is handed to out in one append, then flushed.
    return out.append(line) && out.flush();
}

// ---- Excel ----

// The most rows a worksheet holds, the heading's included.
constexpr qint64 kSheetRows = 1048576;
// The most characters a cell holds.
constexpr qsizetype kCellCharacters = 32767;

// Characters (code points) of UTF-8, as Excel counts a cell's length.
qsizetype characters(QByteArrayView utf8)
{
    // Counts the bytes that are not UTF-8 continuation bytes, which is the number of code points:
    // "سلام" is 8 bytes and 4 characters.
    qsizetype count = 0;
    for (char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

ExportResult writeXlsx(SafeFile::Writer &file, Run &run)
{
    ExportResult result;
    const ExportInput &input = run.input;
    // One sheet row is the heading, so at most 1048575 subjects fit.
    if (input.count >= kSheetRows) {
        run.refused = AnalysisText::TooManyRows.arg(kSheetRows - 1).arg(input.count);
        return result;
    }
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row as the next one starts, so rows are
    // written strictly in order and the rows already written cannot be changed.
    options.constant_memory = LXW_TRUE;
    // Its temporary files go next to the Writer's temporary file; folder stays alive until the
    // workbook is closed.
    const QByteArray folder = QFileInfo(file.temporaryPath()).absolutePath().toLocal8Bit();
    options.tmpdir = const_cast<char *>(folder.constData());
    // libxlsxwriter writes straight to the Writer's temporary path, not through the Writer.
    lxw_workbook *workbook = workbook_new_opt(file.temporaryPath().toLocal8Bit().constData(), &options);
    if (!workbook) {
        const int system = errno;
        result.error = libraryFailure("libxlsxwriter", QStringLiteral("the workbook could not be made"), system,
                                      file.target());
        return result;
    }
    // Closed on every way out; only the close at the end is checked.
    bool closed = false;
    // Closes the workbook on any early return without checking the result.
    const auto closeUnchecked = qScopeGuard([&] {
        if (!closed)
            workbook_close(workbook);
    });
    lxw_error failed = LXW_NO_ERROR;
    // Keeps only the first error, which the final close reports.
    const auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR && failed == LXW_NO_ERROR)
            failed = error;
        return error == LXW_NO_ERROR;
    };
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format *decimals = workbook_add_format(workbook);
    format_set_num_format(decimals, "0.000");

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, AnalysisText::SubjectsSheet.toUtf8().constData());
    lxw_worksheet *statistics = workbook_add_worksheet(workbook, AnalysisText::StatisticsSheet.toUtf8().constData());
    lxw_worksheet *codebook = workbook_add_worksheet(workbook, AnalysisText::CodebookSheet.toUtf8().constData());
    // All three sheets read right to left.
    for (lxw_worksheet *each : {sheet, statistics, codebook})
        worksheet_right_to_left(each);
    // The heading row stays in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_freeze_panes(codebook, 1, 0);

    const QList<Variable> &all = Codebook::variables();
    for (qsizetype f = 0; f < all.size(); ++f)
        check(worksheet_write_string(sheet, 0, lxw_col_t(f), all[f].name.toUtf8().constData(), bold));
    // Subject rows start under the heading.
    lxw_row_t row = 1;
    DateOfRow dateOf;
    Accumulator accumulator;
    QByteArray text;
    const RowVisitor visit = [&](const Store::RowValues &subject) {
        // The same pass that writes the subjects feeds the statistics sheet.
        accumulator.addRow(subject);
        for (qsizetype f = 0; f < all.size(); ++f) {
            const auto column = lxw_col_t(f);
            const Variable &field = all[f];
            if (field.kind == Kind::Text) {
                const QByteArrayView value = Codebook::valueOf(subject, int(f)).text;
                // An empty text leaves the cell blank.
                if (value.isEmpty())
                    continue;
                // A cell's characters never exceed its bytes, so characters are counted only when
                // the bytes are over the limit.
                if (value.size() > kCellCharacters && characters(value) > kCellCharacters) {
                    run.refused = AnalysisText::TooLongCharacters.arg(field.caption, codeOfRow(subject))
                                      .arg(characters(value))
                                      .arg(kCellCharacters);
                    return false;
                }
                text.resize(0);
                text.append(value);
                if (!check(worksheet_write_string(sheet, row, column, text.constData(), nullptr)))
                    return false;
            } else if (field.kind == Kind::Date) {
                if (const std::optional<QDate> date = dateOf(subject)) {
                    // Written as midnight of that day, shown with the yyyy-mm-dd format.
                    lxw_datetime when{date->year(), date->month(), date->day(), 0, 0, 0};
                    if (!check(worksheet_write_datetime(sheet, row, column, &when, dateFormat)))
                        return false;
                }
            } else if (const std::optional<double> value = Codebook::valueOf(subject, int(f)).number) {
                if (!check(worksheet_write_number(sheet, row, column, *value, nullptr)))
                    return false;
            }
        }
        ++row;
        return run.next();
    };
    run.read(visit, result);
    // The statistics and codebook sheets are written only after every subject row is in place.
    if (!result.error.isEmpty() || run.cancelled || !run.refused.isEmpty())
        return result;

    // The statistics sheet: what the results window shows, as numbers.
    const Results results = accumulator.result();
    lxw_row_t line = 0;
    // Writes one row of bold headings and moves to the next row.
    const auto headings = [&](const QStringList &names) {
        for (qsizetype c = 0; c < names.size(); ++c)
            check(worksheet_write_string(statistics, line, lxw_col_t(c), names[c].toUtf8().constData(), bold));
        ++line;
    };
    const auto string = [&](lxw_col_t column, const QString &value) {
        check(worksheet_write_string(statistics, line, column, value.toUtf8().constData(), nullptr));
    };
    // A NaN or infinite statistic leaves its cell blank.
    const auto number = [&](lxw_col_t column, double value, lxw_format *format = nullptr) {
        if (std::isfinite(value))
            check(worksheet_write_number(statistics, line, column, value, format));
    };
    headings({AnalysisText::GroupColumn, AnalysisText::CountColumn, AnalysisText::MeanColumn, AnalysisText::SdColumn,
              AnalysisText::MinColumn, AnalysisText::MedianColumn, AnalysisText::MaxColumn});
    // The count is always written; the other statistics only when there is at least one score, and
    // the SD only when `hasSd()` allows it.
    const auto summaryRow = [&](const QString &label, const Summary &summary) {
        string(0, label);
        number(1, double(summary.n));
        if (summary.n > 0) {
            number(2, summary.mean, decimals);
            if (summary.hasSd())
                number(3, summary.sd, decimals);
            number(4, summary.min);
            number(5, summary.median);
            number(6, summary.max);
        }
        ++line;
    };
    for (const GroupSummary &group : results.groups)
        summaryRow(group.group.isEmpty() ? AnalysisText::NoGroup : group.group, group.score);
    summaryRow(input.groupLabel, results.all);

    ++line;
    string(0, AnalysisText::AnovaCaption.trimmed());
    ++line;
    // Either the ANOVA figures or the reason they are not shown.
    if (results.anova.shown) {
        headings({AnalysisText::AnovaF, AnalysisText::AnovaDfBetween, AnalysisText::AnovaDfWithin, AnalysisText::AnovaP,
                  AnalysisText::AnovaEtaSquared});
        number(0, results.anova.f, decimals);
        number(1, results.anova.dfBetween);
        number(2, results.anova.dfWithin);
        number(3, results.anova.p, decimals);
        number(4, results.anova.etaSquared, decimals);
        ++line;
    } else {
        string(0, results.anova.whyNot);
        ++line;
    }
    if (!results.anova.withoutScores.isEmpty()) {
        // The singular or plural text is chosen by how many groups have no scores.
        string(0, (results.anova.withoutScores.size() == 1 ? AnalysisText::AnovaGroupWithoutScores
                                                            : AnalysisText::AnovaGroupsWithoutScores)
                      .arg(results.anova.withoutScores.join(AnalysisText::ListSeparator)));
        ++line;
    }

    ++line;
    string(0, AnalysisText::AlphaCaption.trimmed());
    ++line;
    const Reliability &reliability = results.reliability;
    if (reliability.shown) {
        headings({AnalysisText::AlphaValue, AnalysisText::CompleteSheets});
        number(0, reliability.alpha, decimals);
        number(1, double(reliability.n));
        ++line;
    } else {
        string(0, reliability.whyNot);
        ++line;
    }
    ++line;
    headings({AnalysisText::ItemColumn, AnalysisText::ItemTextColumn, AnalysisText::MeanColumn, AnalysisText::SdColumn,
              AnalysisText::ItemTotalColumn, AnalysisText::AlphaIfDeletedColumn});
    // Item rows are written only when there was at least one complete sheet.
    if (reliability.n > 0)
        for (const ItemStatistics &item : reliability.items) {
            number(0, item.number);
            string(1, input.itemTexts.value(item.number - 1));
            number(2, item.mean, decimals);
            number(3, item.sd, decimals);
            if (item.hasItemTotal)
                number(4, item.itemTotal, decimals);
            if (item.hasAlphaIfDeleted)
                number(5, item.alphaIfDeleted, decimals);
            ++line;
        }
    worksheet_set_column(statistics, 0, 0, 16, nullptr);
    worksheet_set_column(statistics, 1, 1, 24, nullptr);
    worksheet_set_column(statistics, 2, 5, 16, nullptr);

    // The codebook sheet: as the CSV codebook.
    lxw_row_t entry = 0;
    const QStringList codebookHeadings = {QStringLiteral("Variable"), QStringLiteral("Label"), QStringLiteral("Type"),
                                          QStringLiteral("Measure"),  QStringLiteral("Width"), QStringLiteral("Value"),
                                          QStringLiteral("ValueLabel"), QStringLiteral("Missing")};
    for (qsizetype c = 0; c < codebookHeadings.size(); ++c)
        check(worksheet_write_string(codebook, entry, lxw_col_t(c), codebookHeadings[c].toUtf8().constData(), bold));
    ++entry;
    // Laid out as in `writeCsvCodebook`: one row per variable, then one per value label.
    for (const Variable &variable : all) {
        const auto start = [&] {
            check(worksheet_write_string(codebook, entry, 0, variable.name.toUtf8().constData(), nullptr));
            check(worksheet_write_string(codebook, entry, 1, labelOf(variable, input.itemTexts).toUtf8().constData(), nullptr));
            check(worksheet_write_string(codebook, entry, 2, Codebook::kindName(variable.kind).toUtf8().constData(), nullptr));
            check(worksheet_write_string(codebook, entry, 3, Codebook::measureName(variable.measure).toUtf8().constData(),
                                         nullptr));
            if (variable.kind == Kind::Text)
                check(worksheet_write_number(codebook, entry, 4, variable.width, nullptr));
        };
        start();
        ++entry;
        for (const Codebook::ValueLabel &label : variable.labels) {
            start();
            check(worksheet_write_number(codebook, entry, 5, label.value, nullptr));
            check(worksheet_write_string(codebook, entry, 6, label.label.toUtf8().constData(), nullptr));
            if (variable.missing.contains(label.value))
                check(worksheet_write_string(codebook, entry, 7, AnalysisText::MissingYes.toUtf8().constData(), nullptr));
            ++entry;
        }
    }
    worksheet_set_column(codebook, 1, 1, 40, nullptr);

    // Set before closing so the guard does not close the workbook a second time.
    closed = true;
    // Cleared so that errno afterwards reflects only the close.
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    // An earlier error is preferred; errno is passed only when the close itself failed.
    if (failed != LXW_NO_ERROR || error != LXW_NO_ERROR) {
        const int system = errno;
        result.error = libraryFailure("libxlsxwriter", QString::fromUtf8(lxw_strerror(failed ? failed : error)),
                                      failed ? 0 : system, file.target());
        return result;
    }
    result.written = true;
    return result;
}

// A subject already read, as a row of the columns subjectColumns gives.
class RecordRow : public Store::RowValues
{
public:
    explicit RecordRow(const SubjectRecord &subject)
    {
        // These are in the stored column order that the codebook's column numbers assume, with
        // Code first.
        const QString texts[] = {subject.code,    subject.firstName, subject.lastName, subject.age,
                                 subject.education, subject.gender,  subject.marital,  subject.group,
                                 subject.date,    subject.time,      subject.score};
        for (std::size_t i = 0; i < std::size(texts); ++i)
            m_bytes[i] = texts[i].toUtf8();
        // An answer of 0 leaves its column empty.
        for (int item = 0; item < kItems; ++item)
            if (const int answer = subject.answers[std::size_t(item)])
                m_bytes[std::size(texts) + std::size_t(item)] = QByteArray::number(answer);
    }
    QString text(int column) const override { return QString::fromUtf8(m_bytes.at(std::size_t(column))); }
    QByteArrayView utf8(int column) const override { return m_bytes.at(std::size_t(column)); }

private:
    // Holds 11 subject columns followed by one column per item.
    std::array<QByteArray, 11 + kItems> m_bytes;
};

}  // namespace

ExportInput ExportInput::ofSubjects(const QList<SubjectRecord> &subjects, const QStringList &itemTexts,
                                    const QString &groupLabel)
{
    ExportInput input;
    input.count = subjects.size();
    input.itemTexts = itemTexts;
    input.groupLabel = groupLabel;
    // subjects is captured by copy, so the rows stay readable after this call returns.
    input.rows = [subjects](const RowVisitor &visit) {
        ReadResult result;
        result.status = ReadStatus::Read;
        for (const SubjectRecord &subject : subjects)
            if (!visit(RecordRow(subject))) {
                // A stop from the visitor is reported as Cancelled, not as a failed read.
                result.status = ReadStatus::Cancelled;
                break;
            }
        return result;
    };
    return input;
}

QString codebookPathFor(const QString &csvPath)
{
    const QFileInfo info(csvPath);
    // Only the last suffix is replaced: "/x/data.v2.csv" becomes "/x/data.v2-codebook.csv".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-codebook.csv"));
}

std::optional<QDate> gregorianOfStored(QByteArrayView storedDate)
{
    // Year / month / day in ASCII digits, blanks around them allowed.
    qsizetype at = 0;
    const qsizetype size = storedDate.size();
    const auto blanks = [&] {
        while (at < size && (storedDate[at] == ' ' || storedDate[at] == '\t'))
            ++at;
    };
    // Reads between least and most digits. A digit left after the most is a failure, so a
    // five-digit year is rejected.
    const auto number = [&](int least, int most) -> std::optional<int> {
        int value = 0;
        int count = 0;
        while (at < size && storedDate[at] >= '0' && storedDate[at] <= '9' && count < most) {
            value = value * 10 + (storedDate[at] - '0');
            ++at;
            ++count;
        }
        if (count < least || (at < size && storedDate[at] >= '0' && storedDate[at] <= '9'))
            return std::nullopt;
        return value;
    };
    blanks();
    // For " 1402/7/15 ", the year is 1402, the month 7 and the day 15.
    const std::optional<int> year = number(4, 4);
    if (!year || at >= size || storedDate[at++] != '/')
        return std::nullopt;
    const std::optional<int> month = number(1, 2);
    if (!month || at >= size || storedDate[at++] != '/')
        return std::nullopt;
    const std::optional<int> day = number(1, 2);
    blanks();
    // Anything other than blanks after the day rejects the date.
    if (!day || at != size)
        return std::nullopt;
    const QDate date = Module7::SolarToGregorian(*year, *month, *day);
    // The converter's invalid date is returned as no date.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<ExportFormat> formatForPath(const QString &path)
{
    // Suffixes are compared case-insensitively, so "DATA.SAV" counts as SPSS.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"sav")
        return ExportFormat::Sav;
    if (suffix == u"xlsx")
        return ExportFormat::Xlsx;
    if (suffix == u"csv")
        return ExportFormat::Csv;
    return std::nullopt;
}

ExportResult exportSubjects(const QString &path, ExportFormat format, const ExportInput &input, const Progress &progress)
{
    ExportResult result;
    // Only a CSV export has a codebook file.
    const bool withCodebook = format == ExportFormat::Csv;
    const QString codebookPath = codebookPathFor(path);
    // Every target is checked before anything is written.
    for (const QString &target : withCodebook ? QStringList{path, codebookPath} : QStringList{path})
        if (const QString refused = SafeFile::refuseTarget(target); !refused.isEmpty()) {
            result.error = refused;
            return result;
        }
    SafeFile::Writer file(path);
    if (!file.open()) {
        result.error = file.errorText();
        return result;
    }
    Run run{input, progress};
    switch (format) {
    case ExportFormat::Sav:
        result = writeSav(file, run);
        break;
    case ExportFormat::Csv:
        result = writeCsv(file, run);
        break;
    case ExportFormat::Xlsx:
        result = writeXlsx(file, run);
        break;
    }
    // A cancel discards the file and returns no error text.
    if (run.cancelled) {
        file.cancel();
        return {false, true, {}};
    }
    if (!run.refused.isEmpty()) {
        file.cancel();
        return {false, false, failure(path, run.refused)};
    }
    // A read failure keeps its own wording; other failures are given the file's path.
    if (!result.written) {
        file.cancel();
        // A failed read is said as it is; a failed write names the file.
        if (!run.readFailed)
            result.error = failure(path, result.error.isEmpty() ? file.errorText() : result.error);
        return result;
    }
    std::unique_ptr<SafeFile::Writer> codebook;
    if (withCodebook) {
        codebook = std::make_unique<SafeFile::Writer>(codebookPath);
        // The codebook is written after the data, before either is committed, and its failure also
        // discards the data file.
        if (!codebook->open() || !writeCsvCodebook(*codebook, input) || !codebook->finish()) {
            file.cancel();
            return {false, false, failure(codebookPath, codebook->errorText())};
        }
    }
    // The data file is committed first, then the codebook.
    if (!file.finish() || !file.commit())
        return {false, false, failure(path, file.errorText())};
    if (codebook && !codebook->commit())
        return {false, false, failure(codebookPath, codebook->errorText())};
    // In ExportFormat's order.
    static const char *const kFormats[] = {"SPSS", "Excel", "CSV"};
    // Only an export that reaches this point is recorded, naming the format and the path.
    AuditTrail::record(AuditTrail::Action::Export, {},
                       QStringLiteral("%1 → %2").arg(QLatin1String(kFormats[int(format)]), path));
    return result;
}

ExportResult exportGroup(const QString &path, ExportFormat format, const QString &group, const QString &groupLabel,
                         const QStringList &itemTexts, const Progress &progress)
{
    ExportResult result;
    QString error;
    StoreFailure cause = StoreFailure::None;
    // The count comes first, because the SPSS header and the Excel row limit need it before any
    // row is read.
    const std::optional<qint64> count = countSubjects(group, &error, &cause);
    if (!count) {
        result.error = AnalysisText::ReadFailed.arg(Causes::storeFailureText(cause, error, QStringLiteral("export")));
        return result;
    }
    ExportInput input;
    input.count = *count;
    input.itemTexts = itemTexts;
    input.groupLabel = groupLabel;
    // group is captured by reference, which holds because `exportSubjects` reads every row before
    // this function returns.
    input.rows = [&group](const RowVisitor &visit) { return forEachRow(group, visit); };
    return exportSubjects(path, format, input, progress);
}

}  // namespace Analysis
