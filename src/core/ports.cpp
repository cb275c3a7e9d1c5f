#include "core/ports.h"

#include "core/settings.h"

#include <QRegularExpression>

namespace fidario
{

namespace
{

// A header value or an address must stay on its line and inside its angle brackets.
bool SafeLine(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') ||
            c == QLatin1Char('>'))
            return false;
    return true;
}

} // namespace

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

MailConfig MailConfig::FromSettings(const Settings& settings)
{
    MailConfig c;
    c.host = settings.Value(QStringLiteral("mail_host")).trimmed();
    c.user = settings.Value(QStringLiteral("mail_user")).trimmed();
    c.sender = settings.Value(QStringLiteral("mail_sender")).trimmed();
    c.recipient = settings.Value(QStringLiteral("mail_recipient")).trimmed();
    c.password = qEnvironmentVariable("FIDARIO_MAIL_PASSWORD");
    c.caFile = qEnvironmentVariable("FIDARIO_MAIL_CA_FILE");
    return c;
}

bool MailConfig::Complete() const
{
    for (const QString* part : {&host, &user, &password, &sender, &recipient})
        if (part->isEmpty())
            return false;
    // The host goes into the address; the accounts into commands and header lines.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    return hostName.match(host).hasMatch() && SafeLine(user) && SafeLine(sender) &&
           SafeLine(recipient) && !sender.contains(QLatin1Char(' ')) &&
           !recipient.contains(QLatin1Char(' '));
}

} // namespace fidario
