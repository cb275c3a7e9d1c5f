// The look the view gives every page, measured on pages of the demo book as the real engine
// draws them: the contrast of the text by day and at night, night reading turned on without a
// reload, and the reading column on a wide and on a narrow view.

#include "app/webengine_html_view.h"
#include "pages/content_page.h"
#include "pages/index_pages.h"
#include "pages/page_frame.h"
#include "pages/reader_look.h"
#include "search/search.h"
#include "support/book_connections.h"
#include "support/wait.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace fidario
{
namespace
{

using fidario::test::BookConnections;
using fidario::test::WaitFor;

// The relative luminance of WCAG 2.
double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// "rgb(r, g, b)" or "rgba(r, g, b, a)" as the engine computes a colour; invalid otherwise.
QColor CssColour(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)(?:,\\s*([0-9.]+))?\\)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    QColor c(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!m.captured(4).isEmpty())
        c.setAlphaF(m.captured(4).toDouble());
    return c;
}

// The mean luminance of the pixels of `image` within `area`, and the darkest twentieth of them
// (text over the picture's darker grain).
struct Ground {
    double mean = -1;
    double dark = -1;
};
Ground GroundOf(const QImage& image, const QRect& area)
{
    std::vector<double> values;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            values.push_back(Luminance(image.pixelColor(x, y)));
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    Ground g;
    double sum = 0;
    for (double v : values)
        sum += v;
    g.mean = sum / static_cast<double>(values.size());
    g.dark = values[values.size() / 20];
    return g;
}

// Pages of the demo book of full size, as the program builds them: its paragraphs are long and
// cite footnotes.
BookConnections& Book()
{
    static BookConnections db(fidario::test::TempBook::Full);
    db.state.v_hab_marca_texto = QStringLiteral("1");
    return db;
}

// A chapter of the general index, with footnote numbers, at text size `size` (em).
QString ContentPage(const QString& size = QStringLiteral("1"))
{
    BookConnections& db = Book();
    if (!db.book.ok())
        return {};
    db.state.v_tam_letra_web_str = size;
    return Consulta_Indice(PageContext{db.cnx, db.state, db.notices, nullptr},
                           QStringLiteral("0000100001000030000000000000000000000000"),
                           ScreenClass::None, QStringLiteral("G"), QString(), QString(), false,
                           false, QString());
}

// The brief index, whose entries are links.
QString BriefIndex()
{
    return Book().book.ok() ? Indice(Book().state) : QString();
}

// The text block of whichever page is shown.
const QString kBlock = QStringLiteral(
    "(document.getElementById('id_div_pesq') || document.getElementById('id_div_ind'))");

class ReaderLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ContentPage().contains(QLatin1String("<label style=\"color:blue;\">")))
            << "the chapter must cite a footnote";
        view.widget()->resize(1280, 800);
        view.widget()->show();
        QObject::connect(&view, &HtmlView::loadFinished, [this] { ++finished; });
    }

    void Load(const QString& page, const QString& size = QStringLiteral("1"))
    {
        const int before = finished;
        view.loadHtml(ApplyTextSize(page, size));
        ASSERT_TRUE(WaitFor([&] { return finished > before; }, 30000));
    }

    QVariant Eval(const QString& script)
    {
        std::optional<QVariant> result;
        view.evaluateScript(script, [&](const QVariant& v) { result = v; });
        WaitFor([&] { return result.has_value(); }, 10000);
        return result.value_or(QVariant());
    }

    QColor ComputedColour(const QString& element)
    {
        return CssColour(
            Eval(QStringLiteral("getComputedStyle(%1).color").arg(element)).toString());
    }

    // The page as drawn, once the engine has painted what the page now says: the ground
    // beside the reading column, left of the block.
    Ground DrawnGround()
    {
        const QVariantList box =
            Eval(QStringLiteral("(function(){var r = %1.getBoundingClientRect();"
                                "return [r.left, r.top];})()")
                     .arg(kBlock))
                .toList();
        if (box.size() != 2)
            return {};
        const int left = static_cast<int>(box.at(0).toDouble());
        const int top = static_cast<int>(box.at(1).toDouble());
        Ground g;
        // A frame or two may still show the page as it was: the same ground twice running.
        WaitFor(
            [&] {
                const QImage image = view.widget()->grab().toImage();
                const Ground now = GroundOf(image, QRect(8, top + 10, left - 16, 300));
                const bool steady = std::abs(now.mean - g.mean) < 0.002;
                g = now;
                return steady && g.mean >= 0;
            },
            5000);
        return g;
    }

    WebEngineHtmlView view;
    int finished = 0;
};

TEST_F(ReaderLookTest, NightReadingTurnsTheShownPageDarkWithoutReloadingItAndKeepsItReadable)
{
    Load(ContentPage());
    EXPECT_EQ(Eval(QStringLiteral("document.documentElement.lang")).toString(),
              QStringLiteral("pt"));

    // By day: brown text and the blue note numbers on the parchment.
    const QColor dayText = ComputedColour(kBlock);
    const QColor dayNote =
        ComputedColour(QStringLiteral("document.querySelector('label[style*=\"color:blue\"] a')"));
    ASSERT_TRUE(dayText.isValid());
    ASSERT_TRUE(dayNote.isValid());
    const Ground day = DrawnGround();
    ASSERT_GE(day.mean, 0);
    const double dayBody = Contrast(Luminance(dayText), day.mean);
    const double dayBodyDark = Contrast(Luminance(dayText), day.dark);
    const double dayNoteRatio = Contrast(Luminance(dayNote), day.mean);
    std::printf("day: text %s note %s, ground L %.3f (darkest 5%% %.3f): body %.2f:1 (%.2f:1), "
                "notes %.2f:1\n",
                qPrintable(dayText.name()), qPrintable(dayNote.name()), day.mean, day.dark, dayBody,
                dayBodyDark, dayNoteRatio);
    EXPECT_GE(dayBody, 7.0);
    EXPECT_GE(dayBodyDark, 4.5);
    EXPECT_GE(dayNoteRatio, 4.5);

    // Night, on the page shown: the page stays (its own variable survives), no load happens.
    Eval(QStringLiteral("window.marca_da_pagina = 'ainda aqui'"));
    const QString address = view.currentAddress();
    const int loads = finished;
    view.setNightReading(true);
    ASSERT_TRUE(WaitFor(
        [&] {
            return Eval(QStringLiteral("document.documentElement.classList.contains('%1')")
                            .arg(kNightClass))
                .toBool();
        },
        5000));
    EXPECT_EQ(Eval(QStringLiteral("window.marca_da_pagina")).toString(),
              QStringLiteral("ainda aqui"));
    EXPECT_EQ(view.currentAddress(), address);
    EXPECT_EQ(finished, loads);

    const QColor nightText = ComputedColour(kBlock);
    const QColor nightNote =
        ComputedColour(QStringLiteral("document.querySelector('label[style*=\"color:blue\"] a')"));
    const QColor nightBody = CssColour(
        Eval(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString());
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.body).backgroundImage")).toString(),
              QStringLiteral("none"))
        << "the parchment goes at night";
    const Ground night = DrawnGround();
    ASSERT_GE(night.mean, 0);
    EXPECT_NEAR(night.mean, Luminance(nightBody), 0.01) << "the ground drawn is the body's";
    const double nightBodyRatio = Contrast(Luminance(nightText), night.mean);
    const double nightNoteRatio = Contrast(Luminance(nightNote), night.mean);
    std::printf("night: text %s note %s on %s (drawn L %.3f): body %.2f:1, notes %.2f:1\n",
                qPrintable(nightText.name()), qPrintable(nightNote.name()),
                qPrintable(nightBody.name()), night.mean, nightBodyRatio, nightNoteRatio);
    EXPECT_GE(nightBodyRatio, 7.0);
    EXPECT_GE(nightNoteRatio, 4.5);
    // Warm: more red than blue.
    EXPECT_GT(nightText.red(), nightText.blue());

    // The action-bar pictures are drawn light.
    EXPECT_TRUE(Eval(QStringLiteral("getComputedStyle(document.querySelector('#id_div_pesq "
                                    "img')).filter"))
                    .toString()
                    .contains(QLatin1String("invert")));

    // A page loaded at night comes dark; its links read as the text does.
    Load(BriefIndex());
    EXPECT_TRUE(
        Eval(QStringLiteral("document.documentElement.classList.contains('%1')").arg(kNightClass))
            .toBool());
    const QColor nightLink = ComputedColour(QStringLiteral("document.querySelector('a')"));
    const double linkRatio = Contrast(Luminance(nightLink), night.mean);
    std::printf("night: index link %s: %.2f:1\n", qPrintable(nightLink.name()), linkRatio);
    EXPECT_GE(linkRatio, 4.5);

    // And back to day on the page shown.
    view.setNightReading(false);
    ASSERT_TRUE(WaitFor(
        [&] {
            return !Eval(QStringLiteral("document.documentElement.classList.contains('%1')")
                             .arg(kNightClass))
                        .toBool();
        },
        5000));
    const QColor dayLink = ComputedColour(QStringLiteral("document.querySelector('a')"));
    const double dayLinkRatio = Contrast(Luminance(dayLink), DrawnGround().mean);
    std::printf("day: index link %s: %.2f:1\n", qPrintable(dayLink.name()), dayLinkRatio);
    EXPECT_GE(dayLinkRatio, 4.5);
}

TEST_F(ReaderLookTest, SearchHitsStayReadableByDayAndAtNight)
{
    // The hits' highlight, the brightest ground a page has, by the same rule the search and
    // the tips write.
    Load(QStringLiteral("<html><head>") + BodyStyle() +
         QStringLiteral("</head><body><div id=\"id_div_pesq\"><p>a <strong style=\"background: "
                        "yellow;\">Deus</strong> b</p></div></body></html>"));
    for (const bool night : {false, true}) {
        view.setNightReading(night);
        ASSERT_TRUE(WaitFor(
            [&] {
                return Eval(QStringLiteral("document.documentElement.classList.contains('%1')")
                                .arg(kNightClass))
                           .toBool() == night;
            },
            5000));
        const QColor text = ComputedColour(QStringLiteral("document.querySelector('strong')"));
        const QColor ground =
            CssColour(Eval(QStringLiteral("getComputedStyle(document.querySelector('strong'))."
                                          "backgroundColor"))
                          .toString());
        const double ratio = Contrast(Luminance(text), Luminance(ground));
        std::printf("%s hit: %s on %s: %.2f:1\n", night ? "night" : "day", qPrintable(text.name()),
                    qPrintable(ground.name()), ratio);
        EXPECT_GE(ratio, 7.0) << (night ? "night" : "day");
    }
}

// The longest line of the page's longest paragraph, in characters, counted from where the
// engine laid out each character; and how the text block sits in the page.
struct Column {
    int longestLine = 0;
    double blockWidth = 0;
    double bodyWidth = 0;
    double leftGap = 0;
    double rightGap = 0;
    bool barUnderParagraph = false;
};

TEST_F(ReaderLookTest, LinesStayShortOnAWideViewAndTheNarrowViewIsUnchanged)
{
    const QString measure =
        QStringLiteral(
            "(function(){"
            "var block = %1; var best = null;"
            "block.querySelectorAll('p').forEach(function(p){"
            "  if (!best || p.textContent.length > best.textContent.length) best = p;});"
            "var lines = {}; var walker = document.createTreeWalker(best, NodeFilter.SHOW_TEXT);"
            "var range = document.createRange();"
            "for (var node = walker.nextNode(); node; node = walker.nextNode()) {"
            "  for (var i = 0; i < node.length; ++i) {"
            "    range.setStart(node, i); range.setEnd(node, i + 1);"
            "    var rects = range.getClientRects(); if (!rects.length) continue;"
            "    var top = Math.round(rects[0].top);"
            "    lines[top] = (lines[top] || 0) + 1; } }"
            "var longest = 0; for (var k in lines) longest = Math.max(longest, lines[k]);"
            "var b = block.getBoundingClientRect(); var body = "
            "document.body.getBoundingClientRect();"
            "var bar = block.querySelector('table').getBoundingClientRect();"
            "return [longest, b.width, body.width, b.left - body.left, body.right - b.right,"
            "        bar.left >= b.left - 1 && bar.right <= b.right + 1];})()")
            .arg(kBlock);
    const auto measured = [&]() {
        const QVariantList v = Eval(measure).toList();
        Column c;
        if (v.size() != 6)
            return c;
        c.longestLine = v.at(0).toInt();
        c.blockWidth = v.at(1).toDouble();
        c.bodyWidth = v.at(2).toDouble();
        c.leftGap = v.at(3).toDouble();
        c.rightGap = v.at(4).toDouble();
        c.barUnderParagraph = v.at(5).toBool();
        return c;
    };

    for (const char* size : {"0.5", "1", "2", "3"}) {
        SCOPED_TRACE(size);
        view.widget()->resize(1280, 800);
        Load(ContentPage(QString::fromLatin1(size)), QString::fromLatin1(size));
        ASSERT_TRUE(WaitFor(
            [&] { return Eval(QStringLiteral("window.innerWidth")).toInt() == 1280; }, 5000));
        const Column wide = measured();
        view.widget()->resize(400, 800);
        ASSERT_TRUE(WaitFor(
            [&] { return Eval(QStringLiteral("window.innerWidth")).toInt() == 400; }, 5000));
        const Column narrow = measured();
        std::printf("%s em: 1280 px: longest line %d characters, block %.0f of %.0f px; "
                    "400 px: longest line %d, block %.0f of %.0f px\n",
                    size, wide.longestLine, wide.blockWidth, wide.bodyWidth, narrow.longestLine,
                    narrow.blockWidth, narrow.bodyWidth);

        EXPECT_GT(wide.longestLine, 5);
        EXPECT_LE(wide.longestLine, 80);
        // A text size whose column would not fit takes the whole width, its lines shorter.
        EXPECT_LE(wide.blockWidth, wide.bodyWidth);
        if (std::string(size) == "1") {
            EXPECT_LT(wide.blockWidth, wide.bodyWidth / 2);
        }
        EXPECT_NEAR(wide.leftGap, wide.rightGap, 2.0) << "centred";
        EXPECT_TRUE(wide.barUnderParagraph) << "the action bar stays under its paragraph";

        EXPECT_NEAR(narrow.blockWidth, narrow.bodyWidth, 0.5) << "the whole width, as before";
        EXPECT_NEAR(narrow.leftGap, 0, 0.5);
    }
}

// The scripts that scroll to an entry or to the reading mark bring it exactly to the top of the
// view, deep in a long search list, and it stays there frames later. (A look that lays out
// only the entries near the view, content-visibility: auto, leaves it 46 px low.)
TEST_F(ReaderLookTest, AScrollDeepIntoALongSearchListLandsAtTheTopOfTheView)
{
    BookConnections& db = Book();
    db.state.v_pesq_cntx = true;
    db.state.v_realcar = true;
    const auto search = [&](const QString& mark) {
        return Pesquisa(PageContext{db.cnx, db.state, db.notices, nullptr},
                        QStringLiteral("baptismo"), false, mark, QString(), ScreenClass::None);
    };
    // Entries whose paragraph opens with its number, where the reading mark takes its place.
    static const QRegularExpression entry(QStringLiteral("id=\"id_num(\\d+)\"></label><p><b>"));
    QStringList numbers;
    for (auto it = entry.globalMatch(search(QString())); it.hasNext();)
        numbers << it.next().captured(1);
    ASSERT_GE(numbers.size(), 350);
    const QString deep = numbers.at(300);

    struct Case {
        const char* what;
        QString page;
        QString script;
        QString target;
    };
    const Case cases[] = {
        {"pos_id_num", search(QString()), QStringLiteral("pos_id_num(\"%1\")").arg(deep),
         QStringLiteral("id_num") + deep},
        {"pos_marca_leitura", search(deep), QStringLiteral("pos_marca_leitura()"),
         QStringLiteral("id_marca_da_leitura")},
    };
    view.widget()->resize(400, 600);
    for (const Case& c : cases) {
        Load(WithReaderLook(c.page, false));
        // The later parts of a long page come after it has loaded.
        ASSERT_TRUE(WaitFor(
            [&] {
                return Eval(QStringLiteral("!!document.getElementById('%1')").arg(c.target))
                    .toBool();
            },
            30000))
            << c.what;
        Eval(c.script);
        const QString top =
            QStringLiteral("document.getElementById('%1').getBoundingClientRect().top")
                .arg(c.target);
        const auto framesLater = [&] {
            Eval(QStringLiteral("window.fidarioFrames = 0; requestAnimationFrame(() => "
                                "requestAnimationFrame(() => { window.fidarioFrames = 2; })); 0"));
            return WaitFor(
                [&] { return Eval(QStringLiteral("window.fidarioFrames")).toInt() == 2; }, 5000);
        };
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(framesLater()) << c.what;
            EXPECT_NEAR(Eval(top).toDouble(), 0.0, 1.0) << c.what << " after frames " << frame;
        }
        EXPECT_GT(Eval(QStringLiteral("window.scrollY")).toDouble(), 10000.0) << c.what;
    }
}

} // namespace
} // namespace fidario
