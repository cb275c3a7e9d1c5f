/*
 * Gives pages the addresses of their action-bar icons and returns the PNG bytes behind the short
 * form of those addresses. One table of resource names feeds both directions, so an address
 * written into a page leads back to the same picture. A process-wide setting picks the address
 * form when the caller names none.
 */
#include "pages/page_icons.h"

#include "pages/page_frame.h"

#include <QFile>

#include <array>
#include <atomic>

namespace fidario
{

namespace
{

constexpr int kIconCount = kActionIconCount;

// Resource names, in the order of ActionIcon.
constexpr std::array<const char*, kIconCount> kResources{
    ":/pages/icons/favorito_incluir.png",
    ":/pages/icons/favorito_remover.png",
    ":/pages/icons/favorito_assunto_incluir.png",
    ":/pages/icons/favorito_assunto_remover.png",
    ":/pages/icons/marcador_incluir.png",
    ":/pages/icons/marcador_remover.png",
    ":/pages/icons/marcador_assunto_incluir.png",
    ":/pages/icons/marcador_assunto_remover.png",
    ":/pages/icons/compartilhar.png",
    ":/pages/icons/leitura_integral.png",
};

// Changing this affects only later lookups; addresses already written into a page stay as they
// are.
std::atomic<IconSource> g_source{IconSource::DataAddress};

// "favorito_incluir" of ":/pages/icons/favorito_incluir.png".
QString BaseName(const char* resource)
{
    const QString path = QString::fromLatin1(resource);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Drops the four characters of ".png", so each entry of the table must end in a three-letter
    // extension.
    return path.mid(slash + 1).chopped(4);
}

} // namespace

void SetActionIconSource(IconSource source)
{
    g_source = source;
}

IconSource ActionIconSource()
{
    return g_source;
}

const QString& ActionIconUrl(ActionIcon icon)
{
    return ActionIconUrl(icon, g_source);
}

const QString& ActionIconUrl(ActionIcon icon, IconSource source)
{
    // Both tables are built on the first call, whichever source is asked for, and live until the
    // program ends, so the returned references stay valid.
    static const std::array<QString, kIconCount> dataUrls = [] {
        std::array<QString, kIconCount> out;
        for (int i = 0; i < kIconCount; ++i)
            out[i] = PictureDataUrl(QString::fromLatin1(kResources[i]), "image/png");
        return out;
    }();
    static const std::array<QString, kIconCount> schemeUrls = [] {
        std::array<QString, kIconCount> out;
        for (int i = 0; i < kIconCount; ++i)
            out[i] =
                QStringLiteral("fidario:icone/") + BaseName(kResources[i]) + QStringLiteral(".png");
        return out;
    }();
    const int i = static_cast<int>(icon);
    return source == IconSource::PageScheme ? schemeUrls[i] : dataUrls[i];
}

QByteArray ActionIconPng(const QString& name)
{
    // The name comes without ".png": "compartilhar" matches, "compartilhar.png" gives empty bytes.
    for (const char* resource : kResources)
        if (BaseName(resource) == name) {
            QFile f(QString::fromLatin1(resource));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
    return QByteArray();
}

} // namespace fidario
