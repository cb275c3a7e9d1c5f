#pragma once

#include <QString>

class QFrame;
class QWidget;

class QComboBox;

namespace fidario
{

class TFrmPrincipal;

// The index pane of the main window: the four index tabs, the filter of the analytic and
// liturgical indexes, the index view with its links, and the "Último lido:" label on the entry
// read last. Its controls are the window's, by their names.
class IndexPane
{
public:
    // Sets the size of every item in the combo box's list.
    static void Ajusta_Font_ComboBox(QComboBox* p_ComboBox, qreal p_tam);
    explicit IndexPane(TFrmPrincipal& window) : m_w(window) {}

    QWidget* BuildIndexTabs();
    QWidget* BuildFilterPanel();
    // The row of option buttons under the tabs: the side menu, the search, the favorites, the
    // marked readings, and the arrow that hides the index header.
    QWidget* BuildOptionButtons();
    // The height the header with the tabs and the option buttons needs at its width.
    int HeaderHeight() const;
    // Hides the index header, or brings it back.
    void Btn_ShowHide_Pnl_IndClick();
    void RestoreHeader();
    // The window is going: the filter's list, closing as its box goes, calls nothing more.
    void Detach();

    // Shows the index of kind `p_ind` ("I", "G", "A", "L"): the tab's look, the filter panel,
    // the stored page (or the page of the filter the reader chose last for that index), the
    // filter's items. The kind is remembered for the next start.
    void TrocaIndice(const QString& p_ind);
    // Loads the stored page of the index kind on view again (a filter chosen before is not
    // applied again; the combo box keeps showing it).
    void Ajusta_Cont_Ind();
    // Applies the letter or year chosen in the filter, and remembers it.
    void FilterClosed();
    // The stored page of an index kind, with the text-size placeholder in it.
    QString StoredIndexPage(const QString& kind) const;
    // Loads a page into the index view at the current text size.
    void LoadIndexPage(const QString& page);
    // The index view's link handler: the address as the view reported it.
    void WB_IndiceNavigationRequested(const QString& address);
    // Puts the "Último lido:" label before the index entry opened last.
    void Tmr_Posiciona_NumTimer();

    // What the search button does: the search screen, unless another operation is under way.
    void OpenSearch();
    // What a click on tab `index` (0 to 3: brief, general, analytic, liturgical) does.
    void ChooseTab(int index);

private:
    // Opens the reading screen of screen type `type` over the index, titled `title`.
    void OpenPage(const char* prefix, const char* kind, const char* type, const char* title);
    // Which sides of a tab's border are drawn: any of "T", "L", "B", "R".
    void SetTabSides(QFrame* tab, const QString& sides);
    void ApplyTabSides(const QString& p_ind);
    // Gives the filter the name its label shows.
    void NameFilterByLabel();

    TFrmPrincipal& m_w;
};

} // namespace fidario
