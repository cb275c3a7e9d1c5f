// Baseline of the start-up benchmark: how long a bare web engine view takes, from the moment
// the process starts, to show a one-line page (or, with "--page FILE", the page in that file;
// with "--busy MS", the window's thread first works that long, as a program's own controls
// would, before the view is made). The figure is measured from the process start
// time the kernel records (/proc/self/stat, in clock ticks, usually 10 ms), so the loading of
// the Qt and Chromium libraries before main() counts as well; the time from main() on, taken
// with a QElapsedTimer started first thing, is printed beside it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{

// Milliseconds since the process started, or -1 when /proc does not tell.
double MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and brackets: the fields count from the last ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 (start time) is the 20th after the name.
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const double startTicks = fields[19].toDouble(&ok);
    if (!ok)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();

    QApplication app(argc, argv);
    QString html = QStringLiteral("<html><body><p>Fidario</p></body></html>");
    int busyMs = 0;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--page")) {
            QFile page(args.at(i + 1));
            if (!page.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "bare_webengine: cannot read %s\n",
                             qPrintable(args.at(i + 1)));
                return 2;
            }
            html = QString::fromUtf8(page.readAll());
        } else if (args.at(i) == QLatin1String("--busy")) {
            busyMs = args.at(i + 1).toInt();
        }
    }
    if (busyMs > 0) {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < busyMs) {
        }
    }
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        const double fromStart = MsSinceProcessStart();
        std::printf("bare_webengine: %.0f ms from process start to the page loaded (%lld ms "
                    "from main)%s\n",
                    fromStart, static_cast<long long>(sinceMain.elapsed()),
                    ok ? "" : " [load failed]");
        std::fflush(stdout);
        app.exit(ok ? 0 : 1);
    });
    // A page that never comes must not hang a benchmark run.
    QTimer::singleShot(60000, &app, [&] {
        std::fprintf(stderr, "bare_webengine: no page after 60 s\n");
        app.exit(2);
    });
    view.resize(800, 600);
    view.show();
    view.setHtml(html);
    return app.exec();
}
