#pragma once

#include <QString>

#include <array>
#include <memory>

class QFrame;
class QWidget;

class QComboBox;

namespace fidario
{

class TFrmPrincipal;
class HtmlView;
class ViewRecovery;

// The index pane of the main window: the four index tabs, the filter of the analytic and
// liturgical indexes, the index view with its links, and the "Último lido:" label on the entry
// read last. Its controls are the window's, by their names.
class IndexPane
{
public:
    // Sets the size of every item in the combo box's list.
    static void Ajusta_Font_ComboBox(QComboBox* p_ComboBox, qreal p_tam);
    explicit IndexPane(TFrmPrincipal& window);
    ~IndexPane();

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
    // Loads a page into the index view on view at the current text size; `held` says what it
    // is (see IndexSlot::page).
    void LoadIndexPage(const QString& page, const QString& held);

    // Each tab has a view of its own that keeps its page, so a switch of tab only shows the
    // view: the engine takes a quarter of a second to lay out the analytic index. The brief
    // index's view comes with the window (the first view made), the others once start-up has
    // built their pages, each loaded in turn behind the view on view.
    HtmlView* MakeBriefView();
    void PrepareIndexViews();
    // Whether every tab's view holds the page its tab shows, loaded.
    bool IndexViewsReady() const;
    // The index views made so far, brief, general, analytic, liturgical; null where none yet.
    std::array<HtmlView*, 4> IndexViews() const;
    // Runs a script in every index view (the text-size steps).
    void RunOnIndexViews(const QString& script);
    // The text size changed: a page still coming into a view behind was built at the old size.
    void TextSizeChanged();
    // The window is going: the views go before the connections they use.
    void ReleaseViews();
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

    struct IndexSlot {
        std::unique_ptr<HtmlView> view;
        std::unique_ptr<ViewRecovery> recovery;
        // What the view holds: the kind ("A"), or the kind and the filter's value ("A:B",
        // "L:3") for a filtered page; empty for nothing yet.
        QString page;
        // The locator whose "Último lido:" label the page shows.
        QString label;
        bool loaded = false;
        // Loading behind the view on view, shown (under it) so the engine lays it out at the
        // size it will be seen at.
        bool behind = false;
    };
    static int SlotOf(const QString& kind);
    HtmlView& ViewOf(int slot);
    // What a tab shows: its stored page, or the filter the reader chose last for it.
    QString HeldFor(const QString& kind) const;
    QString PageFor(const QString& held) const;
    void LoadInto(int slot, const QString& held, const QString& page);
    void ShowSlot(int slot);
    void SlotLoaded(int slot);
    void LoadNextBehind();

    TFrmPrincipal& m_w;
    std::array<IndexSlot, 4> m_slots;
    int m_current = 0;
};

} // namespace fidario
