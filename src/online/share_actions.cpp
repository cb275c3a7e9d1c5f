#include "online/share_actions.h"

#include "core/ports.h"

#include <exception>
#include <stdexcept>

namespace fidario
{

void ShareActions::Share(ShareChannel channel, const QString& text, const QString& type)
{
    const QString code = ShareAccessCode(channel, type == QLatin1String("COMP"));
    if (!code.isEmpty())
        m_deps.count(code);
    try {
        const auto address =
            ShareAddress(channel, text, m_deps.setting(QStringLiteral("website_address")));
        if (!address) {
            m_deps.notices->MessageBox(channel == ShareChannel::Instagram ? kRecursoNaoDisponivel
                                                                          : kRecursoIndisponivel);
            return;
        }
        if (!m_deps.open(*address))
            throw std::runtime_error(address->scheme() == QLatin1String("mailto")
                                         ? "nenhum programa de e-mail respondeu"
                                         : "nenhum navegador respondeu");
    } catch (const std::exception& e) {
        // Facebook's share page says nothing when it fails, as the program always did.
        if (channel != ShareChannel::Facebook)
            m_deps.notices->MessageBox(kErroOperacao + QString::fromUtf8(e.what()));
    }
}

void ShareActions::AbreSite(const QString& address)
{
    try {
        const auto url = WebAddress(address);
        if (!url) {
            // An unset address turns the site off; one that is set but leads elsewhere than the
            // web is refused, and said so.
            m_deps.notices->MessageBox(address.trimmed().isEmpty() ? kRecursoNaoDisponivel
                                                                   : kEnderecoSiteInvalido);
            return;
        }
        if (!m_deps.open(*url))
            throw std::runtime_error("nenhum navegador respondeu");
    } catch (const std::exception& e) {
        m_deps.notices->MessageBox(kErroOperacao + QString::fromUtf8(e.what()));
    }
}

} // namespace fidario
