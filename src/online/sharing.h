#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace fidario
{

class Connections;

// The channels a paragraph or the program itself can be shared through.
enum class ShareChannel { WhatsApp, Email, Twitter, Facebook, InstagramDirect, Sms, Instagram };

// The channel of a share link's code ("ewa", "eem", "ett", "efb", "igd", "esm", "igp").
std::optional<ShareChannel> ShareChannelOfCode(const QString& code);

// The access code a share counts: the paragraph's ("CWA", "CMAIL", …) or, when the program
// itself is shared, the application's ("CAWA", "CAMA", …). Instagram through "igp" counts
// nothing: empty.
QString ShareAccessCode(ShareChannel channel, bool application);

// What a channel says when it cannot open anything here.
inline const QString kRecursoIndisponivel =
    QStringLiteral("Por enquanto este recurso está indisponível para Linux!");
inline const QString kRecursoNaoDisponivel =
    QStringLiteral("Nesta versão este recurso não está disponível para Linux!");
// A partner site whose address is set but is no web address (a file, a script).
inline const QString kEnderecoSiteInvalido =
    QStringLiteral("O endereço deste site não é um endereço da web (http ou https) e não será "
                   "aberto.");
inline const QString kErroOperacao = QStringLiteral("Ocorreu um erro ao executar a operação: ");

// The text that recommends the program: the store page and the website as the settings name
// them. For WhatsApp the program's name is set in bold (between asterisks).
QString RecommendationText(const QString& storeAddress, const QString& websiteAddress,
                           bool whatsapp);

// The text a paragraph is shared with: the program's name, the paragraph's number and its
// text without markup (cut at `maxChars`), and the website when there is one.
QString ParagraphShareText(int number, const QString& paragraphText, const QString& websiteAddress,
                           int maxChars = 1500);

// Reads a paragraph's text from the book; empty when it has none or cannot be read.
QString ParagraphText(Connections& cnx, int number);

// Where a channel takes the text: the desktop's mail client (mailto:) or the public share
// address of WhatsApp, Twitter or Facebook in the browser. Nothing for the channels this
// platform has no way to reach (Instagram, SMS).
std::optional<QUrl> ShareAddress(ShareChannel channel, const QString& text,
                                 const QString& websiteAddress);

// A web address from the settings that may be opened in the browser: http or https with a
// host. Anything else (empty, malformed, another scheme) gives nothing.
std::optional<QUrl> WebAddress(const QString& setting);

} // namespace fidario
