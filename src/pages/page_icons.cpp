#include "pages/page_icons.h"

#include "pages/page_frame.h"

#include <array>

namespace fidario
{

namespace
{

constexpr int kIconCount = static_cast<int>(ActionIcon::IntegralReading) + 1;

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

} // namespace

const QString& ActionIconUrl(ActionIcon icon)
{
    static const std::array<QString, kIconCount> urls = [] {
        std::array<QString, kIconCount> out;
        for (int i = 0; i < kIconCount; ++i)
            out[i] = PictureDataUrl(QString::fromLatin1(kResources[i]), "image/png");
        return out;
    }();
    return urls[static_cast<int>(icon)];
}

} // namespace fidario
