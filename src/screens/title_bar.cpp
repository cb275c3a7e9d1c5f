/*
 * Builds the bar once, in the constructor: the widgets are created and wired first, then placed in
 * a grid of a single row. Presses on the menu, text-size and collapse buttons leave as signals,
 * and the bar changes nothing itself. Both size buttons share one signal, told apart by its flag.
 */
#include "screens/title_bar.h"

#include "widgets/fit_label.h"
#include "widgets/ui_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace fidario
{

TitleBar::TitleBar(bool readingScreen, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pnl_Cab_Menu_Princ"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(0);
    setMaximumHeight(kHeight);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(2);

    // The widgets are created without a parent; adding them to the grid installed on this bar
    // makes the bar their owner.
    Btn_Voltar = backButton();

    Lbl_Titulo_Det = new FitLabel;
    Lbl_Titulo_Det->setObjectName(QStringLiteral("Lbl_Titulo_Det"));
    Lbl_Titulo_Det->setAlignment(Qt::AlignCenter);
    // The 50-pixel bar less its 2-pixel top and bottom margins leaves 46 for the row, so text
    // capped at 44 fits.
    Lbl_Titulo_Det->SetMaxTextHeight(44);
    setFontSize(Lbl_Titulo_Det, 18);

    Btn_Menu =
        iconButton(QStringLiteral("Btn_Menu"), QStringLiteral("menu"), QStringLiteral("Opções"),
                   QStringLiteral("Abre ou fecha as opções da pesquisa e da leitura"), 30);
    connect(Btn_Menu, &QToolButton::clicked, this, &TitleBar::menuClicked);

    // One container for both buttons, so they take a single grid column and can be shown or hidden
    // together.
    GPL_Tam_Letra = new QWidget;
    GPL_Tam_Letra->setObjectName(QStringLiteral("GPL_Tam_Letra"));
    auto* sizes = new QHBoxLayout(GPL_Tam_Letra);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setSpacing(4);
    Btn_Menos = textSizeButton(QStringLiteral("Btn_Menos"), false);
    Btn_Mais = textSizeButton(QStringLiteral("Btn_Mais"), true);
    connect(Btn_Menos, &QPushButton::clicked, this, [this] { Q_EMIT textSizeStepped(false); });
    connect(Btn_Mais, &QPushButton::clicked, this, [this] { Q_EMIT textSizeStepped(true); });
    sizes->addWidget(Btn_Menos);
    sizes->addWidget(Btn_Mais);
    // Replaces the names given just above; the connections hold, as they go by pointer.
    if (readingScreen) {
        Btn_Menos->setObjectName(QStringLiteral("Button5"));
        Btn_Mais->setObjectName(QStringLiteral("Button6"));
    }

    Btn_ShowHide_Pnl_Ind =
        iconButton(QStringLiteral("Btn_ShowHide_Pnl_Ind"), QStringLiteral("recolhe"),
                   QStringLiteral("Esconder a barra de título"),
                   QStringLiteral("Esconde a barra de título para dar mais espaço ao texto"), 30);
    connect(Btn_ShowHide_Pnl_Ind, &QToolButton::clicked, this, &TitleBar::collapseClicked);

    // Back, an empty column, the title, the menu, the text sizes, collapse.
    grid->addWidget(Btn_Voltar, 0, 0);
    // No widget sits in this column, so without a minimum it would have no width of its own.
    grid->setColumnMinimumWidth(1, 4);
    grid->addWidget(Lbl_Titulo_Det, 0, 2);
    grid->setColumnStretch(2, 1);
    grid->addWidget(Btn_Menu, 0, 3);
    grid->addWidget(GPL_Tam_Letra, 0, 4);
    grid->addWidget(Btn_ShowHide_Pnl_Ind, 0, 5);
}

} // namespace fidario
