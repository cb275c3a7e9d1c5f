// The real program on the demo book: the real web engine, the real start-up.

#include "app/webengine_html_view.h"
#include "core/UFrmPrincipal.h"
#include "support/fakes.h"
#include "support/temp_book.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace fidario;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

QVariant evaluate(WebEngineHtmlView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.evaluateScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    WaitFor([&] { return done; });
    return result;
}

TEST(EndToEnd, BriefIndexLoadsAndItsLinksReachTheIndexHandler)
{
    TempBook book(TempBook::Full);
    ASSERT_TRUE(book.ok());
    WebEngineHtmlView* view = nullptr;
    MainWindowDeps deps;
    deps.workingDir = book.workDir();
    deps.viewFactory = [&view](QWidget* parent) {
        auto v = std::make_unique<WebEngineHtmlView>(parent);
        view = v.get();
        return v;
    };
    RecordingNotifier notifier;
    TFrmPrincipal w(deps);
    w.SetNotifier(&notifier);
    QSignalSpy loaded(&w, &TFrmPrincipal::indexPageLoaded);
    QSignalSpy followed(&w, &TFrmPrincipal::indexEntryFollowed);
    w.StartUp();
    w.show();
    ASSERT_TRUE(WaitFor([&] { return loaded.size() >= 1; }, 30000))
        << "the brief index never loaded";
    EXPECT_TRUE(notifier.shown.isEmpty());

    // The page in the view is the brief index at the current size.
    EXPECT_EQ(
        evaluate(*view, QStringLiteral("document.getElementById('id_div_ind').style.fontSize"))
            .toString(),
        QStringLiteral("1em"));
    EXPECT_EQ(evaluate(*view, QStringLiteral("document.querySelectorAll('a').length")).toInt(), 20);
    // The general index follows the first page.
    EXPECT_TRUE(
        WaitFor([&] { return w.st.v_html_indice_geral.contains(QStringLiteral("CREDO")); }));

    // "A+" resizes the shown page through its own script.
    w.LetraMaior();
    ASSERT_TRUE(WaitFor([&] {
        return evaluate(*view,
                        QStringLiteral("document.getElementById('id_div_ind').style.fontSize"))
                   .toString() == QStringLiteral("1.1em");
    }));

    // Following an entry as a user's click does.
    evaluate(*view, QStringLiteral("document.querySelector('a[href=\"http://"
                                   "0000100001000010000000000000000000000000.qlx\"]').click()"));
    ASSERT_TRUE(WaitFor([&] { return followed.size() >= 1; }));
    EXPECT_EQ(followed.size(), 1);
    EXPECT_EQ(w.st.v_url, QStringLiteral("http://0000100001000010000000000000000000000000.qlx/"));
    EXPECT_EQ(followed.at(0).at(0).toString(),
              QStringLiteral("0000100001000010000000000000000000000000.qlx/"));
    // The view stayed on the index page.
    EXPECT_EQ(
        evaluate(*view, QStringLiteral("document.getElementById('id_div_ind') !== null")).toBool(),
        true);
}

// The D-Bus helpers running now (a bus started for a program that named none would be one).
QStringList DbusLaunches()
{
    QStringList out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (cmd.open(QIODevice::ReadOnly)) {
            const QByteArray line = cmd.readAll().replace('\0', ' ');
            if (line.contains("dbus-launch") || line.contains("dbus-daemon"))
                out << pid;
        }
    }
    return out;
}

TEST(EndToEnd, TheProgramStartsOnTheDemoBookAndLoadsTheBriefIndex)
{
    TempBook book(TempBook::Small);
    ASSERT_TRUE(book.ok());
    const QStringList busesBefore = DbusLaunches();
    QProcess p;
    p.setWorkingDirectory(book.workDir());
    // A desktop that names no session bus: none may be started for the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FIDARIO_EXE), {QStringLiteral("--exit-after-start")});
    ASSERT_TRUE(p.waitForFinished(90000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("fidario: brief index loaded"));

    // A quiet start: the web engine's description of itself is not printed.
    EXPECT_FALSE(err.contains("qt.webenginecontext")) << err.toStdString();
    EXPECT_FALSE(err.contains("Init Parameters")) << err.toStdString();
    QStringList started = DbusLaunches();
    for (const QString& pid : busesBefore)
        started.removeAll(pid);
    EXPECT_TRUE(started.isEmpty()) << started.join(QLatin1Char(' ')).toStdString();
}

} // namespace
