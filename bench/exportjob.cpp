// One measured piece of work in a process of its own, so that its peak
// memory is its own: an export of every subject (sav, xlsx or csv), the
// results window opened by a click on the main window's button, or the floor
// of that click (a bare window of the same size shown and painted). Prints
// the CPU seconds of the work and the process's peak resident KiB.
//   bench_export_job sav|xlsx|csv|window|window-floor FOLDER
#include "analysis/exports.h"
#include "analysis/frmanalysis.h"
#include "analysis/subjectrecords.h"
#include "app/frm1.h"
#include "benchprompts.h"
#include "store/database.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include <sys/resource.h>

#include <cstdio>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

BenchPrompts silent;

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: bench_export_job sav|xlsx|csv|window|window-floor FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = QString::fromLatin1(argv[1]);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[2])) || Store::openDatabase().status != Store::OpenStatus::Opened) {
        fprintf(stderr, "bench_export_job: cannot open the database in %s\n", argv[2]);
        return 1;
    }
    double started = 0;
    if (mode.startsWith(QLatin1String("window"))) {
        Frm1 main;
        main.show();
        QApplication::processEvents();
        const QSize size = main.size();
        started = cpuSeconds();
        if (mode == u"window") {
            main.findChild<QPushButton *>(QStringLiteral("Command14"))->click();
            auto *window = main.findChild<FrmAnalysis *>();
            if (!window || !window->isVisible()) {
                fprintf(stderr, "bench_export_job: the results window did not open\n");
                return 1;
            }
            window->repaint();
        } else {
            QWidget bare;
            bare.resize(size);
            bare.show();
            bare.repaint();
        }
        QApplication::processEvents();
    } else {
        const std::optional<Analysis::ExportFormat> format =
            Analysis::formatForPath(QStringLiteral("out.") + mode);
        if (!format) {
            fprintf(stderr, "bench_export_job: no such format %s\n", argv[1]);
            return 2;
        }
        const QStringList items = Analysis::readItemTexts();
        started = cpuSeconds();
        const Analysis::ExportResult result =
            Analysis::exportGroup(QDir::current().filePath(QStringLiteral("out.") + mode), *format, QString(),
                                  QStringLiteral("all"), items);
        if (!result.written) {
            fprintf(stderr, "bench_export_job: %s\n", qPrintable(result.error));
            return 1;
        }
    }
    printf("%.6f %ld\n", cpuSeconds() - started, peakKib());
    Store::closeDatabase();
    return 0;
}
