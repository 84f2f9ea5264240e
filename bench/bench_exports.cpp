// Each export of every subject (SPSS, Excel, CSV) beside a plain C writer of
// the same rows with the same library, and the results window opened by a
// click beside a bare window shown the same way: every run in a process of
// its own, timed by its CPU seconds, with its peak resident memory as a
// counter. The database holds 100,000 subjects unless QUORVEL_BENCH_SUBJECTS
// says otherwise (bench/run-figures.sh runs 10,000, 100,000 and 1,000,000).
#include "subjectdatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

namespace {

QString folder;

// Runs program with arguments; its line "CPU-seconds peak-KiB" gives the
// iteration's time and the peak memory.
void runJob(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    double peak = 0;
    for (auto _ : state) {
        QProcess job;
        job.start(program, arguments);
        if (!job.waitForFinished(-1) || job.exitStatus() != QProcess::NormalExit || job.exitCode() != 0) {
            state.SkipWithError(job.readAllStandardError().constData());
            return;
        }
        const QStringList figures = QString::fromLatin1(job.readAllStandardOutput()).simplified().split(u' ');
        state.SetIterationTime(figures.value(0).toDouble());
        peak = std::max(peak, figures.value(1).toDouble() / 1024);
    }
    state.counters["peak_MiB"] = peak;
}

void program(benchmark::State &state, const char *mode)
{
    runJob(state, QStringLiteral(QUORVEL_EXPORT_JOB), {QString::fromLatin1(mode), folder});
}

void plainWriter(benchmark::State &state, const char *format)
{
    runJob(state, QStringLiteral(QUORVEL_PLAIN_WRITER),
           {QString::fromLatin1(format), QDir(folder).filePath(QString::fromLatin1(Store::kDatabasePath)),
            QDir(folder).filePath(QStringLiteral("plain.") + QString::fromLatin1(format))});
}

}  // namespace

BENCHMARK_CAPTURE(program, sav_export, "sav")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainWriter, sav_plain_c, "sav")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(program, xlsx_export, "xlsx")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainWriter, xlsx_plain_c, "xlsx")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(program, csv_export, "csv")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainWriter, csv_plain_c, "csv")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(program, results_window_click, "window")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(program, bare_window_floor, "window-floor")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!prepareSubjectDatabase(dir, &error)) {
        fprintf(stderr, "bench_exports: cannot prepare the database: %s\n", qPrintable(error));
        return 1;
    }
    Store::closeDatabase();
    folder = dir.path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
