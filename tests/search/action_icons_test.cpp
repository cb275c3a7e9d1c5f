#include "core/shared_state.h"
#include "pages/content_page.h"
#include "pages/page_icons.h"
#include "search/search.h"
#include "support/book_connections.h"

#include <QRegularExpression>
#include <QtEndian>

#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace fidario;
using fidario::test::BookConnections;

namespace
{

// The source in use for one test; the next test finds the program's default again.
struct SourceForTest {
    explicit SourceForTest(IconSource source) { SetActionIconSource(source); }
    ~SourceForTest() { SetActionIconSource(IconSource::DataAddress); }
};

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = -1;
};

// The picture's header, read from its bytes as the engine reads them.
PngHeader ReadHeader(const QByteArray& png)
{
    PngHeader h;
    if (png.size() < 33 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return h;
    const auto* d = reinterpret_cast<const uchar*>(png.constData());
    h.width = static_cast<int>(qFromBigEndian<quint32>(d + 16));
    h.height = static_cast<int>(qFromBigEndian<quint32>(d + 20));
    h.bitDepth = d[24];
    h.colourType = d[25];
    return h;
}

// Every src="…" of the page emptied: what is left is the page's structure, ids and links.
QString WithoutPictureBytes(QString page)
{
    static const QRegularExpression src(QStringLiteral("src=\"[^\"]*\""));
    return page.replace(src, QStringLiteral("src=\"\""));
}

} // namespace

// Each icon is a palette picture drawn at the size the action bar shows it, small enough to be
// written into every action bar of a page of thousands of paragraphs.
TEST(PageIcons, EachIsASmallPalettePictureOfItsDisplaySize)
{
    struct Case {
        ActionIcon icon;
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {ActionIcon::AddFavorite, "favorito_incluir", 31, 26},
        {ActionIcon::RemoveFavorite, "favorito_remover", 29, 26},
        {ActionIcon::AddFavoriteWithSubject, "favorito_assunto_incluir", 35, 26},
        {ActionIcon::RemoveFavoriteWithSubject, "favorito_assunto_remover", 35, 26},
        {ActionIcon::AddMark, "marcador_incluir", 25, 24},
        {ActionIcon::RemoveMark, "marcador_remover", 23, 24},
        {ActionIcon::AddMarkWithSubject, "marcador_assunto_incluir", 32, 24},
        {ActionIcon::RemoveMarkWithSubject, "marcador_assunto_remover", 31, 24},
        {ActionIcon::Share, "compartilhar", 23, 23},
        {ActionIcon::IntegralReading, "leitura_integral", 30, 23},
    };
    static_assert(std::size(cases) == kActionIconCount);
    static const QRegularExpression attr(QStringLiteral("(width|height)=\"(\\d+)\""));
    for (const Case& c : cases) {
        const QByteArray png = ActionIconPng(QLatin1String(c.name));
        const PngHeader h = ReadHeader(png);
        EXPECT_EQ(h.colourType, 3) << c.name << ": not a palette picture";
        EXPECT_EQ(h.width, c.width) << c.name;
        EXPECT_EQ(h.height, c.height) << c.name;
        EXPECT_LE(png.size(), 500) << c.name;

        // The tag shows it at that size: no scaling by the engine.
        const QString tag = ActionBarImg(c.icon);
        for (auto it = attr.globalMatch(tag); it.hasNext();) {
            const auto m = it.next();
            EXPECT_EQ(m.captured(2).toInt(),
                      m.captured(1) == QLatin1String("width") ? c.width : c.height)
                << c.name << ": " << tag.left(60).toStdString();
        }
        // The data: address carries exactly these bytes.
        EXPECT_EQ(ActionIconUrl(c.icon, IconSource::DataAddress),
                  QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()))
            << c.name;
        EXPECT_EQ(ActionIconUrl(c.icon, IconSource::PageScheme), QStringLiteral("fidario:icone/") +
                                                                     QLatin1String(c.name) +
                                                                     QStringLiteral(".png"));
    }
    EXPECT_TRUE(ActionIconPng(QStringLiteral("nada")).isEmpty());
}

// The two sources write the same page but for the pictures' addresses: every id, link and tag
// of the content and search pages stays where it was.
TEST(PageIcons, BothSourcesWriteTheSamePageButForThePictures)
{
    BookConnections db;
    ASSERT_TRUE(db.book.ok());
    auto& [book, state, notices, clock, cnx] = db;
    state.v_hab_marca_texto = state.v_hab_cad_assunto = QStringLiteral("1");
    state.v_pesq_cntx = true;
    state.v_realcar = true;
    const QString key = QStringLiteral("0000100001000030000000000000000000000000");
    const auto content = [&] {
        return Consulta_Indice(PageContext{cnx, state, notices, nullptr}, key, ScreenClass::None,
                               QStringLiteral("G"), QString(), QString(), false, false, QString());
    };
    const auto search = [&] {
        return Pesquisa(PageContext{cnx, state, notices, nullptr}, QStringLiteral("Deus"), false,
                        QString(), QString(), ScreenClass::None);
    };
    struct Case {
        const char* what;
        std::function<QString()> build;
    };
    const Case cases[] = {{"content page", content}, {"search page", search}};
    for (const Case& c : cases) {
        const QString data = c.build();
        QString served;
        {
            SourceForTest use(IconSource::PageScheme);
            served = c.build();
        }
        ASSERT_TRUE(data.contains(QLatin1String("_link_ima"))) << c.what;
        EXPECT_NE(data, served) << c.what;
        EXPECT_EQ(WithoutPictureBytes(data), WithoutPictureBytes(served)) << c.what;
        EXPECT_LT(served.size(), data.size()) << c.what;
        for (int i = 0; i < kActionIconCount; ++i) {
            const auto icon = static_cast<ActionIcon>(i);
            const QString dataSrc =
                QStringLiteral("src=\"") + ActionIconUrl(icon, IconSource::DataAddress);
            const QString servedSrc =
                QStringLiteral("src=\"") + ActionIconUrl(icon, IconSource::PageScheme) + u'"';
            // Both sources name each picture equally often, and the served page names no
            // icon by its bytes.
            EXPECT_EQ(data.count(dataSrc), served.count(servedSrc)) << c.what << " " << i;
            EXPECT_FALSE(served.contains(dataSrc)) << c.what << " " << i;
            EXPECT_FALSE(data.contains(servedSrc)) << c.what << " " << i;
        }
        // The default source again: the page as first built.
        EXPECT_EQ(c.build(), data) << c.what;
    }
}
