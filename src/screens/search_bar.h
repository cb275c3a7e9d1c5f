#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace fidario
{

// The search block of a list screen: the subject filter above the search box with its clear
// button. It tells what the reader did and leaves the rest to the screen that holds it.
class SearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    // Lays the block out: shown on the list screens, with the subject row when `subjects`.
    void SetUp(bool shown, bool subjects);
    // The controls whose text size follows the screen's.
    QList<QWidget*> SizedControls() const;

    QWidget* Row_Assunto = nullptr;
    QLabel* Lbl_Assunto = nullptr;
    QComboBox* Cmb_Assunto = nullptr;
    QLineEdit* Edt_Pesq = nullptr;
    QToolButton* Btn_Limpa_Pesq = nullptr;

Q_SIGNALS:
    // Enter in the search box.
    void searchRequested();
    // The reader changed the text (the clear button already follows it).
    void textEdited(const QString& text);
    // The clear button emptied the box.
    void cleared();
    // A subject was chosen in the filter.
    void subjectChosen();
    // The filter was opened with no subject to choose.
    void subjectFilterUnavailable();
};

} // namespace fidario
