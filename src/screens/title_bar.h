#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

namespace fidario
{

class FitLabel;

// The title bar of a reading screen, under the program's header: "Voltar", the title, the
// options menu or the text-size buttons, and the button that collapses the bar. It tells what
// was pressed; the screen carries it out.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    // The reading screens know their text-size buttons by other names (`readingScreen`).
    TitleBar(bool readingScreen, QWidget* parent = nullptr);

    QToolButton* Btn_Voltar = nullptr;
    FitLabel* Lbl_Titulo_Det = nullptr;
    QToolButton* Btn_Menu = nullptr;
    QWidget* GPL_Tam_Letra = nullptr;
    QPushButton* Btn_Menos = nullptr; // "A-"
    QPushButton* Btn_Mais = nullptr;  // "A+"
    QToolButton* Btn_ShowHide_Pnl_Ind = nullptr;

    // The bar's full height.
    static constexpr int kHeight = 50;

Q_SIGNALS:
    void menuClicked();
    void textSizeStepped(bool larger);
    void collapseClicked();
};

} // namespace fidario
