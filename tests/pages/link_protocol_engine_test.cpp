/*
 * Clicks links in a live web engine view and decodes what the view reports, so that the link
 * builders and decoders are checked against the engine itself. Cases() pairs a built href with a
 * check function; the test loads the href in a small page, clicks it by script, waits for
 * navigationRequested and gives the address, passed through receiveAddress, to the check. The
 * cases share one view, one list of requests and one count of finished loads, so each round has to
 * wait for its own page and empty the list before it clicks.
 */
#include "app/webengine_html_view.h"
#include "support/wait.h"
#include "pages/link_protocol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <unistd.h>
#include <vector>

// Failures show texts, not code units.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace fidario
{
namespace
{

using fidario::test::WaitFor;

// Links built by the link module, followed in the real web engine, and read back from the
// address the view reports: the builders and the decoders agree through the engine.

struct EngineCase {
    // Put into a SCOPED_TRACE, so that an expectation failing inside a check names its case.
    const char* name;
    // The page takes this between double quotes exactly as built, so the builder itself must
    // return text that fits an attribute value.
    QString href;
    // It returns void, as the ASSERT macros require. A failed ASSERT leaves this function alone,
    // and the loop goes on to the next link.
    std::function<void(const ReceivedAddress&)> check;
};

const QString kGeneralKey = QStringLiteral("0000100001000030000200000000030018400000");
// The fifth field ends in the letter Z. In the host the engine reports it as "z", which makes this
// key a test of restoring the case.
const QString kBriefKeyWithZ = QStringLiteral("000010000100003000000000Z000000000000000");

// The checks run after this function has returned, so those that need a local (search, intro)
// capture it by value; a reference would dangle.
std::vector<EngineCase> Cases()
{
    std::vector<EngineCase> cases;
    cases.push_back({"Favorite", favoriteLink(LinkCode::ifv, 123), [](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::ifv);
                         EXPECT_EQ(decodeFavoriteLink(r.address), 123);
                     }});
    cases.push_back({"BriefIndexMark", markLink(LinkCode::imt, u"I", MarkKey{kBriefKeyWithZ, 12}),
                     [](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::imt);
                         const auto f = decodeMarkLink(r.address, u"I");
                         ASSERT_TRUE(f);
                         EXPECT_EQ(f->number, 12);
                         // The expected capital Z shows that the decoder undoes the engine's lower
                         // case. The five digits added to the entry key are the number 12, padded.
                         EXPECT_EQ(f->markKey, kBriefKeyWithZ + QStringLiteral("00012"));
                     }});
    // Blanks, quotes, accents, "%" and "?" each need care in an address. The text holds no dot,
    // because a decoded search mark loses its dots and could not equal the original.
    const QString search = QString::fromUtf8("AçãO É \"FÉ\" 100% ?1");
    cases.push_back({"SearchMark", searchMarkLink(LinkCode::rma, 7, search),
                     [search](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::rma);
                         const auto f = decodeMarkLink(r.address, u"P");
                         ASSERT_TRUE(f);
                         EXPECT_EQ(f->number, 7);
                         EXPECT_EQ(f->markKey, search);
                     }});
    cases.push_back({"MarkedSearchReading", removeMarkedReadingLink(LinkCode::rmm, u"P", 9, search),
                     [search](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::rmm);
                         const auto f = decodeMarkedReadingLink(r.address);
                         ASSERT_TRUE(f);
                         EXPECT_EQ(f->kind, QStringLiteral("P"));
                         EXPECT_EQ(f->number, 9);
                         EXPECT_EQ(f->markKey, search);
                     }});
    cases.push_back(
        {"MarkedAnalyticReading",
         removeMarkedReadingLink(LinkCode::ram, u"A", 15, QStringLiteral("000420000700015")),
         [](const ReceivedAddress& r) {
             EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::ram);
             const auto f = decodeMarkedReadingLink(r.address);
             ASSERT_TRUE(f);
             // The link is built with a capital "A" in the host and reported with a small one; the
             // kind is expected in its capital form. The number 15 is the end of the mark key,
             // 00015.
             EXPECT_EQ(f->kind, QStringLiteral("A"));
             EXPECT_EQ(f->number, 15);
         }});
    cases.push_back({"ContinueSearchReading",
                     continueReadingLink(u"P", 7, QString::fromUtf8("AçãO & <FÉ> 50% \"ß\"")),
                     [](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::clm);
                         const auto f = decodeContinueReadingLink(r.address);
                         ASSERT_TRUE(f);
                         EXPECT_EQ(f->kind, QStringLiteral("P"));
                         // The text comes back in capitals, accents included ("AçãO" as "AÇÃO"),
                         // while "ß" stays as it is.
                         EXPECT_EQ(f->markKey, QString::fromUtf8("AÇÃO & <FÉ> 50% \"ß\""));
                     }});
    cases.push_back({"ContinueGeneralReading",
                     continueReadingLink(u"G", 184, kGeneralKey + QStringLiteral("00184")),
                     [](const ReceivedAddress& r) {
                         const auto f = decodeContinueReadingLink(r.address);
                         ASSERT_TRUE(f);
                         EXPECT_EQ(f->kind, QStringLiteral("G"));
                         EXPECT_EQ(f->number, 184);
                         EXPECT_EQ(f->markKey, kGeneralKey + QStringLiteral("00184"));
                     }});
    cases.push_back({"IntegralReadingFromLiturgicalPage",
                     integralReadingLink(12, GeneralKey::chapter(1, 2, 3),
                                         *LiturgicalKey::parse(u"000020000300004")),
                     [](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::lti);
                         const auto f = decodeIntegralReadingLink(r.address, u"L");
                         ASSERT_TRUE(f);
                         // "L" is the kind of the page being read, "T" the kind written in the
                         // link. The first decides how the position key is read, the second is
                         // what comes back here.
                         EXPECT_EQ(f->kind, QStringLiteral("T"));
                         EXPECT_EQ(f->chapterKey, GeneralKey::chapter(1, 2, 3));
                         EXPECT_EQ(f->positionKey, QStringLiteral("000020000300004"));
                     }});
    cases.push_back(
        {"Share", shareLink(5, QString::fromUtf8("1. \"Ação\"")), [](const ReceivedAddress& r) {
             EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::cmp);
             const auto f = decodeShareLink(r.address);
             ASSERT_TRUE(f);
             EXPECT_EQ(f->number, 5);
             // The sample is cut to five characters: "1", ".", the blank, the quote and "A".
             EXPECT_EQ(f->sample, QString::fromUtf8("1. \"A"));
         }});
    cases.push_back({"Note", noteLink(NoteKey{1, 2, 3, 7, 45}), [](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::vnt);
                         EXPECT_EQ(decodeNoteLink(r.address), (NoteKey{1, 2, 3, 7, 45}));
                     }});
    cases.push_back({"Tips", tipsLink(), [](const ReceivedAddress& r) {
                         EXPECT_EQ(contentViewLinkCode(r.tail), LinkCode::dic);
                     }});
    cases.push_back({"ShareChannel", shareChannelLink(LinkCode::efb), [](const ReceivedAddress& r) {
                         // Channel codes belong to the note view, so they are looked up with
                         // noteViewLinkCode and not with the content view's function.
                         EXPECT_EQ(noteViewLinkCode(r.tail), LinkCode::efb);
                     }});
    GeneralKey intro;
    intro.PAR = KeyField::code(2);
    intro.TOP = KeyField::introduction();
    cases.push_back({"IndexEntry", entryLink(intro), [intro](const ReceivedAddress& r) {
                         // An index entry is no action of the content view, so its tail must give
                         // no code there.
                         EXPECT_FALSE(contentViewLinkCode(r.tail));
                         const auto key = GeneralKey::parse(
                             entryRequestFromSource(QStringView(r.address).mid(7)).key);
                         ASSERT_TRUE(key);
                         EXPECT_TRUE(key->TOP.isIntroduction());
                         EXPECT_EQ(key->PAR.value(), 2);
                     }});
    return cases;
}

// One engine start; each link on a page of its own, so that a link the engine rejects (it
// then leaves the page) cannot spoil the next one.
TEST(LinkThroughEngine, EveryBuiltLinkIsReadBackFromTheReportedAddress)
{
    WebEngineHtmlView view;
    view.widget()->resize(800, 600);
    view.widget()->show();
    QStringList requests;
    int finished = 0;
    QObject::connect(&view, &HtmlView::navigationRequested,
                     [&](const QString& a) { requests << a; });
    QObject::connect(&view, &HtmlView::loadFinished, [&] { ++finished; });

    for (const EngineCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Taken before loadHtml, so that the wait below ends on a load finished after this point
        // and not on an earlier page.
        const int loaded = finished;
        view.loadHtml(QStringLiteral("<!DOCTYPE html><html><body><a id=\"l\" href=\"") + c.href +
                      QStringLiteral("\">link</a></body></html>"));
        // A page that does not load ends the whole test, whereas a link that is not reported is
        // noted as a failure and the loop continues.
        ASSERT_TRUE(WaitFor([&] { return finished > loaded; })) << "the page did not load";
        // Drops whatever was reported up to the end of the load, so that first() below belongs to
        // this click.
        requests.clear();
        view.runScript(QStringLiteral("document.getElementById('l').click()"));
        if (!WaitFor([&] { return !requests.isEmpty(); }, 5000)) {
            ADD_FAILURE() << "no address reported for " << c.href.toStdString();
            continue;
        }
        // From here a failure shows the reported address beside the case name, which tells a wrong
        // delivery from a wrong decoding.
        SCOPED_TRACE(requests.first().toStdString());
        c.check(receiveAddress(requests.first()));
    }
}

} // namespace
} // namespace fidario
