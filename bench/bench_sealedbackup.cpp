// Sealing a 1 GiB file (QUORVEL_BENCH_SEALED_MB asks for another size) and a
// 64 MiB one as an encrypted backup is written: through SafeFile (a temporary
// file, synced, renamed over the target, the folder synced), beside cp
// followed by an fsync of the copy, in one run. The peak resident memory of
// this process is read after each seal: the 64 MiB file runs first, so a
// peak that does not grow with the 1 GiB file shows the memory stays flat.
#include "backup/sealedbackup.h"
#include "store/safefile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

namespace {

QTemporaryDir *folder = nullptr;
const QByteArray kPassphrase = QByteArrayLiteral("a passphrase of the benchmark");

QString sourcePath(qint64 megabytes)
{
    return folder->filePath(QStringLiteral("source-%1.mdb").arg(megabytes));
}

// Random bytes, so that nothing on the way can make light work of them.
bool makeSource(qint64 megabytes)
{
    QFile file(sourcePath(megabytes));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < megabytes; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB on Linux
}

void BM_Seal(benchmark::State &state)
{
    const QString source = sourcePath(state.range(0));
    const QString target = folder->filePath(QStringLiteral("sealed.mdbS"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        SafeFile::Writer out(target);
        if (!out.open()) {
            state.SkipWithError(qPrintable(out.errorText()));
            break;
        }
        const SealedBackup::Result result = SealedBackup::seal(source, out, kPassphrase);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.detail));
            break;
        }
        if (!out.finish() || !out.commit()) {
            state.SkipWithError(qPrintable(out.errorText()));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
    state.counters["MiB"] = double(state.range(0));
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void BM_CpThenFsync(benchmark::State &state)
{
    const QString source = sourcePath(state.range(0));
    const QString target = folder->filePath(QStringLiteral("cp.mdbB"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        const QString script = QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\"");
        if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script, source, target}) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
    state.counters["MiB"] = double(state.range(0));
}

qint64 largeMegabytes()
{
    bool given = false;
    const int megabytes = qEnvironmentVariableIntValue("QUORVEL_BENCH_SEALED_MB", &given);
    return given && megabytes > 0 ? megabytes : 1024;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // On the disk the build is on, not in a memory file system under /tmp.
    QDir().mkpath(QStringLiteral(QUORVEL_BENCH_SEALED_DIR));
    QTemporaryDir dir(QStringLiteral(QUORVEL_BENCH_SEALED_DIR "/run-XXXXXX"));
    if (!dir.isValid()) {
        fprintf(stderr, "bench_sealedbackup: cannot make a folder in %s\n", QUORVEL_BENCH_SEALED_DIR);
        return 1;
    }
    folder = &dir;
    const qint64 small = 64;
    const qint64 large = largeMegabytes();
    if (!makeSource(small) || !makeSource(large)) {
        fprintf(stderr, "bench_sealedbackup: cannot write the source files\n");
        return 1;
    }
    // The sources on disk first, so that neither side pays for writing them.
    ::sync();
    for (const qint64 megabytes : {small, large}) {
        benchmark::RegisterBenchmark("BM_Seal", BM_Seal)
            ->Arg(megabytes)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark("BM_CpThenFsync", BM_CpThenFsync)
            ->Arg(megabytes)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
