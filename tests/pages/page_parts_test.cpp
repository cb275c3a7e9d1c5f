#include "pages/page_parts.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace fidario;

namespace
{

const QString kSep =
    QStringLiteral("<div style=\"background: #8b4513; width:100%; height: 3px;\"></div><br><br>");
const QString kHead = QStringLiteral(
    "<html><head><style>a{}</style></head><body>   <div id=\"id_div_pesq\" style=\"font-size: "
    "1em;\"><i>(Resultados encontrados: 9)</i><br><br>");
const QString kTail = QStringLiteral("   </div></body></html>");

// One list entry of about `size` characters, as the search page (bare) or the favorites
// page (inside its own visibility block) writes it.
QString Entry(int n, int size, bool wrapped)
{
    QString body = QStringLiteral("<label id=\"id_num%1\"></label><p><b>%1.</b> ").arg(n);
    body += QString(size, QLatin1Char('x')) +
            QStringLiteral("</p><table><tr><td></td></tr>"
                           "</table><br><br>") +
            kSep;
    if (wrapped)
        return QStringLiteral("<div id=\"id_div_visivel_fav_%1\" style=\"display: block;\">")
                   .arg(n) +
               body + QStringLiteral("</div>");
    return body;
}

QString ListPage(int entries, int size, bool wrapped)
{
    QString html = kHead;
    for (int n = 1; n <= entries; ++n)
        html += Entry(n, size, wrapped);
    return html + kTail;
}

TEST(SplitLongPage, CutsAtEntryBoundariesAndPutsTogetherTheSamePage)
{
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "favorites entries" : "search entries");
        const QString html = ListPage(40, 1000, wrapped);
        const PageParts parts = SplitLongPage(html, 5000, 8000);

        EXPECT_EQ(parts.container, QStringLiteral("id_div_pesq"));
        ASSERT_GE(parts.restCount(), 3);
        // The first part is a whole page: the head, the first entries, the closing tail.
        ASSERT_TRUE(parts.first.startsWith(kHead));
        ASSERT_TRUE(parts.first.endsWith(kTail));
        const QString firstEntries = parts.first.chopped(kTail.size());
        EXPECT_GE(firstEntries.size(), 5000);
        EXPECT_LT(firstEntries.size(), 5000 + Entry(99, 1000, wrapped).size() + kSep.size());
        QString joined = firstEntries;
        for (qsizetype i = 0; i < parts.restCount(); ++i)
            joined += parts.restPart(i);
        EXPECT_EQ(joined + kTail, html);

        // Every part is whole entries: it starts where an entry starts and ends with one. In
        // the search list a part ends with the separator's bar, and the bar's line breaks open
        // the next part (the last part ends the list with them).
        const QString bar = kSep.chopped(QStringLiteral("<br><br>").size());
        for (qsizetype i = 0; i < parts.restCount(); ++i) {
            const QStringView part = parts.restPart(i);
            const bool last = i + 1 == parts.restCount();
            EXPECT_TRUE(part.startsWith(wrapped ? QStringLiteral("<div id=\"id_div_visivel_fav_")
                                                : QStringLiteral("<br><br><label id=\"id_num")))
                << i;
            EXPECT_TRUE(part.endsWith(wrapped ? kSep + QStringLiteral("</div>")
                                              : (last ? kSep : bar)))
                << i;
            if (i + 1 < parts.restCount()) {
                EXPECT_GE(part.size(), 8000) << i;
            }
        }
        EXPECT_TRUE(parts.restPart(parts.restCount() - 1).contains(u"id_num40\""));
    }
}

TEST(SplitLongPage, LeavesWholeWhatIsNotALongList)
{
    struct Case {
        const char* what;
        QString html;
    };
    QString trailing = ListPage(40, 1000, false);
    trailing.insert(trailing.size() - kTail.size(), QStringLiteral("<p>fim da lista</p>"));
    QString noBlock = ListPage(40, 1000, false);
    noBlock.replace(QStringLiteral("<div id=\"id_div_pesq\""), QStringLiteral("<div"));
    QString noSeparator = ListPage(40, 1000, false);
    noSeparator.replace(kSep, QStringLiteral("<hr>"));
    const Case cases[] = {
        {"short page", ListPage(4, 1000, false)},
        {"text after the last entry", trailing},
        {"body without a block id", noBlock},
        {"no separators", noSeparator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PageParts parts = SplitLongPage(c.html, 5000, 8000);
        EXPECT_EQ(parts.first, c.html);
        EXPECT_EQ(parts.restCount(), 0);
    }
}

// The fragment comes back from the append script's literal whole, whatever it holds: the
// literal's escapes are those of JSON, so a JSON reader reads it as the page's script would.
TEST(AppendPartScript, CarriesTheFragmentUnchanged)
{
    const QString fragments[] = {
        QString(),
        QStringLiteral("<p class=\"a\">x</p>"),
        QStringLiteral("\"\"\\\\\n\r\t") + QChar(0x01) + QChar(0x1f) + QChar(0x2028) +
            QChar(0x2029),
        QStringLiteral("Ora\u00e7\u00e3o \u2014 ") + QString::fromUcs4(U"\U0001F54A", 1) +
            QStringLiteral(" fim\\"),
        QStringLiteral("<a href=\"javascript:alert('x')\">\")})();alert(1);//</a>"),
    };
    const QString head = QStringLiteral("d.insertAdjacentHTML(\"beforeend\",");
    const QString tail = QStringLiteral(");c.appendChild(d);})();");
    for (const QString& fragment : fragments) {
        SCOPED_TRACE(fragment.toStdString());
        const QString script = AppendPartScript(QStringLiteral("fidario://pagina/7"),
                                                QStringLiteral("id_div_pesq"), fragment);
        ASSERT_TRUE(script.startsWith(
            QStringLiteral("(function(){if(location.href!==\"fidario://pagina/7\")return;"
                           "var c=document.getElementById(\"id_div_pesq\");if(!c)return;")));
        const qsizetype from = script.indexOf(head);
        ASSERT_GE(from, 0);
        ASSERT_TRUE(script.endsWith(tail));
        const QString literal =
            script.mid(from + head.size(), script.size() - from - head.size() - tail.size());
        // No line end of any kind inside the literal.
        for (const QChar c : literal)
            EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() != 0x2028 && c.unicode() != 0x2029);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(
            (QLatin1Char('[') + literal + QLatin1Char(']')).toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
        EXPECT_EQ(doc.array().at(0).toString(), fragment);
    }
}

} // namespace
