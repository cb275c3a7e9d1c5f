/*
 * Builds the name and body of desktop notifications and hands them to the notifier. Notifica and
 * Notifica_Windows treat failure differently: a reminder that fails is reported through the
 * notices, while a short notice that fails is dropped. The names are put together from the same
 * parts when a reminder is shown and when it is withdrawn, so both sides must go through
 * NomeNotificacao.
 */
#include "online/notifications.h"

#include "core/text_normalisation.h"

#include <exception>
#include <stdexcept>

namespace fidario
{

namespace
{

// The paragraph number of a reminder, as an integer written back in decimal form.
QString NumeroDecimal(const QString& p_num)
{
    // Leading zeros go away in the conversion: "0027" becomes 27 and is written as "27". The
    // exception for other text is caught in Notifica, which shows its message.
    bool ok = false;
    const int numero = p_num.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(p_num).toStdString());
    return QString::number(numero);
}

} // namespace

QString NomeNotificacao(const QString& p_url, const QString& p_num, const QString& p_mod)
{
    return QStringLiteral("APP_QLX_") + p_url.trimmed() + AdicionaZeroEsquerda(p_num.trimmed(), 4) +
           QLatin1Char('_') + p_mod.trimmed();
}

QString NomeLembreteLeitura(const QString& p_chave, const QString& p_num)
{
    return NomeNotificacao(p_chave, p_num, kModuloMarcador);
}

void Notifica_Windows(DesktopNotifier& notifier, const QString& p_msg, bool) noexcept
{
    try {
        notifier.Present(kNomeAviso, kTituloAviso, p_msg, false);
    } catch (...) {
        // Dropped: the only way to report it would be another short notice.
    }
}

void Notifica(DesktopNotifier& notifier, Notices& notices, const QString& p_mod,
              const QString& p_num, const QString& p_url, const QString& p_msg, bool)
{
    try {
        // Trimmed before the comparison below, so that " -3333 " is still taken as the
        // marked-readings number and not sent to NumeroDecimal as a paragraph.
        const QString num = p_num.trimmed();
        const QString nome = NomeNotificacao(p_url, num, p_mod);
        const QString corpo =
            num == kNumLeiturasMarcadas
                ? QStringLiteral("Continuar leitura: Existem leituras marcadas!")
                : QStringLiteral("Continuar leitura: Número ") + NumeroDecimal(num) + p_msg;
        // Reached once name and body are complete, so a number that cannot be read presents
        // nothing and leads to the toast.
        notifier.Present(nome, kTituloMarcador, corpo, false);
    } catch (const std::exception& e) {
        notices.Toast(QStringLiteral("Erro[P5]: ") + QString::fromUtf8(e.what()), 3);
    } catch (...) {
        notices.Toast(QStringLiteral("Erro[P5]: ") + QStringLiteral("erro desconhecido"), 3);
    }
}

void NotificaLeiturasMarcadas(DesktopNotifier& notifier, Notices& notices)
{
    Notifica(notifier, notices, kModuloMarcador, kNumLeiturasMarcadas, QString(), QString(), false);
}

} // namespace fidario
