/*
 * Formats the contact form's two texts without keeping any state: the mail body going out and the
 * outcome message coming back.
 */
#include "online/contact_mail.h"

namespace fidario
{

QString ContactBody(const QString& name, const QString& email, const QStringList& messageLines)
{
    // Trimming comes after the join, so blank lines at either end go while those between
    // paragraphs stay.
    const QString message = messageLines.join(QLatin1Char('\n')).trimmed().toHtmlEscaped();
    return QStringLiteral("Nome: ") + name.trimmed() + QLatin1Char('\r') +
           QStringLiteral("E-Mail: ") + email.trimmed() + QLatin1Char('\r') +
           QStringLiteral("Assunto: App QLX") + QLatin1Char('\r') + QStringLiteral("Mensagem: ") +
           message;
}

QString ContactOutcomeText(const MailOutcome& outcome)
{
    // Tested first, since an unconfigured outcome would otherwise read as a connection failure.
    if (!outcome.configured)
        return QStringLiteral("O envio de mensagens não está configurado nesta instalação.");
    if (outcome.sent)
        return QStringLiteral(
            "Mensagem enviada com sucesso! Sua mensagem será lida em até 24 horas.");
    return QStringLiteral("Não foi possível conectar a internet! Verifique a rede Wifi ou a Rede "
                          "de Dados Móveis, e tente novamente. (") +
           outcome.error + QLatin1Char(')');
}

} // namespace fidario
