#pragma once

#include <QRect>

class QWidget;

class QEvent;
class QObject;

namespace fidario
{

class TFrmPrincipal;

// The main window's side menu: its rows (text size, contact, the feature switches, the
// subjects, backup and restore, the partner sites), how it slides in and out, and what its
// switches and entries do. Its controls are the window's, by their names.
class SideMenu
{
public:
    explicit SideMenu(TFrmPrincipal& window) : m_w(window) {}

    // Builds the menu's rows in `host`.
    void BuildSideMenu(QWidget* host);

    bool SideMenuShown() const;
    // The window's events while the menu is open: the menu follows the option buttons, and a
    // press outside it closes it and does nothing else (true: the event is taken).
    bool FilterEvent(QObject* watched, QEvent* event);
    // Where the menu lies when shown: below the option buttons, so the menu button stays
    // within reach, and never wider than the window.
    QRect SideMenuGeometry(bool shown) const;
    void Btn_Menu_PrincClick();
    void ShowSideMenu();
    void HideSideMenu();
    void MultiView1Shown();
    void MultiView1Hidden();

    // Shows the two feature switches as read from the configuration row, without storing them
    // again, and adjusts the window to them: the subject entries of the menu, the
    // marked-readings button of the toolbar.
    void ShowFeatureSwitches();
    void Ajusta_Habilita_CadAssunto_MarcaTexto();
    // The switches: store the switch's state when the reader sets it.
    void Switch1Switch();
    void Switch3Switch();

    // The backup entries: each counts the access, asks, then writes the backup file or
    // replaces the reader's data with the file's.
    void Btn_Criar_BkpClick();
    bool Confirma_Backup();
    void Btn_Restaurar_BkpClick();
    bool Confirma_Restaura();

    // The partner sites: each counts its access, then opens its site.
    void Btn_Site_Merov_AcessoClick();
    void Btn_Site_Tarsen_AcessoClick();

private:
    TFrmPrincipal& m_w;
};

} // namespace fidario
