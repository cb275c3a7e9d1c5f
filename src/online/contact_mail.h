#pragma once

#include "core/ports.h"

#include <QString>
#include <QStringList>

namespace fidario
{

// The contact form's mail text: "Nome: …", "E-Mail: …", "Assunto: App QLX", "Mensagem: …",
// joined by carriage returns. Name and address are trimmed; the message's lines are joined with
// line breaks, trimmed and HTML-escaped.
QString ContactBody(const QString& name, const QString& email, const QStringList& messageLines);

// What the form shows once a send is over.
QString ContactOutcomeText(const MailOutcome& outcome);

} // namespace fidario
