#pragma once

#include "core/ports.h"

#include <QString>

namespace fidario
{

// Names, titles and module code of the program's desktop notifications.
inline const QString kNomeAviso = QStringLiteral("APP_QLX_-3333");
inline const QString kModuloMarcador = QStringLiteral("AC_QLX_MCT");
inline const QString kNomeLeiturasMarcadas = QStringLiteral("APP_QLX_-3333_AC_QLX_MCT");
inline const QString kTituloAviso = QStringLiteral("Aviso");
inline const QString kTituloMarcador = QStringLiteral("Aviso - Marcador de Texto");
// The number that stands for "marked readings exist" instead of a paragraph.
inline const QString kNumLeiturasMarcadas = QStringLiteral("-3333");

// The name of a reading reminder: "APP_QLX_" + key text + number padded to four digits + "_" +
// module code, each part trimmed. The key text is the mark key, a decimal number, or empty.
QString NomeNotificacao(const QString& p_url, const QString& p_num, const QString& p_mod);

// The name under which the reminder of one marked reading is withdrawn: the mark key (or
// nothing) with the number and the module code "AC_QLX_MCT".
QString NomeLembreteLeitura(const QString& p_chave, const QString& p_num);

// Presents a short notice ("Aviso"). Never throws: a notice that cannot be shown is dropped,
// since reporting it would need another notice. The sound stays off either way.
void Notifica_Windows(DesktopNotifier& notifier, const QString& p_msg,
                      bool p_aviso_sonoro) noexcept;

// Presents a reading reminder titled "Aviso - Marcador de Texto". With the number "-3333" the
// body says that marked readings exist; otherwise it names the paragraph (the trimmed number
// read as an integer) followed by p_msg. A failure shows "Erro[P5]: " + the message through
// `notices`. The sound stays off either way.
void Notifica(DesktopNotifier& notifier, Notices& notices, const QString& p_mod,
              const QString& p_num, const QString& p_url, const QString& p_msg,
              bool p_aviso_sonoro);

// The shutdown reminder that marked readings are waiting ("APP_QLX_-3333_AC_QLX_MCT").
void NotificaLeiturasMarcadas(DesktopNotifier& notifier, Notices& notices);

} // namespace fidario
