/*
 * Makes the detail screen a bare share dialog: entering it opens the share overlay, and closing
 * that overlay leaves the screen.
 */
#include "screens/share_screen.h"

#include "pages/page_frame.h"

#include <QLineEdit>

namespace fidario
{

ShareScreen::ShareScreen(ScreenHost& host, QWidget* parent) : TFrmDetalhe(host, parent, kOverIndex)
{
}

void ShareScreen::SetUpForType(const QString& type)
{
    TFrmDetalhe::SetUpForType(type);
    // Done after the base set-up, so this has the last word on the search box.
    Edt_Pesq->setVisible(false);
    Edt_Pesq->setEnabled(false);
}

void ShareScreen::FocusOnEntry()
{
    Pnl_Cab_Menu_Princ->setVisible(false);
    ShowOverlay(QStringLiteral("Compartilhar por:"),
                ApplyTextSize(v_html_wb_nota_comp, st.v_tam_letra_web_str));
}

void ShareScreen::AfterOverlayClosed()
{
    Voltar();
}

} // namespace fidario
