/*
 * Builds the share panel as a single HTML page and keeps it after the first call. Each channel
 * becomes a table row whose picture and caption carry the same link. The pictures are rendered
 * from the program's icons and embedded as data, so the page needs no separate image files.
 */
#include "screens/share_page.h"

#include "pages/link_protocol.h"
#include "pages/page_frame.h"
#include "pages/page_parts.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace fidario
{

namespace
{

// A picture of the screens rendered as a PNG data: address, for the share panel's page.
QString PictureDataUrl(const QString& icon, int size)
{
    QSvgRenderer r(QStringLiteral(":/ui/icons/") + icon + QStringLiteral(".svg"));
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the icon is drawn over it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    r.render(&p);
    // Painting ends before the image is saved, so the painter is no longer active on it when its
    // pixels are read.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString BuildSharePanelPage()
{
    struct Channel {
        const char* code;
        const char* caption;
        const char* icon;
    };
    // The rows appear on the page in this order. A code added here must also be known to
    // linkCodeFromText, because its result is dereferenced when the link is made.
    static const Channel channels[] = {
        {"ewa", "Whats App", "compartilhar"},
        {"eem", "E-mail", "contato"},
        {"ett", "Twitter", "compartilhar"},
        {"efb", "Facebook (Post)", "compartilhar"},
        {"igd", "Instagram (Direct)", "compartilhar"},
        {"esm", "SMS", "contato"},
    };
    QString page = QStringLiteral("<html><head>") + ViewportLine() + ViewScript() + LinkStyle() +
                   BodyStyle() + QStringLiteral("</head><body>") +
                   TextBlockOpen(QStringLiteral("id_div_comp")) + QStringLiteral("<table>");
    for (const Channel& c : channels) {
        const QString link = shareChannelLink(*linkCodeFromText(QString::fromLatin1(c.code)));
        page += QStringLiteral("<tr><td><a href=\"") + link +
                QStringLiteral("\"><img width=\"43\" "
                               "height=\"43\" src=\"") +
                PictureDataUrl(QString::fromLatin1(c.icon), 43) +
                QStringLiteral("\"></a></td><td><a href=\"") + link + QStringLiteral("\">") +
                QString::fromUtf8(c.caption) + QStringLiteral("</a></td></tr>");
    }
    page += QStringLiteral("</table>") + TextBlockClose() + QStringLiteral("</body></html>");
    return page;
}

} // namespace

QString SharePanelPage()
{
    // The same for every screen; its pictures are drawn once.
    static const QString page = BuildSharePanelPage();
    return page;
}

} // namespace fidario
