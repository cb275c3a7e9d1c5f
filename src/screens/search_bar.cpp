/*
 * Lays out a subject filter above a search box and turns the reader's actions into signals,
 * without running a search itself. The same test, more than two entries, guards both the opening
 * of the filter's list and the report of a choice. The clear button appears and goes with the
 * reader's own edits. The block starts hidden, and SetUp decides its visibility and height.
 */
#include "screens/search_bar.h"

#include "search/search.h"
#include "widgets/ui_helpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

namespace
{

// The subject filter: its list opens only when there are subjects to choose ("Todos" and
// "Sem Assunto" are always there).
class SubjectFilterCombo : public QComboBox
{
public:
    explicit SubjectFilterCombo(SearchBar* bar) : m_bar(bar) {}
    void showPopup() override
    {
        // Two entries are the fixed ones, so the list stays shut and the signal goes out instead;
        // a third entry is the first real subject and opens it.
        if (count() > 2)
            QComboBox::showPopup();
        else
            Q_EMIT m_bar->subjectFilterUnavailable();
    }

private:
    SearchBar* m_bar;
};

} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GPL_Pesq"));
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 4, 8, 4);

    Row_Assunto = new QWidget;
    auto* ar = new QHBoxLayout(Row_Assunto);
    ar->setContentsMargins(0, 0, 0, 0);
    Lbl_Assunto = new QLabel(QStringLiteral("Assunto:"));
    Lbl_Assunto->setObjectName(QStringLiteral("Lbl_Assunto"));
    setFontSize(Lbl_Assunto, 16);
    Cmb_Assunto = new SubjectFilterCombo(this);
    Cmb_Assunto->setObjectName(QStringLiteral("Cmb_Assunto"));
    Cmb_Assunto->setAccessibleName(QStringLiteral("Assunto"));
    setFontSize(Cmb_Assunto, 16);
    // QComboBox emits activated only for the reader's own choice, so refilling the list in code
    // reports nothing. The count is tested again because keys and the wheel can choose an entry
    // without opening the list.
    connect(Cmb_Assunto, &QComboBox::activated, this, [this] {
        if (Cmb_Assunto->count() > 2)
            Q_EMIT subjectChosen();
    });
    Lbl_Assunto->setBuddy(Cmb_Assunto);
    ar->addWidget(Lbl_Assunto);
    ar->addWidget(Cmb_Assunto, 1);
    v->addWidget(Row_Assunto);

    auto* sr = new QHBoxLayout;
    auto* magnifier = new QLabel;
    setSvgPixmap(magnifier, QStringLiteral("pesquisa"), QSize(24, 24));
    Edt_Pesq = new QLineEdit;
    Edt_Pesq->setObjectName(QStringLiteral("Edt_Pesq"));
    Edt_Pesq->setAccessibleName(QStringLiteral("Pesquisar"));
    Edt_Pesq->setPlaceholderText(QStringLiteral("Pesquisar"));
    // A search reads no further; a longer text pasted in is cut here, where the reader sees it.
    Edt_Pesq->setMaxLength(kMaxSearchChars);
    setFontSize(Edt_Pesq, 16);
    Btn_Limpa_Pesq = iconButton(QStringLiteral("Btn_Limpa_Pesq"), QStringLiteral("fechar"),
                                QStringLiteral("Limpar a pesquisa"),
                                QStringLiteral("Apaga o texto da pesquisa"), 20);
    Btn_Limpa_Pesq->setVisible(false);
    connect(Edt_Pesq, &QLineEdit::returnPressed, this, &SearchBar::searchRequested);
    // QLineEdit does not emit textEdited when code sets the text, so text filled in by code leaves
    // the clear button as it was.
    connect(Edt_Pesq, &QLineEdit::textEdited, this, [this](const QString& text) {
        Btn_Limpa_Pesq->setVisible(!text.isEmpty());
        Q_EMIT textEdited(text);
    });
    connect(Btn_Limpa_Pesq, &QToolButton::clicked, this, [this] {
        // clear() emits no textEdited, so the button is hidden by hand and the screen hears only
        // cleared().
        Edt_Pesq->clear();
        Btn_Limpa_Pesq->setVisible(false);
        Q_EMIT cleared();
    });
    sr->addWidget(magnifier);
    sr->addWidget(Edt_Pesq, 1);
    sr->addWidget(Btn_Limpa_Pesq);
    v->addLayout(sr);
    setVisible(false);
}

void SearchBar::SetUp(bool shown, bool subjects)
{
    setVisible(shown);
    Row_Assunto->setVisible(subjects);
    // The subject row doubles the height from 56 to 112; a hidden block gets 0 whatever `subjects`
    // says.
    setFixedHeight(shown ? (subjects ? 112 : 56) : 0);
}

QList<QWidget*> SearchBar::SizedControls() const
{
    return {Lbl_Assunto, Cmb_Assunto, Edt_Pesq};
}

} // namespace fidario
