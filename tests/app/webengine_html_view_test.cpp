#include "app/webengine_html_view.h"
#include "pages/page_frame.h"
#include "pages/page_icons.h"
#include "pages/page_parts.h"
#include "support/slow_scheme.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace fidario
{
namespace
{

using fidario::test::WaitFor;

// Nothing more arrives: `more` stays false for a while. A condition that comes true fails at
// once instead of waiting the time out.
template <class Pred>::testing::AssertionResult NothingMore(Pred more, int ms = 400)
{
    if (WaitFor(more, ms))
        return ::testing::AssertionFailure() << "something more arrived";
    return ::testing::AssertionSuccess();
}

QString Page(const QString& body)
{
    return QStringLiteral("<!DOCTYPE html><html><head></head><body>") + body +
           QStringLiteral("</body></html>");
}

class WebEngineHtmlViewTest : public ::testing::Test
{
protected:
    WebEngineHtmlViewTest()
    {
        view.widget()->resize(640, 480);
        view.widget()->show();
        QObject::connect(&view, &HtmlView::navigationRequested,
                         [this](const QString& a) { requests << a; });
        QObject::connect(&view, &HtmlView::loadFinished, [this] { ++finished; });
        QObject::connect(&view, &HtmlView::loadFailed, [this] { ++failed; });
    }

    // Loads a page and waits for its loadFinished.
    void Load(const QString& html)
    {
        const int before = finished;
        view.loadHtml(html);
        ASSERT_TRUE(WaitFor([&] { return finished > before || failed > 0; }));
        ASSERT_EQ(failed, 0);
    }

    // Evaluates a script in the page and waits for its result.
    QVariant Eval(const QString& script)
    {
        std::optional<QVariant> result;
        view.evaluateScript(script, [&](const QVariant& v) { result = v; });
        WaitFor([&] { return result.has_value(); });
        return result.value_or(QVariant(QStringLiteral("<no result>")));
    }

    WebEngineHtmlView view;
    QStringList requests;
    int finished = 0;
    int failed = 0;
};

TEST_F(WebEngineHtmlViewTest, LoadsAPageAsUtf8AndReportsNoLinkForIt)
{
    // No charset in the page itself: the served page must say UTF-8.
    Load(Page(QStringLiteral("<p id='t'>acção, baptismo – «Catecismo»</p>")));

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(),
              QStringLiteral("acção, baptismo – «Catecismo»"));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(view.currentAddress().startsWith(QStringLiteral("fidario:")));

    // A second page replaces the first under a new address.
    const QString first = view.currentAddress();
    Load(Page(QStringLiteral("<p id='t'>segunda</p>")));
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(),
              QStringLiteral("segunda"));
    EXPECT_NE(view.currentAddress(), first);
    EXPECT_TRUE(NothingMore([&] { return finished > 2 || failed > 0 || !requests.isEmpty(); }));
}

TEST_F(WebEngineHtmlViewTest, LoadsAPageOfFourMegabytes)
{
    // Above 2 MB the engine's own string loading gives up. Accented letters make sure no
    // character is broken where the page is handed over in pieces.
    QString body;
    int paragraphs = 0;
    while (body.size() < 4 * 1024 * 1024)
        body += QStringLiteral("<p>%1. A acção do baptismo é o fundamento de toda a vida.</p>")
                    .arg(++paragraphs);
    const QString html = Page(body);
    ASSERT_GT(html.toUtf8().size(), 4 * 1024 * 1024);

    view.loadHtml(html);
    // Parsing this much takes a while on a busy machine.
    ASSERT_TRUE(WaitFor([&] { return finished > 0 || failed > 0; }, 60000));
    ASSERT_EQ(failed, 0);

    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('p').length")).toInt(), paragraphs);
    EXPECT_EQ(
        Eval(QStringLiteral("document.body.lastElementChild.textContent")).toString(),
        QStringLiteral("%1. A acção do baptismo é o fundamento de toda a vida.").arg(paragraphs));
    EXPECT_EQ(Eval(QStringLiteral("document.body.textContent.indexOf('\\uFFFD')")).toInt(), -1);
}

// A list page as the search writes it: one block of entries, each closed by the separator.
// A long list as the search writes it, or (favorites) with every entry in a visibility block.
QString LongListPage(const QString& tag, int entries, bool favorites = false)
{
    const QString filler(3000, QLatin1Char('a'));
    QString html = QStringLiteral("<html><head></head><body>   <div id=\"id_div_pesq\" "
                                  "style=\"font-size: 1em;\"><i>(Resultados encontrados: %1)</i>")
                       .arg(entries);
    for (int n = 1; n <= entries; ++n) {
        if (favorites)
            html += QStringLiteral("<div id=\"id_div_visivel_fav_%1\" style=\"display: block;\">")
                        .arg(n);
        html += QStringLiteral("<label id=\"id_num%1\"></label><p class=\"%2\">%1. acção "
                               "\"aspas\" \\ barra\nlinha\u2028fim %3</p>"
                               "<div style=\"background: #8b4513; width:100%; height: "
                               "3px;\"></div><br><br>")
                    .arg(n)
                    .arg(tag, filler);
        if (favorites)
            html += QStringLiteral("</div>");
    }
    return html + QStringLiteral("   </div></body></html>");
}

QString EntryNumbers(const QVariant& list)
{
    return list.toString().left(60) + QStringLiteral("…") + list.toString().right(30);
}

TEST_F(WebEngineHtmlViewTest, ALongListComesInWholeAndInOrderBeforeTheNextScript)
{
    const int entries = 900; // close to 3 MB: handed over in parts
    // The script a screen runs the moment the page is in already sees every entry, in order.
    std::optional<QVariant> seen;
    QObject::connect(&view, &HtmlView::loadFinished, &view, [&] {
        if (!seen)
            view.evaluateScript(QStringLiteral("[...document.querySelectorAll('#id_div_pesq p')]"
                                               ".map(p => parseInt(p.textContent)).join(',')"),
                                [&](const QVariant& v) { seen = v; });
    });
    view.loadHtml(LongListPage(QStringLiteral("e"), entries));
    ASSERT_TRUE(WaitFor([&] { return seen.has_value() || failed > 0; }, 30000));
    ASSERT_TRUE(seen.has_value());
    const QString numbers = seen->toString();
    QStringList expected;
    for (int n = 1; n <= entries; ++n)
        expected << QString::number(n);
    EXPECT_EQ(numbers, expected.join(QLatin1Char(','))) << EntryNumbers(numbers).toStdString();
    // Quotes, backslashes and line ends come through the parts as written.
    const QString written =
        QStringLiteral("%1. acção \"aspas\" \\ barra\nlinha\u2028fim aaaa").arg(entries);
    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('p')[%1].textContent.slice(0, %2)")
                       .arg(entries - 1)
                       .arg(written.size()))
                  .toString()
                  .toStdString(),
              written.toStdString());
    // The block is still the body's only child: nothing landed after it.
    EXPECT_EQ(Eval(QStringLiteral("document.body.children.length")).toInt(), 1);

    // A page loaded the moment a long one is in gets none of its parts.
    const int before = finished;
    bool replaced = false;
    QObject::connect(&view, &HtmlView::loadFinished, &view, [&] {
        if (!std::exchange(replaced, true))
            view.loadHtml(LongListPage(QStringLiteral("g"), 3));
    });
    view.loadHtml(LongListPage(QStringLiteral("f"), entries));
    ASSERT_TRUE(WaitFor([&] { return finished > before + 1 || failed > 0; }, 30000));
    EXPECT_TRUE(NothingMore([&] {
        return Eval(QStringLiteral("document.querySelectorAll('p').length")).toInt() != 3;
    }));
    EXPECT_EQ(Eval(QStringLiteral("document.querySelectorAll('p.g').length")).toInt(), 3);
}

TEST_F(WebEngineHtmlViewTest, AListThatCameInPartsLiesAsThePageWrittenWhole)
{
    // Every entry, the list's height and the last entry stand where they would in the page
    // loaded in one piece: "scroll to paragraph N" lands on the same line either way.
    const int entries = 900;
    for (const bool favorites : {false, true}) {
        SCOPED_TRACE(favorites ? "favorites" : "search");
        const QString page = LongListPage(QStringLiteral("h"), entries, favorites);
        ASSERT_TRUE(ComesInParts(page));
        const int before = finished;
        view.loadHtml(page);
        ASSERT_TRUE(WaitFor([&] { return finished > before || failed > 0; }, 30000));
        const QString where =
            QStringLiteral("[document.body.scrollHeight].concat([...document.querySelectorAll("
                           "'label[id^=\"id_num\"], p')].map(l => l.getBoundingClientRect()"
                           ".top + scrollY)).join(',')");
        const QString inParts = Eval(where).toString();
        ASSERT_EQ(inParts.count(QLatin1Char(',')), 2 * entries);

        const QByteArray literal =
            QJsonDocument(QJsonArray{page}).toJson(QJsonDocument::Compact);
        Eval(QStringLiteral("window.W = ") + QString::fromUtf8(literal) +
             QStringLiteral("[0]; document.open(); document.write(W); document.close(); 0"));
        ASSERT_EQ(Eval(QStringLiteral("document.querySelectorAll('p.h').length")).toInt(),
                  entries);
        const QString whole = Eval(where).toString();
        EXPECT_EQ(inParts, whole) << "in parts: " << inParts.left(200).toStdString()
                                  << "\nwhole:    " << whole.left(200).toStdString();
    }
}

TEST_F(WebEngineHtmlViewTest, APageLoadedAsThePreviousOneEndsComesInWholeAndFinishesOnce)
{
    // The last resource of a page has just come and the engine is finishing it when the next
    // page is loaded: the engine may then report nothing of the new page's load, or the old
    // page's end under the new address. It does not every time, so the race is run a few times.
    const int entries = 200; // handed over in parts, which must go into the new document
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const int before = finished;
        std::optional<QVariant> seen;
        const auto once = QObject::connect(&view, &HtmlView::loadFinished, &view, [&] {
            if (!seen)
                view.evaluateScript(QStringLiteral("document.querySelectorAll('p.f').length"),
                                    [&](const QVariant& v) { seen = v; });
        });
        test::SlowScheme::Serve(30,
                                [&] { view.loadHtml(LongListPage(QStringLiteral("f"), entries)); });
        view.loadHtml(Page(QStringLiteral("<p>primeira</p><img src='lento://recurso/a.gif'>")));

        ASSERT_TRUE(WaitFor([&] { return seen.has_value() || failed > 0; }, 20000));
        QObject::disconnect(once);
        EXPECT_EQ(seen->toInt(), entries);
        EXPECT_TRUE(NothingMore([&] { return finished > before + 1 || failed > 0; }, 300));
    }
}

// A page is the program's own, yet a stored text could once bring markup into it: its script
// does not run, and no script in it reaches the reader's files or the network. The page's own
// functions still answer.
TEST_F(WebEngineHtmlViewTest, APageRunsOnlyItsOwnScriptsAndReachesNothingOutside)
{
    const QString hostile = QStringLiteral("<img id='x' src=x onerror=\"document.title='handler'\">"
                                           "<script>document.title='script';</script>"
                                           "<p id='t' style='font-size: 1em;'>texto</p>");
    Load(QStringLiteral("<html><head>") + ViewScript() + QStringLiteral("</head><body>") + hostile +
         QStringLiteral("</body></html>"));
    EXPECT_TRUE(
        NothingMore([&] { return !Eval(QStringLiteral("document.title")).toString().isEmpty(); }));
    view.runScript(QStringLiteral("mais_letra(\"t\", \"1.5\")"));
    EXPECT_TRUE(WaitFor([&] {
        return Eval(QStringLiteral("document.getElementById('t').style.fontSize")).toString() ==
               QLatin1String("1.5em");
    }));

    // A script that did get in (here the program's own call) can read no file and send
    // nothing, by fetch or by XMLHttpRequest.
    QFile file(QDir::temp().filePath(QStringLiteral("fidario-secret.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("segredo");
    file.close();
    const QString fileUrl = QUrl::fromLocalFile(file.fileName()).toString();
    view.runScript(
        QStringLiteral("window.outcome = [];"
                       "fetch('%1').then(r => r.text()).then(t => outcome.push('fetch:' + t),"
                       " () => outcome.push('fetch:refused'));"
                       "try { var x = new XMLHttpRequest(); x.open('GET', '%1');"
                       " x.onload = () => outcome.push('xhr:' + x.responseText);"
                       " x.onerror = () => outcome.push('xhr:refused'); x.send(); }"
                       " catch (e) { outcome.push('xhr:refused'); }"
                       "fetch('http://127.0.0.1:9/').then(() => outcome.push('net:answered'),"
                       " () => outcome.push('net:refused'));")
            .arg(fileUrl));
    ASSERT_TRUE(WaitFor([&] { return Eval(QStringLiteral("outcome.length")).toInt() == 3; }));
    QStringList outcome = Eval(QStringLiteral("outcome.join(',')")).toString().split(u',');
    outcome.sort();
    EXPECT_EQ(outcome.join(u' ').toStdString(), "fetch:refused net:refused xhr:refused");
    file.remove();
}

TEST(WarmViewPool, HandsOutAPreparedViewThatWorksInItsNewPlace)
{
    WarmViewPool pool(50);
    QWidget screen;
    screen.resize(640, 480);
    // Nothing prepared yet: a new view.
    std::unique_ptr<HtmlView> first = pool.Take(&screen);
    EXPECT_FALSE(pool.HasPrepared());
    ASSERT_TRUE(WaitFor([&] { return pool.HasPrepared(); }, 20000));

    std::unique_ptr<HtmlView> view = pool.Take(&screen);
    EXPECT_FALSE(pool.HasPrepared());
    ASSERT_EQ(view->widget()->parentWidget(), &screen);
    view->widget()->resize(640, 480);
    screen.show();
    EXPECT_TRUE(view->widget()->isVisible());

    // It loads, reports its own load only, and reports links as a new one does.
    int finished = 0;
    QStringList links;
    QObject::connect(view.get(), &HtmlView::loadFinished, [&] { ++finished; });
    QObject::connect(view.get(), &HtmlView::navigationRequested,
                     [&](const QString& a) { links << a; });
    view->loadHtml(Page(QStringLiteral("<a id='l' href='http://1.ifv'>x</a>")));
    ASSERT_TRUE(WaitFor([&] { return finished > 0; }, 20000));
    static_cast<WebEngineHtmlView*>(view.get())
        ->evaluateScript(QStringLiteral("document.getElementById('l').click()"),
                         [](const QVariant&) {});
    EXPECT_TRUE(WaitFor([&] { return !links.isEmpty(); }, 10000));
    EXPECT_EQ(finished, 1);
    // The next one is prepared again.
    EXPECT_TRUE(WaitFor([&] { return pool.HasPrepared(); }, 20000));
}

TEST_F(WebEngineHtmlViewTest, ServesTheActionIconsUnderThePageScheme)
{
    SetActionIconSource(IconSource::PageScheme);
    const QString share = ActionIconUrl(ActionIcon::Share);
    SetActionIconSource(IconSource::DataAddress);
    ASSERT_TRUE(share.startsWith(QStringLiteral("fidario:icone/"))) << share.toStdString();
    // Many copies of one icon, and an address that names no icon.
    QString body;
    for (int i = 0; i < 50; ++i)
        body += QStringLiteral("<img class='i' src=\"") + share + QStringLiteral("\">");
    body += QStringLiteral("<img id='none' src=\"fidario:icone/nada.png\">");
    Load(Page(body));
    EXPECT_EQ(Eval(QStringLiteral("[...document.querySelectorAll('img.i')].filter(i => "
                                  "i.complete && i.naturalWidth === 23).length"))
                  .toInt(),
              50);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('none').naturalWidth")).toInt(), 0);
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(WebEngineHtmlViewTest, OnlyTheLastOfTwoQuickLoadsFinishes)
{
    view.loadHtml(Page(QStringLiteral("<p id='t'>primeira</p>")));
    view.loadHtml(Page(QStringLiteral("<p id='t'>segunda</p>")));
    ASSERT_TRUE(WaitFor([&] { return finished > 0; }));
    EXPECT_TRUE(NothingMore([&] { return finished > 1 || failed > 0; }));

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(),
              QStringLiteral("segunda"));
}

TEST_F(WebEngineHtmlViewTest, StopRightAfterALoadStillLetsThePageIn)
{
    // Link handlers load a page and then stop the view.
    view.loadHtml(Page(QStringLiteral("<p id='t'>nova</p>")));
    view.stop();

    ASSERT_TRUE(WaitFor([&] { return finished > 0 || failed > 0; }));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(),
              QStringLiteral("nova"));
}

struct LinkCase {
    const char* name;
    const char* body;    // the page
    const char* script;  // what the user does
    const char* address; // what the view reports
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class FollowedLinkTest : public WebEngineHtmlViewTest,
                         public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(FollowedLinkTest, IsReportedOnceInTheEngineFormAndNotFollowed)
{
    const LinkCase& c = GetParam();
    Load(Page(QStringLiteral("<p id='here'>página</p>") + QString::fromUtf8(c.body)));
    const QString pageAddress = view.currentAddress();
    const QString location = Eval(QStringLiteral("location.href")).toString();

    view.runScript(QString::fromUtf8(c.script));
    ASSERT_TRUE(WaitFor([&] { return !requests.isEmpty(); }));
    EXPECT_TRUE(NothingMore([&] { return requests.size() > 1 || failed > 0 || finished > 1; }));

    EXPECT_EQ(requests, QStringList{QString::fromUtf8(c.address)});
    EXPECT_EQ(view.currentAddress(), QString::fromUtf8(c.address));
    EXPECT_NE(view.currentAddress(), pageAddress);
    // The cancelled navigation is neither a failure nor a load.
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(finished, 1);
    // The page is still ours.
    EXPECT_EQ(Eval(QStringLiteral("location.href")).toString(), location);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('here').textContent")).toString(),
              QStringLiteral("página"));

    // A page loaded after the link comes in as usual.
    Load(Page(QStringLiteral("<p id='here'>depois</p>")));
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('here').textContent")).toString(),
              QStringLiteral("depois"));
    EXPECT_EQ(requests.size(), 1);
}

const LinkCase kLinks[] = {
    {"PayloadInHost",
     "<a id='x' href='http://0000100001000010000000000000000000000000.qlx'>entrada</a>",
     "document.getElementById('x').click()",
     "http://0000100001000010000000000000000000000000.qlx/"},
    {"UpperCaseHostLowered", "<a id='x' href='http://0000I.IFV'>I</a>",
     "document.getElementById('x').click()", "http://0000i.ifv/"},
    {"EmbeddedHttp",
     "<a id='x' href='http://T00012http://0000100002000030000000000000000000000000.lti'>T</a>",
     "document.getElementById('x').click()",
     "http://t00012http//0000100002000030000000000000000000000000.lti"},
    {"PathPercentEncoded", "<a id='x' href='http://P00012http://fé e amor.pqs'>P</a>",
     "document.getElementById('x').click()", "http://p00012http//f%C3%A9%20e%20amor.pqs"},
    {"NewWindowTarget",
     "<a id='x' target='_blank' href='http://0000100001000010000000000000000000000000.qlx'>E</a>",
     "document.getElementById('x').click()",
     "http://0000100001000010000000000000000000000000.qlx/"},
    {"ScriptSetsLocation", "", "location.href = 'http://00012.mct'", "http://00012.mct/"},
};

INSTANTIATE_TEST_SUITE_P(Links, FollowedLinkTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebEngineHtmlViewTest, AnchorsReloadsAndEarlierPagesAreNotLinks)
{
    Load(Page(QStringLiteral("<p id='t'>um</p>")));
    const QString earlier = view.currentAddress();
    Load(Page(QStringLiteral("<a id='top' href='#fim'>topo</a><p id='t'>dois</p>"
                             "<p id='fim'>fim</p>")));
    const QString location = Eval(QStringLiteral("location.href")).toString();

    view.runScript(QStringLiteral("document.getElementById('top').click()"));
    view.runScript(QStringLiteral("location.reload()"));
    view.runScript(QStringLiteral("location.href = '") + earlier + QStringLiteral("'"));
    view.runScript(QStringLiteral("history.go(-2)"));
    EXPECT_TRUE(
        NothingMore([&] { return !requests.isEmpty() || finished > 2 || failed > 0; }, 800));

    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(),
              QStringLiteral("dois"));
    EXPECT_EQ(Eval(QStringLiteral("location.href")).toString(), location + QStringLiteral("#fim"));
}

} // namespace
} // namespace fidario
