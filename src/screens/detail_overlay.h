#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace fidario
{

class FitLabel;
class HtmlView;
class ScreenHost;
class TFrameAssunto;
struct SubjectRowData;

// What a reading screen shows over its page: a footnote or the share list in a page view of
// its own, or the subject list of a paragraph with its three buttons. It fills the screen and
// keeps a reading width, centred. The screen decides what its buttons do.
class DetailOverlay : public QWidget
{
    Q_OBJECT
public:
    DetailOverlay(ScreenHost& host, QWidget* parent);
    ~DetailOverlay() override;

    // Shows `page` in the note view under `title`.
    void ShowPage(const QString& title, const QString& page);
    // Shows the subject list (its rows added before) for paragraph `number`, as a favorite's or
    // as a mark's, under `title`.
    void ShowSubjects(const QString& title, const QString& number, bool mark);
    // A subject row, named `name`, added at the end of the list.
    TFrameAssunto* AddSubjectRow(const QString& name, const SubjectRowData& data);
    void ClearSubjectRows();
    QList<TFrameAssunto*> SubjectRows() const;
    // Whether the subject list (not a page) is what is shown.
    bool SubjectListShown() const;
    QString Title() const;
    // Hides the overlay.
    void Close();
    // The labels whose size follows the text size.
    QList<QWidget*> SizedControls() const;

    HtmlView* WB_Nota = nullptr;
    QFrame* Rct_Lista_Assunto = nullptr;
    QToolButton* Btn_Img = nullptr;
    FitLabel* Lbl_Tit_Inclui_Fav = nullptr;
    QToolButton* SpBtn_Fechar = nullptr;
    FitLabel* Lbl_Tit_Lst_Ass = nullptr;
    QWidget* Pnl_Nota = nullptr;
    QListWidget* Lst_Assunto = nullptr;
    QPushButton* Btn_Novo_Assunto = nullptr;
    QFrame* Rectangle3 = nullptr; // holds Btn_Apagar
    QPushButton* Btn_Apagar = nullptr;
    QPushButton* Btn_Sem_Assunto = nullptr;

    // The rows of the list, and their names.
    QList<QListWidgetItem*> Lst_Item;
    QStringList v_array_frame_assunto;

Q_SIGNALS:
    void closeClicked();
    void newSubjectClicked();
    void removeClicked();
    void noSubjectClicked();
    // The overlay was hidden.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shown, the overlay covers the screen: Tab goes round its own controls, never to the ones
    // under it that the reader cannot see.
    bool focusNextPrevChild(bool next) override;

private:
    void Present(const QString& title);

    ScreenHost& m_host;
    std::unique_ptr<HtmlView> m_noteView;
};

} // namespace fidario
