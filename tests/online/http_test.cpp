// The HTTP client and the access registration against a local peer (http_peer.py): the exact
// requests, their order, the notices, time-outs, oversized replies, bad addresses and teardown.
#include "app/curl_library.h"
#include "app/http_client.h"
#include "core/settings.h"
#include "online/access_registry.h"
#include "support/book_connections.h"
#include "support/fakes.h"
#include "support/gap_meter.h"
#include "support/python_peer.h"
#include "support/qt_print.h"
#include "support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace fidario::test
{

namespace
{

// The Python peer: started on a free port, answering by its rules, recording every request.
class Peer
{
public:
    // The folder for the recorded requests is the script's first argument and the rules follow it.
    // A rule pairs a request with a reply, as in "VERSAO=body:2.0.3". m_peer is built from
    // m_dir.path(), so m_dir has to stay declared before it.
    explicit Peer(const QStringList& rules = {})
        : m_peer(QStringLiteral("tests/online/http_peer.py"), QStringList{m_dir.path()} + rules)
    {
        // The tests check that this is above zero before they use the peer.
        port = m_peer.port;
    }
    // Without a path the address ends at the port, with no slash; a request to it still shows up
    // as "HEAD / HTTP/1.1".
    QString url(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(port) + path;
    }
    // The requests received so far, in arrival order, byte for byte.
    QList<QByteArray> requests() const
    {
        QList<QByteArray> all;
        const QDir dir(m_dir.path());
        // The sorting by name is what yields the order of arrival, so the script's file names have
        // to sort that way. The folder is read again on each call, so the list grows while a test
        // runs.
        for (const QString& name :
             dir.entryList({QStringLiteral("*.req")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all << f.readAll();
        }
        return all;
    }
    // The request lines ("POST /path?query HTTP/1.1") of the requests received so far.
    QStringList lines() const
    {
        QStringList out;
        for (const QByteArray& r : requests())
            out << QString::fromLatin1(r.left(r.indexOf("\r\n")));
        return out;
    }
    // Frees the port but leaves the recorded requests readable, since the folder lives as long as
    // the Peer.
    void stop() { m_peer.Stop(); }
    int port = 0;

private:
    QTemporaryDir m_dir;
    PythonPeer m_peer;
};

// The request line of the connectivity test that opens each registration.
QString Head(const QString& path = QStringLiteral("/site"))
{
    return QStringLiteral("HEAD %1 HTTP/1.1").arg(path);
}
// Expects the code as it goes over the wire, trimmed and in capitals. The version question uses
// the same path, with VERSAO as its code.
QString Post(const QString& code)
{
    return QStringLiteral("POST /servlet/vt_vt_reg_acesso?p_acao=%1 HTTP/1.1").arg(code);
}

// Registers `codes` and runs the event loop until every chain has ended (or `ms` pass).
bool RegisterAndWait(AccessRegistry& registry, const QStringList& codes, int ms = 8000)
{
    // Only codes that Register accepts are waited for. If it refuses them all, 0 == 0 holds at
    // once and the result is true, so the tests check a refusal by calling Register themselves.
    int ended = 0;
    // Connected before the first Register, so that no ending can be missed. The lambda writes to a
    // local variable, which is why it is disconnected again before the function returns.
    auto c = QObject::connect(&registry, &AccessRegistry::Finished, [&] { ++ended; });
    int started = 0;
    for (const QString& code : codes)
        started += registry.Register(code) ? 1 : 0;
    const bool ok = WaitFor([&] { return ended == started; }, ms);
    QObject::disconnect(c);
    return ok;
}

// The largest resident size the process has had so far, in KiB (Linux).
long PeakResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   12345 kB" loses its six-character label, is trimmed to "12345 kB"
    // and gives 12345. The result is -1 when the line is not found.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

TEST(HttpClient, AnOutcomeIsDroppedWhenItsContextIsGone)
{
    Peer peer;
    ASSERT_GT(peer.port, 0);
    HttpClient client;
    bool deadCalled = false;
    bool liveCalled = false;
    QObject live;
    auto* dead = new QObject;
    client.Head(peer.url(QStringLiteral("/first")), dead,
                [&](const HttpResult&) { deadCalled = true; });
    // Deleted before the event loop runs again, so the outcome cannot have been delivered earlier.
    delete dead;
    client.Head(peer.url(QStringLiteral("/second")), &live,
                [&](const HttpResult& r) { liveCalled = r.ok && r.status == 200; });
    ASSERT_TRUE(WaitFor([&] { return liveCalled; }));
    // Only the outcome is dropped. The request itself still goes out, ahead of the second one, as
    // the peer's list shows.
    EXPECT_FALSE(deadCalled);
    EXPECT_EQ(peer.lines(),
              (QStringList{Head(QStringLiteral("/first")), Head(QStringLiteral("/second"))}));
}

TEST(HttpClient, AHugeReplyIsCutOffAtTheCap)
{
    Peer peer({QStringLiteral("big=big:100000000"), QStringLiteral("bin=binary:300000")});
    ASSERT_GT(peer.port, 0);
    HttpClient client;
    QObject ctx;
    // Taken before the first request, because this figure only ever rises during the life of the
    // process.
    const long peakBefore = PeakResidentKiB();
    for (const QString& path : {QStringLiteral("/big"), QStringLiteral("/bin")}) {
        SCOPED_TRACE(path.toStdString());
        std::optional<HttpResult> result;
        client.PostForm(peer.url(path), QStringLiteral("p_acao"), QStringLiteral("VERSAO"), &ctx,
                        [&](const HttpResult& r) { result = r; });
        ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
        EXPECT_TRUE(result->ok) << result->error.toStdString();
        EXPECT_EQ(result->status, 200);
        // Reaching the cap is not an error: the result is still ok with status 200, and only
        // `truncated` tells the caller that the body is incomplete.
        EXPECT_TRUE(result->truncated);
        EXPECT_EQ(result->body.size(), HttpClient::MaxBodyBytes);
    }
    // Holding the 100 MB reply would have raised the peak by that much.
    EXPECT_LT(PeakResidentKiB() - peakBefore, 32 * 1024);
}

TEST(AccessRegistry, RegistersInOrderWithTheExactRequest)
{
    Peer peer;
    ASSERT_GT(peer.port, 0);
    HttpClient http;
    RecordingNotices notices;
    AccessRegistry registry(peer.url(QStringLiteral("/")), peer.url(QStringLiteral("/site")), http,
                            notices);
    // The blanks and small letters of " raa " are deliberate: the request must carry RAA.
    ASSERT_TRUE(RegisterAndWait(registry, {QStringLiteral(" raa "), QStringLiteral("CWA")}));

    // Each registration is a chain of three requests: the connectivity test, the access, the
    // version question. The second chain starts only after the first has ended, so the two do not
    // mix.
    EXPECT_EQ(peer.lines(),
              (QStringList{Head(), Post(QStringLiteral("RAA")), Post(QStringLiteral("VERSAO")),
                           Head(), Post(QStringLiteral("CWA")), Post(QStringLiteral("VERSAO"))}));
    // The peer answered the version with an empty body: that is another version.
    const QString message = AccessRegistry::NewVersionMessage(peer.url(QStringLiteral("/site")));
    // One notice for each chain, shown both as a toast and as a message. A new version is
    // announced again each time it is found.
    EXPECT_EQ(notices.toasts, (QStringList{message, message}));
    EXPECT_EQ(notices.messages, (QStringList{message, message}));

    const QList<QByteArray> requests = peer.requests();
    ASSERT_EQ(requests.size(), 6);
    // Requests 1 and 2 are the two POSTs of the first chain; request 0 is its HEAD.
    for (const int i : {1, 2}) {
        const QByteArray code = i == 1 ? "RAA" : "VERSAO";
        const QByteArray& req = requests[i];
        const qsizetype split = req.indexOf("\r\n\r\n");
        ASSERT_GT(split, 0);
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes from the value below.
        const QList<QByteArray> headers = req.left(split).split('\n');
        const QByteArray body = req.mid(split + 4);
        QByteArray boundary;
        QMap<QByteArray, QByteArray> named;
        for (const QByteArray& h : headers.mid(1)) {
            const qsizetype colon = h.indexOf(':');
            named[h.left(colon).toLower()] = h.mid(colon + 1).trimmed();
        }
        // The boundary is chosen by the client and cannot be known beforehand, so it is read from
        // the header and then used to build the expected body.
        const QRegularExpression type(QStringLiteral("^multipart/form-data; boundary=(\\S+)$"));
        const auto m = type.match(QString::fromLatin1(named.value("content-type")));
        ASSERT_TRUE(m.hasMatch()) << named.value("content-type").toStdString();
        boundary = m.captured(1).toLatin1();
        EXPECT_EQ(named.value("content-encoding"), "multipart/form-data");
        EXPECT_EQ(named.value("host"), QStringLiteral("127.0.0.1:%1").arg(peer.port).toLatin1());
        // libcurl can add "Expect: 100-continue" to a POST and hold the body back until the server
        // agrees. The exact request must not have it.
        EXPECT_FALSE(named.contains("expect"));
        EXPECT_EQ(named.value("content-length").toInt(), body.size());
        // The whole body is compared: a single part named p_acao with the code as its text, closed
        // by the boundary with two more hyphens.
        EXPECT_EQ(body, "--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"p_acao\"\r\n\r\n" + code +
                            "\r\n--" + boundary + "--\r\n");
    }
    // The connectivity test is a bare HEAD.
    EXPECT_TRUE(requests[0].endsWith("\r\n\r\n"));
    EXPECT_FALSE(requests[0].contains("Content-"));
}

TEST(AccessRegistry, TheWebsiteIsConnectedBelowStatus400)
{
    // 399 and 400 are the two sides of the limit. A 302 counts as an answer by itself, so exactly
    // one HEAD is expected and no second one to another address.
    const struct {
        int status;
        bool connected;
    } rows[] = {{200, true}, {302, true}, {399, true}, {400, false}, {404, false}, {503, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        // Answers with the version the program takes as its own, so that no notice about a new one
        // disturbs the checks below.
        Peer peer({QStringLiteral("HEAD=status:%1").arg(row.status),
                   QStringLiteral("VERSAO=body:2.0.3")});
        ASSERT_GT(peer.port, 0);
        HttpClient http;
        RecordingNotices notices;
        AccessRegistry registry(peer.url(), peer.url(QStringLiteral("/site")), http, notices);
        ASSERT_TRUE(RegisterAndWait(registry, {QStringLiteral("QWA")}));
        const QStringList expected =
            row.connected
                ? QStringList{Head(), Post(QStringLiteral("QWA")), Post(QStringLiteral("VERSAO"))}
                : QStringList{Head()};
        EXPECT_EQ(peer.lines(), expected);
        // A website that answers 404 or 503 ends the chain quietly. The notice about a missing
        // connection is for a site that gives no answer at all.
        EXPECT_TRUE(notices.toasts.isEmpty());
        EXPECT_TRUE(notices.messages.isEmpty());
    }
}

TEST(AccessRegistry, AnnouncesAnyOtherVersionWithItsOwnText)
{
    // Blanks and line ends around the version do not count. The comparison is for being different,
    // not newer, so 2.0.2 is announced just like 2.0.4, and so is an empty reply. An error status
    // says nothing about the version and stays silent. The doubled backslashes hand the escapes to
    // the peer as text.
    const struct {
        const char* rule;
        bool announced;
    } rows[] = {
        {"VERSAO=body:2.0.3\\r\\n", false},
        {"VERSAO=body: \\t2.0.3 \\n", false},
        {"VERSAO=body:2.0.4", true},
        {"VERSAO=body:2.0.2", true},
        {"VERSAO=body:", true},
        {"VERSAO=body:<b onclick=x>2.1</b>", true},
        {"VERSAO=big:1000000", true},
        {"VERSAO=binary:5000", true},
        {"VERSAO=status:500", false},
        {"VERSAO=status:404", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        Peer peer({QString::fromLatin1(row.rule)});
        ASSERT_GT(peer.port, 0);
        HttpClient http;
        RecordingNotices notices;
        const QString website = peer.url(QStringLiteral("/site"));
        AccessRegistry registry(peer.url(), website, http, notices);
        ASSERT_TRUE(RegisterAndWait(registry, {QStringLiteral("CBK")}));
        // The version question is asked in every row, so a silent row is silent because of the
        // answer and not because the chain stopped early.
        EXPECT_EQ(peer.lines().size(), 3);
        // Written out in full instead of calling NewVersionMessage, which fixes the wording. It is
        // the same for each announced row, so nothing from the reply, such as the markup in one of
        // them, may appear in it.
        const QString message =
            QStringLiteral("Uma nova versão está disponível para download! Acesso o site ") +
            website +
            QStringLiteral(" para baixar a atualização. Disponível também no Google Play para "
                           "Android.");
        const QStringList expected = row.announced ? QStringList{message} : QStringList{};
        EXPECT_EQ(notices.toasts, expected);
        EXPECT_EQ(notices.messages, expected);
    }
}

TEST(AccessRegistry, AnUnreachableWebsiteIsReportedAndNothingIsSent)
{
    Peer service;
    Peer gone;
    ASSERT_GT(service.port, 0);
    ASSERT_GT(gone.port, 0);
    const QString refused = gone.url(QStringLiteral("/site"));
    // Started only to obtain a port and then stopped, so that a connection to that address finds
    // nobody listening.
    gone.stop();

    HttpClient http;
    RecordingNotices notices;
    AccessRegistry registry(service.url(), refused, http, notices);
    // The chain must end with Finished on failure too, or this wait would run out.
    ASSERT_TRUE(RegisterAndWait(registry, {QStringLiteral("RAA")}));
    // Said in the reader's words, with the site that did not answer; the transport's own
    // message stays out of it.
    EXPECT_EQ(notices.toasts,
              QStringList{QStringLiteral("Aviso [P78]: sem ligação ao site ") + refused + "."});
    EXPECT_TRUE(notices.messages.isEmpty());
    // With no connection to the website, neither the access nor the version question may reach the
    // service, although it is running.
    EXPECT_TRUE(service.lines().isEmpty());
}

TEST(AccessRegistry, BadAddressesSendNothingAndDoNotCrash)
{
    Peer peer;
    ASSERT_GT(peer.port, 0);
    const QString good = peer.url();
    // A bad website address stops the chain before any request and brings the P78 notice. A bad
    // service address is met only after the HEAD has gone out to the good website, and then the
    // chain ends without a notice.
    const struct {
        QString service;
        QString website;
        bool headSent;
        bool p78;
    } rows[] = {
        {good, QStringLiteral("http://[::1"), false, true},
        {good, QStringLiteral("http://127.0.0.1:99999/"), false, true},
        {good, QStringLiteral("file:///etc/hostname"), false, true},
        {good, QStringLiteral("ftp://127.0.0.1:%1/").arg(peer.port), false, true},
        {good, QStringLiteral("http://127.0.0.1:%1/a\nb").arg(peer.port), false, true},
        {QStringLiteral("http://127.0.0.1:99999"), good, true, false},
        {QStringLiteral("http://[::1"), good, true, false},
        {QStringLiteral("gopher://127.0.0.1:%1").arg(peer.port), good, true, false},
    };
    // One peer serves all the rows, so each row looks only at the lines added since the last. The
    // first five add none, the sixth adds one, and the seventh therefore reads from index 1.
    int seen = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(QString(row.service + QStringLiteral(" | ") + row.website).toStdString());
        HttpClient http;
        RecordingNotices notices;
        AccessRegistry registry(row.service, row.website, http, notices);
        ASSERT_TRUE(RegisterAndWait(registry, {QStringLiteral("CFB")}));
        const QStringList lines = peer.lines().mid(seen);
        seen += lines.size();
        EXPECT_EQ(lines,
                  row.headSent ? QStringList{QStringLiteral("HEAD / HTTP/1.1")} : QStringList{});
        EXPECT_EQ(notices.toasts.size(), row.p78 ? 1 : 0);
        if (row.p78 && !notices.toasts.isEmpty()) {
            // The notice repeats the address exactly as it was given, even the one with a line
            // break in it.
            EXPECT_EQ(notices.toasts[0], AccessRegistry::NoConnectionMessage(row.website));
        }
        EXPECT_TRUE(notices.messages.isEmpty());
    }

    // An unset address turns the registration off.
    HttpClient http;
    RecordingNotices notices;
    AccessRegistry unset(QString(), good, http, notices);
    // Register returns false and starts nothing when an address is missing or blank, or when the
    // code is blank. No Finished follows, so a caller must not wait for one.
    EXPECT_FALSE(unset.Register(QStringLiteral("RAA")));
    AccessRegistry noSite(good, QStringLiteral("  "), http, notices);
    EXPECT_FALSE(noSite.Register(QStringLiteral("RAA")));
    EXPECT_FALSE(AccessRegistry(good, good, http, notices).Register(QStringLiteral("  ")));
    EXPECT_FALSE(unset.IsBusy());
}

// Both time-outs at once, to keep the run short: one registry whose website never answers, one
// whose version service never answers. The interface thread keeps running meanwhile.
TEST(AccessRegistry, APeerThatNeverAnswersTimesOutWithoutHoldingTheInterface)
{
    Peer hangingSite({QStringLiteral("HEAD=hang")});
    Peer hangingVersion({QStringLiteral("VERSAO=hang")});
    ASSERT_GT(hangingSite.port, 0);
    ASSERT_GT(hangingVersion.port, 0);
    RecordingNotices siteNotices;
    RecordingNotices versionNotices;
    // A client each, as two programs would have: neither waits behind the other.
    HttpClient siteHttp;
    HttpClient versionHttp;
    AccessRegistry site(hangingSite.url(), hangingSite.url(QStringLiteral("/site")), siteHttp,
                        siteNotices);
    AccessRegistry version(hangingVersion.url(), hangingVersion.url(QStringLiteral("/site")),
                           versionHttp, versionNotices);
    // Stays at -1 until the chain has ended, so that a real time of 0 ms would still count as an
    // ending.
    qint64 siteEnded = -1;
    qint64 versionEnded = -1;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&site, &AccessRegistry::Finished, [&] { siteEnded = clock.elapsed(); });
    QObject::connect(&version, &AccessRegistry::Finished, [&] { versionEnded = clock.elapsed(); });
    GapMeter meter;
    ASSERT_TRUE(site.Register(QStringLiteral("RAA")));
    ASSERT_TRUE(version.Register(QStringLiteral("RAA")));
    ASSERT_TRUE(WaitFor([&] { return siteEnded >= 0 && versionEnded >= 0; }, 9000));

    for (const qint64 ended : {siteEnded, versionEnded}) {
        // The lower bound shows that the chain ended by its time-out and not by an early error;
        // the upper bound shows that it did not wait for one time-out after another.
        EXPECT_GE(ended, 4900);
        EXPECT_LT(ended, 8000);
    }
    // The meter runs on the same event loop as the two registries. A request that blocked the
    // thread would show up as one long gap and few ticks.
    EXPECT_LT(meter.maxGap, 500);
    EXPECT_GT(meter.ticks, 100);

    EXPECT_EQ(hangingSite.lines(), QStringList{Head()});
    // A website that takes the connection but does not answer is reported in the same words as one
    // that cannot be reached.
    EXPECT_EQ(siteNotices.toasts,
              QStringList{AccessRegistry::NoConnectionMessage(hangingSite.url("/site"))});
    EXPECT_TRUE(siteNotices.messages.isEmpty());

    EXPECT_EQ(hangingVersion.lines(),
              (QStringList{Head(), Post(QStringLiteral("RAA")), Post(QStringLiteral("VERSAO"))}));
    // By the time the version question hangs the access has already been registered, so its
    // time-out is not reported to the reader.
    EXPECT_TRUE(versionNotices.toasts.isEmpty());
    EXPECT_TRUE(versionNotices.messages.isEmpty());
}

TEST(AccessRegistry, DestroyingItWhileARequestHangsReturnsAtOnce)
{
    Peer peer({QStringLiteral("HEAD=hang")});
    ASSERT_GT(peer.port, 0);
    // Both are held by pointer so that each can be destroyed and timed separately. The registry
    // was given the client by reference, so it has to go first.
    auto http = std::make_unique<HttpClient>();
    RecordingNotices notices;
    auto registry = std::make_unique<AccessRegistry>(peer.url(), peer.url(QStringLiteral("/site")),
                                                     *http, notices);
    bool finished = false;
    QObject::connect(registry.get(), &AccessRegistry::Finished, [&] { finished = true; });
    ASSERT_TRUE(registry->Register(QStringLiteral("RAA")));
    ASSERT_TRUE(registry->Register(QStringLiteral("CWA")));
    // Waits until the peer holds the HEAD, so the registry is destroyed during a request and not
    // before it was sent.
    ASSERT_TRUE(WaitFor([&] { return peer.lines().size() == 1; }));

    QElapsedTimer t;
    t.start();
    registry.reset();
    EXPECT_LT(t.elapsed(), 1000);
    // Nothing arrives afterwards, and the waiting registration never went out.
    WaitFor([] { return false; }, 200);
    // Looked at after the event loop has run for another 200 ms, which gives a late reply or
    // signal the chance to arrive.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(notices.toasts.isEmpty());
    // A single HEAD: the second code was accepted but was waiting its turn, and it went away with
    // the registry.
    EXPECT_EQ(peer.lines(), QStringList{Head()});

    // The client, going in its turn (the program ending), aborts the request that still hangs.
    t.restart();
    http.reset();
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(AccessRegistry, CountingDecidesWhetherTheAccessIsRegistered)
{
    Peer peer({QStringLiteral("VERSAO=body:2.0.3")});
    ASSERT_GT(peer.port, 0);
    BookConnections book;
    ASSERT_TRUE(book.book.ok());
    // The addresses come from the working folder's settings file.
    {
        // QSettings writes its values out at the latest when it is destroyed, so the inner block
        // makes sure the file is complete before Settings reads it.
        QSettings ini(book.book.workDir() + QStringLiteral("/fidario.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("web_service_address"), peer.url());
        ini.setValue(QStringLiteral("website_address"), peer.url(QStringLiteral("/site")));
    }
    HttpClient http;
    RecordingNotices notices;
    AccessRegistry registry(Settings(book.book.workDir()), http, notices);

    // `counted` is the text CountAndRegister returns, empty on success. An empty one together with
    // registered == false marks the unknown code, where only the start of the error is checked.
    // The last row shows that finding nothing to count does not stop the registration. Its
    // deletion stays in the book, so rows added after it would run without that entry.
    const struct {
        const char* code;
        const char* deleteConfigRow; // SQL run first, or null
        QString counted;
        bool registered;
    } rows[] = {
        {" cwa ", nullptr, QString(), true},
        {"ZZZ", nullptr, QString(), false}, // an unknown code fails the update
        {"  ", nullptr, QStringLiteral("Parâmetro não informado!"), false},
        {"RAA", "DELETE FROM QLX_TB_CONF WHERE CNF_CODIGO = 3",
         QStringLiteral("Nenhum registro processado!"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        if (row.deleteConfigRow)
            ExecSql(book.book.dbPath(), QString::fromLatin1(row.deleteConfigRow));
        // The peer is shared by the rows, so this marks where the requests of the current row
        // begin.
        const qsizetype before = peer.lines().size();
        int ended = 0;
        auto c = QObject::connect(&registry, &AccessRegistry::Finished, [&] { ++ended; });
        const QString counted =
            CountAndRegister(book.cnx, &registry, QString::fromLatin1(row.code));
        if (row.counted.isEmpty() && !row.registered) {
            EXPECT_TRUE(counted.startsWith(QStringLiteral("Não foi possível realizar")))
                << counted.toStdString();
        } else {
            EXPECT_EQ(counted, row.counted);
        }
        // Read straight after the call, before the event loop runs, so an accepted registration
        // cannot have finished yet.
        EXPECT_EQ(registry.IsBusy(), row.registered);
        if (row.registered) {
            ASSERT_TRUE(WaitFor([&] { return ended == 1; }));
            // Position 0 is the HEAD and position 1 the access. value() gives an empty string if
            // the line is missing, so the check fails instead of reading past the end.
            EXPECT_EQ(peer.lines().mid(before).value(1),
                      Post(QString::fromLatin1(row.code).trimmed().toUpper()));
        }
        // The lambda refers to this row's `ended`, which is gone in the next row, while the
        // registry lives on.
        QObject::disconnect(c);
    }
    EXPECT_TRUE(notices.toasts.isEmpty());
}

} // namespace
// The network library is opened on first use: found whole, or not used, with a reason to show.
TEST(CurlLibrary, OpensWithEveryFunctionOrSaysWhyNot)
{
    const CurlOpening real = OpenCurlLibrary("libcurl.so.4");
    // An ASSERT, because the function pointers are called further down and mean nothing if the
    // opening failed.
    ASSERT_TRUE(real.ok) << real.problem.toStdString();
    EXPECT_TRUE(real.problem.isEmpty());
    EXPECT_NE(real.functions.easy_init, nullptr);
    EXPECT_NE(real.functions.mime_free, nullptr);
    // The one the clients use is that library.
    ASSERT_NE(Curl(), nullptr) << CurlProblem().toStdString();
    // Compares the texts the two return for the same code, which needs both tables to be filled
    // with working functions.
    EXPECT_STREQ(Curl()->easy_strerror(CURLE_OK), real.functions.easy_strerror(CURLE_OK));

    struct Case {
        const char* file;
        const char* says;
    };
    // Two different failures, each with its own reason: a file that cannot be opened, and one that
    // opens but lacks the functions needed. Only a fragment of the reason is compared, as the rest
    // may differ between systems.
    for (const Case& c : {Case{"libfidario-no-such-library.so.9", "não abriu"},
                          // A library that is there but is not libcurl.
                          Case{"libz.so.1", "antiga demais"}}) {
        SCOPED_TRACE(c.file);
        const CurlOpening opened = OpenCurlLibrary(c.file);
        EXPECT_FALSE(opened.ok);
        EXPECT_TRUE(opened.problem.contains(QString::fromUtf8(c.says))) << opened.problem.toStdString();
    }
}

} // namespace fidario::test
