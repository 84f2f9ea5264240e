// Renders every window state of the program to PNG files, in chosen themes, for a person to look at.
//   quorvel-screenshots OUTDIR [THEME...]     (themes 1 to 11; all when none are given)
// The result table and card are also written as PDF files, in the first theme asked for.
//   quorvel-screenshots --hold THEME
// shows the window states one by one for another program to inspect (a screen
// reader's view, say): it prints "SCENE name" when one is on screen and goes
// on to the next when a line arrives on its standard input.
#include "windowscenes.h"

#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>

#include <unistd.h>

namespace {

// Keeps the window on screen and its events running until a line is read.
void holdUntilLine(const QString &name)
{
    QTextStream(stdout) << "SCENE " << name << Qt::endl;
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) <= 0 || byte == '\n')
            loop.quit();
    });
    loop.exec();
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PrepareApplication();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: quorvel-screenshots OUTDIR [THEME...]\n";
        return 2;
    }
    if (args.size() == 2 && args.first() == QLatin1String("--hold")) {
        const bool shown = WindowScenes::showAll(args.at(1).toInt(), [](const QString &name, QWidget *window) {
            window->activateWindow();
            window->raise();
            holdUntilLine(name);
        });
        QTextStream(stdout) << "DONE" << Qt::endl;
        return shown ? 0 : 1;
    }
    const QDir out(QDir(args.takeFirst()).absolutePath());
    out.mkpath(QStringLiteral("."));
    QList<int> themes;
    for (const QString &arg : args)
        themes << arg.toInt();
    if (themes.isEmpty())
        for (int theme = 1; theme <= 11; ++theme)
            themes << theme;

    for (int theme : themes) {
        const QString suffix = QStringLiteral("-theme%1.png").arg(theme, 2, 10, QLatin1Char('0'));
        const auto save = [&](const QString &name, QWidget *window) {
            window->grab().save(out.filePath(name + suffix));
        };
        if (!WindowScenes::showAll(theme, save, theme == themes.first() ? out.path() : QString()))
            return 1;
    }
    return 0;
}
