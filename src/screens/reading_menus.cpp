/*
 * Builds two collapsible option panels in code and keeps their switches, captions and signals in
 * step. The constructor creates both panels hidden at zero height, wires the switches, and hands
 * each panel to a SlidingPanel with its opening height. An action by the reader ends in a signal,
 * while SetSwitches loads given values with signals blocked and writes the captions itself.
 * Toggling a menu, and each sliding step, emits moved(); the owner answers with Place, which turns
 * the panel's current maximum height into real geometry.
 */
#include "screens/reading_menus.h"

#include "widgets/fit_label.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fidario
{

namespace
{

// The heights the menus open to.
constexpr int kMenuHeight = 213;
constexpr int kMenuFavHeight = 160;

QString OnOff(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

} // namespace

ReadingMenus::ReadingMenus(QWidget* screen) : QObject(screen)
{
    auto label = [this](const QString& text) {
        auto* l = new FitLabel(text);
        l->setProperty("role", QStringLiteral("menulabel"));
        setFontSize(l, 16);
        m_sized << l;
        return l;
    };
    // The caption starts as "On" whatever its switch holds; the two agree once SetSwitches or a
    // toggle has written it.
    auto onOff = [this](const QString& name) {
        auto* l = new QLabel(QStringLiteral("On"));
        l->setObjectName(name);
        setFontSize(l, 14);
        m_sized << l;
        return l;
    };
    // Used for both menus: the suffix keeps the object names apart (Btn_Menos_Pesq,
    // Btn_Menos_Fav), while both rows emit the same signal.
    auto sizeRow = [this](QVBoxLayout* v, const QString& suffix) {
        const TextSizeRow row = BuildTextSizeRow(QStringLiteral("Btn_Menos") + suffix,
                                                 QStringLiteral("Btn_Mais") + suffix);
        row.label->setProperty("role", QStringLiteral("menulabel"));
        m_sized << row.label;
        connect(row.smaller, &QPushButton::clicked, this,
                [this] { Q_EMIT textSizeStepped(false); });
        connect(row.larger, &QPushButton::clicked, this, [this] { Q_EMIT textSizeStepped(true); });
        v->addLayout(row.layout);
    };
    auto panel = [screen](const QString& name) {
        auto* p = new QFrame(screen);
        p->setObjectName(name);
        p->setProperty("role", QStringLiteral("slidemenu"));
        p->setAttribute(Qt::WA_StyledBackground);
        // Place takes the panel's height from this maximum, so zero means closed.
        p->setMaximumHeight(0);
        p->setVisible(false);
        return p;
    };

    // Search options.
    Pnl_Menu = panel(QStringLiteral("Pnl_Menu"));
    auto* mv = new QVBoxLayout(Pnl_Menu);
    sizeRow(mv, QStringLiteral("_Pesq"));
    auto* r1 = new QHBoxLayout;
    r1->addWidget(label(QStringLiteral("Realça texto na pesquisa")), 1);
    Switch1 = switchToggle(QStringLiteral("Switch1"), QStringLiteral("Realça texto na pesquisa"));
    Lbl_Switch1 = onOff(QStringLiteral("Lbl_Switch1"));
    r1->addWidget(Lbl_Switch1);
    r1->addWidget(Switch1);
    mv->addLayout(r1);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(label(QStringLiteral("Pesquisa contextual")), 1);
    auto* info = iconButton(QStringLiteral("Btn_Info"), QStringLiteral("nota"),
                            QStringLiteral("Sobre a pesquisa contextual"),
                            QStringLiteral("Explica o que é a pesquisa contextual"), 22);
    connect(info, &QToolButton::clicked, this, &ReadingMenus::contextualInfoRequested);
    Switch2 = switchToggle(QStringLiteral("Switch2"), QStringLiteral("Pesquisa contextual"));
    Lbl_Switch2 = onOff(QStringLiteral("Lbl_Switch2"));
    r2->addWidget(info);
    r2->addWidget(Lbl_Switch2);
    r2->addWidget(Switch2);
    mv->addLayout(r2);
    mv->addStretch(1);

    // Reading options.
    Pnl_Menu_Fav = panel(QStringLiteral("Pnl_Menu_Fav"));
    auto* fv = new QVBoxLayout(Pnl_Menu_Fav);
    sizeRow(fv, QStringLiteral("_Fav"));
    // A widget rather than a bare layout, so that the whole row can be shown or hidden through one
    // pointer.
    Row_Realce_Fav = new QWidget;
    auto* r3 = new QHBoxLayout(Row_Realce_Fav);
    r3->setContentsMargins(0, 0, 0, 0);
    r3->addWidget(label(QStringLiteral("Realça texto na pesquisa")), 1);
    Switch3 = switchToggle(QStringLiteral("Switch3"), QStringLiteral("Realça texto na pesquisa"));
    Lbl_Switch3 = onOff(QStringLiteral("Lbl_Switch3"));
    r3->addWidget(Lbl_Switch3);
    r3->addWidget(Switch3);
    fv->addWidget(Row_Realce_Fav);
    fv->addStretch(1);

    // The two highlight switches are one setting.
    for (QCheckBox* from : {Switch1, Switch3}) {
        connect(from, &QCheckBox::toggled, this, [this, from](bool on) {
            QCheckBox* other = from == Switch1 ? Switch3 : Switch1;
            if (other->isChecked() != on) {
                // Without the blocker the other switch would run this same handler. Turning
                // Switch1 on while Switch3 is off sets Switch3 silently, so highlightChanged(true)
                // goes out once, not twice.
                const QSignalBlocker block(other);
                other->setChecked(on);
            }
            ShowHighlight(on);
            Q_EMIT highlightChanged(on);
        });
    }
    connect(Switch2, &QCheckBox::toggled, this, [this](bool on) {
        Lbl_Switch2->setText(OnOff(on));
        Q_EMIT contextualChanged(on);
    });

    m_searchMenu = SlidingPanel(Pnl_Menu, kMenuHeight, this);
    m_readingMenu = SlidingPanel(Pnl_Menu_Fav, kMenuFavHeight, this);
    // The callbacks go on the members after the assignments above, so they belong to the objects
    // that do the sliding.
    for (SlidingPanel* menu : {&m_searchMenu, &m_readingMenu})
        menu->OnStep(this, [this] { Q_EMIT moved(); });
}

void ReadingMenus::ShowHighlight(bool on)
{
    Lbl_Switch1->setText(OnOff(on));
    Lbl_Switch3->setText(OnOff(on));
}

void ReadingMenus::SetSwitches(bool highlight, bool contextual)
{
    {
        // With all three blocked, loading the settings emits neither highlightChanged nor
        // contextualChanged. The toggled handlers stay silent too, which is why the captions are
        // written separately below.
        const QSignalBlocker b1(Switch1), b2(Switch2), b3(Switch3);
        Switch1->setChecked(highlight);
        Switch3->setChecked(highlight);
        Switch2->setChecked(contextual);
    }
    ShowHighlight(highlight);
    Lbl_Switch2->setText(OnOff(contextual));
}

void ReadingMenus::ToggleSearchMenu()
{
    // Visibility stands for the open state: a visible panel is asked to close, a hidden one to
    // open.
    m_searchMenu.Slide(!Pnl_Menu->isVisible());
    Q_EMIT moved();
}

void ReadingMenus::ToggleReadingMenu()
{
    m_readingMenu.Slide(!Pnl_Menu_Fav->isVisible());
    Q_EMIT moved();
}

// Emits nothing directly; the screen hears of the movement through the step callbacks set in the
// constructor.
void ReadingMenus::Close()
{
    m_searchMenu.Slide(false);
    m_readingMenu.Slide(false);
}

void ReadingMenus::Shut()
{
    m_searchMenu.Shut();
    m_readingMenu.Shut();
}

void ReadingMenus::Place(int top, int width)
{
    for (QWidget* p : {Pnl_Menu, Pnl_Menu_Fav}) {
        // The height is whatever the maximum is at this moment, so calling again during a slide
        // keeps the top edge fixed: with top 56 and a maximum of 100 the panel ends 156 pixels
        // down.
        p->setGeometry(0, top, width, p->maximumHeight());
        // The page is stacked with the panels under the same screen, so an open panel is raised to
        // stay above it.
        if (p->isVisible())
            p->raise();
    }
}

} // namespace fidario
