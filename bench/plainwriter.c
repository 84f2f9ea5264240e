/* The floor of an export: a plain C program that reads the same rows with
 * SQLite and writes the same 35 columns with the same library (ReadStat for
 * the SPSS file, libxlsxwriter for the workbook, buffered stdio for CSV),
 * with nothing of the program around it. Prints the CPU seconds of the work
 * and the process's peak resident KiB.
 *   bench_plain_writer sav|xlsx|csv DATABASE OUT */
#include <readstat.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

/* Each column is written one of four ways: TEXT as a string, NUMBER and CODED through number_of,
   and DATE through days_of. */
enum { TEXT, NUMBER, CODED, DATE };
/* name is the column's heading in the output, column is its index in the query's result, and width
   is the string width for a TEXT column in the SPSS file (0 for the others). */
static const struct {
    const char *name;
    int kind, column, width;
} columns[] = {
    {"Code", TEXT, 0, 64},    {"FName", TEXT, 1, 255},     {"LName", TEXT, 2, 255},   {"Age", NUMBER, 3, 0},
    {"Gender", CODED, 5, 0},  {"GenderText", TEXT, 5, 64}, {"Marital", CODED, 6, 0},  {"MaritalText", TEXT, 6, 64},
    {"Education", TEXT, 4, 255}, {"Group", CODED, 7, 0},   {"GroupText", TEXT, 7, 64}, {"Date", TEXT, 8, 32},
    {"Time", TEXT, 9, 32},    {"RegDate", DATE, 8, 0},     {"Score", NUMBER, 10, 0},
};
/* The table has 15 entries, so FIXED is 15 and ALL is 35: the 15 fixed columns and then 20 answer
   columns, Q1 to Q20. */
enum { FIXED = sizeof columns / sizeof columns[0], ALL = FIXED + 20 };

/* Result columns 0 to 10 come from "ide" and 11 to 30 from "Answer". With the LEFT JOIN, a subject
   with no answers still appears, with NULL answers. */
static const char *query =
    "SELECT i.\"Code\", i.\"FName\", i.\"LName\", i.\"Sen\", i.\"Tahsil\", i.\"Jens\", i.\"Taahol\", i.\"Group\", "
    "i.\"Date\", i.\"Time\", i.\"Nomre\", a.\"1\", a.\"2\", a.\"3\", a.\"4\", a.\"5\", a.\"6\", a.\"7\", a.\"8\", "
    "a.\"9\", a.\"10\", a.\"11\", a.\"12\", a.\"13\", a.\"14\", a.\"15\", a.\"16\", a.\"17\", a.\"18\", a.\"19\", "
    "a.\"20\" FROM \"ide\" i LEFT JOIN \"Answer\" a ON a.\"Code\" = i.\"Code\" ORDER BY i.\"Code\"";

/* Adds user and system time, so the figure counts the work the kernel does for the writes as well. */
static double cpu_seconds(void)
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/* sqlite3_column_text gives NULL for a NULL value, so each writer gets "" instead and needs no
   NULL check. */
static const char *text_of(sqlite3_stmt *row, int column)
{
    const char *text = (const char *)sqlite3_column_text(row, column);
    return text ? text : "";
}

/* The value of column c as a number: a category's code, a stored number, an answer. */
static int number_of(sqlite3_stmt *row, int c, int *missing)
{
    static const char *codes[][8] = {{"مرد", "زن"}, {"مجرد", "متأهل"}, {"A", "B", "C", "D", "E", "F", "G"}};
    *missing = 0;
    /* The answer columns bypass the table: c = 15 reads result column 11, and c = 34 reads column
       30. A NULL answer becomes "", and atoi gives 0. */
    if (c >= FIXED)
        return atoi(text_of(row, 11 + c - FIXED));
    const char *text = text_of(row, columns[c].column);
    if (columns[c].kind == CODED) {
        /* Column 5 uses the first set, column 6 the second, and any other coded column (the Group
           column, 7) the letters, so that "C" gives 3. */
        const int set = columns[c].column == 5 ? 0 : columns[c].column == 6 ? 1 : 2;
        for (int i = 0; i < 8 && codes[set][i]; ++i)
            if (strcmp(text, codes[set][i]) == 0)
                return i + 1;
        /* A coded column that matches nothing gives -4 when it has text and -3 when it is empty. */
        return *text ? -4 : -3;
    }
    /* An empty stored number gives -2, which keeps it apart from a real 0. */
    if (!*text)
        return -2;
    return atoi(text);
}

static double days_of(const char *date)
{
    int y = 0, m = 0, d = 0;
    /* Anything not in y/m/d form gives -1. For "1402/05/10" the result is ((1402 + 621 - 1582) *
       365.2425 + 5 * 30.4 + 10) * 86400. */
    if (sscanf(date, "%d/%d/%d", &y, &m, &d) != 3)
        return -1;
    return ((double)(y + 621 - 1582) * 365.2425 + m * 30.4 + d) * 86400.0;
}

/* This is ReadStat's output callback. context is the FILE handed to readstat_begin_writing_sav,
   and the byte count fwrite returns is passed back to ReadStat. */
static ssize_t write_file(const void *data, size_t length, void *context)
{
    return (ssize_t)fwrite(data, 1, length, (FILE *)context);
}

static int write_sav(sqlite3_stmt *row, long count, const char *out)
{
    FILE *file = fopen(out, "wb");
    if (!file)
        return 1;
    /* A 256 KiB fully buffered stream, so the many small writes from ReadStat reach the file in
       large blocks. */
    setvbuf(file, NULL, _IOFBF, 256 * 1024);
    readstat_writer_t *writer = readstat_writer_init();
    readstat_set_data_writer(writer, &write_file);
    readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
    readstat_variable_t *variables[ALL];
    for (int c = 0; c < ALL; ++c) {
        char name[8];
        /* The name is used only for answer columns, where c - FIXED + 1 runs from 1 to 20. */
        snprintf(name, sizeof name, "Q%d", c - FIXED + 1);
        const int text = c < FIXED && columns[c].kind == TEXT;
        variables[c] = readstat_add_variable(writer, c < FIXED ? columns[c].name : name,
                                             text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
                                             text ? (size_t)columns[c].width : 0);
    }
    /* The SPSS header needs the row count in advance, which is why main counts the rows in "ide"
       before it runs the main query. */
    readstat_begin_writing_sav(writer, file, count);
    while (sqlite3_step(row) == SQLITE_ROW) {
        readstat_begin_row(writer);
        for (int c = 0; c < ALL; ++c) {
            int missing = 0;
            if (c < FIXED && columns[c].kind == TEXT)
                readstat_insert_string_value(writer, variables[c], text_of(row, columns[c].column));
            else if (c < FIXED && columns[c].kind == DATE)
                readstat_insert_double_value(writer, variables[c], days_of(text_of(row, columns[c].column)));
            else
                readstat_insert_double_value(writer, variables[c], number_of(row, c, &missing));
        }
        readstat_end_row(writer);
    }
    const int failed = readstat_end_writing(writer) != READSTAT_OK;
    readstat_writer_free(writer);
    /* Returns nonzero when either ReadStat's finish or the close fails. */
    return fclose(file) != 0 || failed;
}

static int write_xlsx(sqlite3_stmt *row, const char *out)
{
    /* In constant-memory mode libxlsxwriter streams each row out as it goes, so rows must arrive
       in rising order, as this loop's r does. */
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook *workbook = workbook_new_opt(out, &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, NULL);
    lxw_row_t r = 1;
    while (sqlite3_step(row) == SQLITE_ROW) {
        for (int c = 0; c < ALL; ++c) {
            int missing = 0;
            if (c < FIXED && columns[c].kind == TEXT) {
                const char *text = text_of(row, columns[c].column);
                /* An empty text leaves its cell blank, while the CSV writer still writes an empty
                   field. */
                if (*text)
                    worksheet_write_string(sheet, r, (lxw_col_t)c, text, NULL);
            } else if (c < FIXED && columns[c].kind == DATE) {
                worksheet_write_number(sheet, r, (lxw_col_t)c, days_of(text_of(row, columns[c].column)), NULL);
            } else {
                worksheet_write_number(sheet, r, (lxw_col_t)c, number_of(row, c, &missing), NULL);
            }
        }
        ++r;
    }
    return workbook_close(workbook) != LXW_NO_ERROR;
}

static int write_csv(sqlite3_stmt *row, const char *out)
{
    FILE *file = fopen(out, "wb");
    if (!file)
        return 1;
    setvbuf(file, NULL, _IOFBF, 256 * 1024);
    while (sqlite3_step(row) == SQLITE_ROW) {
        for (int c = 0; c < ALL; ++c) {
            int missing = 0;
            if (c)
                fputc(',', file);
            if (c < FIXED && columns[c].kind == TEXT) {
                const char *text = text_of(row, columns[c].column);
                /* Only a field holding a quote, comma, CR or LF is quoted, with each inner quote
                   doubled: ab"c becomes "ab""c". */
                if (strpbrk(text, "\",\r\n")) {
                    fputc('"', file);
                    for (const char *p = text; *p; ++p) {
                        if (*p == '"')
                            fputc('"', file);
                        fputc(*p, file);
                    }
                    fputc('"', file);
                } else {
                    fputs(text, file);
                }
            } else if (c < FIXED && columns[c].kind == DATE) {
                /* Prints whole seconds, and -1 for a date that did not parse. */
                fprintf(file, "%.0f", days_of(text_of(row, columns[c].column)));
            } else {
                fprintf(file, "%d", number_of(row, c, &missing));
            }
        }
        fputs("\r\n", file);
    }
    return fclose(file) != 0;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: bench_plain_writer sav|xlsx|csv DATABASE OUT\n");
        return 2;
    }
    sqlite3 *db = NULL;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK)
        return 1;
    /* The clock starts after the database is opened, so the count, the query and the writing are
       timed. */
    const double started = cpu_seconds();
    sqlite3_stmt *count = NULL;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"ide\"", -1, &count, NULL);
    sqlite3_step(count);
    const long rows = (long)sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_stmt *row = NULL;
    if (sqlite3_prepare_v2(db, query, -1, &row, NULL) != SQLITE_OK)
        return 1;
    /* An unknown format leaves failed at 1, so it is reported like a failed write. */
    int failed = 1;
    if (strcmp(argv[1], "sav") == 0)
        failed = write_sav(row, rows, argv[3]);
    else if (strcmp(argv[1], "xlsx") == 0)
        failed = write_xlsx(row, argv[3]);
    else if (strcmp(argv[1], "csv") == 0)
        failed = write_csv(row, argv[3]);
    sqlite3_finalize(row);
    sqlite3_close(db);
    if (failed) {
        fprintf(stderr, "bench_plain_writer: the %s file was not written\n", argv[1]);
        return 1;
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    /* The line "CPU-seconds peak-KiB" that runJob in bench_exports splits on the space. */
    printf("%.6f %ld\n", cpu_seconds() - started, usage.ru_maxrss);
    return 0;
}
