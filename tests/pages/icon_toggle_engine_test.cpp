/*
 * Builds content pages from the demo book, loads them in a real Qt WebEngine page and checks what
 * the page's own ajt_img_* scripts do to the icons. contentPage makes the HTML and LoadedPage
 * hosts it; a test waits on loaded() before it runs any script. The icons are read back as one
 * eight-letter string per paragraph. Their state lives in the page and carries over between calls,
 * so the order of the calls is part of each expectation.
 */
#include "core/connections.h"
#include "core/shared_state.h"
#include "pages/content_page.h"
#include "support/book_connections.h"
#include "support/wait.h"

#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <optional>

using namespace fidario;
using fidario::test::BookConnections;
using fidario::test::WaitFor;

namespace
{

// A content page of the small demo book, loaded into the real engine, with its scripts run.
class LoadedPage
{
public:
    explicit LoadedPage(const QString& html)
    {
        // Connected before setHtml so that the end of the load is not missed; m_loaded stays empty
        // until then, which keeps a running load apart from a failed one.
        QObject::connect(&m_page, &QWebEnginePage::loadFinished,
                         [this](bool ok) { m_loaded = ok; });
        m_page.setHtml(html);
    }
    bool loaded()
    {
        // When the wait runs out, the empty optional is not read; a timeout and a failed load both
        // give false.
        return WaitFor([this] { return m_loaded.has_value(); }, 30000) && *m_loaded;
    }

    QString run(const QString& script)
    {
        std::optional<QVariant> result;
        m_page.runJavaScript(script, [&result](const QVariant& v) { result = v; });
        // The answer comes through a callback, hence the wait. The fallback text equals no
        // expected value, so a silent engine shows as a failed comparison.
        if (!WaitFor([&result] { return result.has_value(); }, 10000))
            return QStringLiteral("(no answer)");
        return result->toString();
    }

    // The icon divs of paragraph n: "B" shown, "N" hidden, "-" not on the page; in the order
    // ifv rfv ifa rfa imt rmt ima rma.
    QString icons(int n)
    {
        // Only the inline display value counts: an empty one reads as N.
        return run(QStringLiteral(
                       "['_link_ifv','_link_rfv','_link_ifa','_link_rfa','_link_imt','_link_rmt',"
                       "'_link_ima','_link_rma'].map(function(s){"
                       "var e = document.getElementById('%1' + s);"
                       "return e ? (e.style.display == 'block' ? 'B' : 'N') : '-';}).join('')")
                       .arg(n));
    }

    // Calls a page function the way the screens do; any exception comes back as its text.
    QString call(const char* function, int n)
    {
        return run(QStringLiteral("try { %1(\"%2\"); 'ok'; } catch (e) { String(e); }")
                       .arg(QLatin1String(function))
                       .arg(n));
    }

private:
    QWebEnginePage m_page;
    std::optional<bool> m_loaded;
};

QString contentPage(const char* subjects)
{
    BookConnections db;
    if (!db.book.ok())
        return {};
    Database w;
    w.SetPath(db.book.dbPath());
    w.Open();
    // With subjects on, this row makes 184 start with NBNB in its first four icons while 142
    // starts with BNBN.
    w.Exec(QStringLiteral("INSERT INTO QLX_TB_FAVORITOS VALUES (184)"));
    w.Close();
    db.state.v_hab_marca_texto = QStringLiteral("1");
    db.state.v_hab_cad_assunto = QLatin1String(subjects);
    return Consulta_Indice(PageContext{db.cnx, db.state, db.notices, nullptr},
                           QStringLiteral("0000100001000030000000000000000000000000"),
                           ScreenClass::None, QStringLiteral("G"), QString(), QString(), false,
                           false, QString());
}

} // namespace

TEST(IconToggleScript, TogglesTheIconsOfOneParagraph)
{
    const QString html = contentPage("1");
    ASSERT_FALSE(html.isEmpty());
    LoadedPage page(html);
    ASSERT_TRUE(page.loaded());

    struct Step {
        const char* function;
        int number;
        const char* after142;
        const char* after184;
    };
    // Each step starts from the state the one before left. ajt_img_fav flips the first four icons
    // and ajt_img_mct the last four, so a second call restores them; ajt_img_fsa called twice on
    // 142 gives NBNB both times, so it sets rather than flips.
    const Step steps[] = {
        {nullptr, 0, "BNBNBNBN", "NBNBBNBN"},         {"ajt_img_fav", 142, "NBNBBNBN", "NBNBBNBN"},
        {"ajt_img_fav", 142, "BNBNBNBN", "NBNBBNBN"}, {"ajt_img_fav", 184, "BNBNBNBN", "BNBNBNBN"},
        {"ajt_img_fsa", 142, "NBNBBNBN", "BNBNBNBN"}, {"ajt_img_fsa", 142, "NBNBBNBN", "BNBNBNBN"},
        {"ajt_img_fvs", 142, "BNBNBNBN", "BNBNBNBN"}, {"ajt_img_mct", 184, "BNBNBNBN", "BNBNNBNB"},
        {"ajt_img_mct", 184, "BNBNBNBN", "BNBNBNBN"}, {"ajt_img_msa", 142, "BNBNNBNB", "BNBNBNBN"},
        {"ajt_img_mts", 142, "BNBNBNBN", "BNBNBNBN"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.function ? std::string(s.function) + " " + std::to_string(s.number)
                                : std::string("as loaded"));
        if (s.function) {
            EXPECT_EQ(page.call(s.function, s.number), QStringLiteral("ok"));
        }
        EXPECT_EQ(page.icons(142), QLatin1String(s.after142));
        EXPECT_EQ(page.icons(184), QLatin1String(s.after184));
    }
}

// With subjects off the page has no subject icons; the functions pass over them.
TEST(IconToggleScript, IconsAPageLacksAreSkipped)
{
    const QString html = contentPage("0");
    ASSERT_FALSE(html.isEmpty());
    LoadedPage page(html);
    ASSERT_TRUE(page.loaded());
    EXPECT_EQ(page.icons(142), QStringLiteral("BN--BN--"));
    for (const char* f :
         {"ajt_img_fav", "ajt_img_fsa", "ajt_img_fvs", "ajt_img_mct", "ajt_img_msa", "ajt_img_mts"})
        EXPECT_EQ(page.call(f, 142), QStringLiteral("ok")) << f;
    // The six calls above end where they began, at BN--BN--, so this flip has a known start.
    EXPECT_EQ(page.call("ajt_img_fav", 142), QStringLiteral("ok"));
    EXPECT_EQ(page.icons(142), QStringLiteral("NB--BN--"));
    EXPECT_EQ(page.call("ajt_img_mct", 142), QStringLiteral("ok"));
    EXPECT_EQ(page.icons(142), QStringLiteral("NB--NB--"));
    // A number the page does not show changes nothing and throws nothing.
    EXPECT_EQ(page.call("ajt_img_fav", 9999), QStringLiteral("ok"));
    EXPECT_EQ(page.icons(184), QStringLiteral("NB--BN--"));
}
