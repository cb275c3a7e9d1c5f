#pragma once

#include "widgets/ui_helpers.h"

#include <QList>
#include <QObject>

class QCheckBox;
class QLabel;
class QWidget;

namespace fidario
{

// The two option menus of a reading screen, which slide down from its title bar over the
// page: the search menu (text size, highlighting, contextual search) and the reading menu
// (text size, highlighting). The two highlight switches are one setting and move together.
// The menus tell what the reader chose; the screen carries it out.
class ReadingMenus : public QObject
{
    Q_OBJECT
public:
    // The panels are made children of `screen`, which places them (Place).
    explicit ReadingMenus(QWidget* screen);

    // Sets the switches without telling anyone.
    void SetSwitches(bool highlight, bool contextual);
    // Opens or closes the search menu or the reading menu.
    void ToggleSearchMenu();
    void ToggleReadingMenu();
    // Both menus closed (sliding), or shut at once.
    void Close();
    void Shut();
    // Puts the menus at `top`, full `width`, over the page.
    void Place(int top, int width);
    // The labels whose size follows the text size.
    QList<QWidget*> SizedControls() const { return m_sized; }

    QWidget* Pnl_Menu = nullptr;
    QWidget* Pnl_Menu_Fav = nullptr;
    QWidget* Row_Realce_Fav = nullptr;
    QCheckBox* Switch1 = nullptr;
    QCheckBox* Switch2 = nullptr;
    QCheckBox* Switch3 = nullptr;
    QLabel* Lbl_Switch1 = nullptr;
    QLabel* Lbl_Switch2 = nullptr;
    QLabel* Lbl_Switch3 = nullptr;

Q_SIGNALS:
    void textSizeStepped(bool larger);
    void highlightChanged(bool on);
    void contextualChanged(bool on);
    // The reader asked what contextual search is.
    void contextualInfoRequested();
    // A menu moved: the screen places them again.
    void moved();

private:
    void ShowHighlight(bool on);

    QList<QWidget*> m_sized;
    SlidingPanel m_searchMenu;
    SlidingPanel m_readingMenu;
};

} // namespace fidario
