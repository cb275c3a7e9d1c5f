#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QFrame;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

namespace fidario
{

class HtmlView;

// Small pieces every screen is built from.

// A picture of the screens' own (resources/icons/NAME.svg), drawn in the colours of the
// current reading (light strokes at night) each time it is painted.
QIcon svgIcon(const QString& name);
// The same picture drawn at `size` for a sharp label on high-density screens.
QPixmap svgPixmap(const QString& name, QSize size);
// Shows the picture in `label`, drawn again by RedrawSvgPictures when the reading changes.
void setSvgPixmap(QLabel* label, const QString& name, QSize size);

// Night reading for the widgets' pictures: brown strokes drawn light, light fills dark. The
// header's pictures, light on its dark ground either way, stay as they are.
void SetNightPictures(bool night);
bool NightPictures();
// The SVG text of resources/icons/NAME.svg (or of a full resource path) as drawn now.
QByteArray SvgForReading(const QString& nameOrPath);
// Draws again the pictures set by setSvgPixmap in `root` and under it, and repaints the rest.
void RedrawSvgPictures(QWidget* root);

// `content` centred in a box no wider than `maxWidth`, so forms and lists keep a sensible
// width on a wide window; a narrow one gives it its whole width, as before.
QWidget* CentredColumn(QWidget* content, int maxWidth = 720);
inline constexpr int kMaxFormWidth = 720;
// A flat button showing an icon; screen readers name it by its tooltip and tell what it does by
// `description`, a short sentence ("Abre a pesquisa no livro"). Tab reaches it.
QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tip,
                        const QString& description, int size = 34);
// Text sizes are in device-independent pixels, as the design gives them ("size 21"); one step
// of the text size is one unit. Sized labels (FitLabel) keep the size as their nominal one.
void setFontSize(QWidget* w, int size);
int fontSize(const QWidget* w);
// One step of the text size for each of `widgets`: `step` units, never under `minimum`.
void StepFontSizes(const QList<QWidget*>& widgets, int step, int minimum = 1);
// Gives `w` a look of the style sheet ("btn_sair", "btn_desce", "cab_claro", …). An exit button
// ("Btn_Sair") also changes its picture, name and description: "Sair", or `collapsedTip` and
// `collapsedDescription` when collapsed.
void SetLook(QWidget* w, const char* look,
             const QString& collapsedTip = QStringLiteral("Mostrar os índices"),
             const QString& collapsedDescription =
                 QStringLiteral("Mostra de novo os índices e os botões escondidos"));

// Makes `screen` one of the program's screens: its name, the caption "Fidario", a dialog
// window that can be maximised, the main window's style sheet, and the parchment background
// filling it. Returns the background, for the screen's own layout.
QWidget* SetUpScreen(QDialog& screen, const QString& name, const QString& styleSheet);

// An on/off switch of the menus, named for screen readers by `spoken`.
QCheckBox* switchToggle(const QString& objectName, const QString& spoken);

// The "Voltar" button of a screen's title bar: the arrow and the word.
QToolButton* backButton();

// A text button of the menus ("A-", "Criar", "Novo Assunto"); screen readers name it by
// `spoken`, which is also its tooltip when `tip` is set.
QPushButton* menuButton(const QString& objectName, const QString& text, const QString& spoken,
                        bool tip = true);

// "A-" or "A+" of a text-size row, named for screen readers, its tooltip naming its keys.
QPushButton* textSizeButton(const QString& objectName, bool larger);

class FitLabel;

// The header every screen starts with: the logo, the program's title and the exit button
// (look "btn_sair"). The caller connects the exit button.
struct AppHeader {
    QFrame* panel = nullptr;
    QLabel* logo = nullptr;
    FitLabel* title = nullptr;
    QToolButton* exit = nullptr;
};
AppHeader BuildAppHeader();

// Lays the widget of `view` (made with `box` as its parent) out in `box`, edge to edge, and
// names both by `name`; `spoken` is what screen readers call the page.
void PutViewInBox(HtmlView& view, QWidget* box, const QString& name, const QString& spoken);

// A panel that slides open to its height (over 0.4 s, by its maximum height) and closed to
// none, and is hidden once closed.
class SlidingPanel
{
public:
    SlidingPanel() = default;
    SlidingPanel(QWidget* panel, int height, QObject* owner);
    QWidget* panel() const { return m_panel; }
    // Shown, and not on its way out.
    bool Shown() const;
    void Slide(bool open);
    // Closed at once, without sliding.
    void Shut();
    // Calls `step` at every step of the slide, in `context`.
    void OnStep(QObject* context, const std::function<void()>& step);

private:
    QWidget* m_panel = nullptr;
    QPropertyAnimation* m_anim = nullptr;
};

// The text-size row of the menus: "Tamanho da letra" with "A-" and "A+" (named
// `smallerName` and `largerName`), named for screen readers.
struct TextSizeRow {
    QHBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    QPushButton* smaller = nullptr;
    QPushButton* larger = nullptr;
};
TextSizeRow BuildTextSizeRow(const QString& smallerName, const QString& largerName);

// The text-size menu of the screens: "Tamanho da letra" with "A-" (Button1) and "A+"
// (Button2), named for screen readers.
struct TextSizeMenu {
    QFrame* panel = nullptr;
    QLabel* label = nullptr;
    QPushButton* smaller = nullptr;
    QPushButton* larger = nullptr;
};
TextSizeMenu BuildTextSizeMenu();

// An SVG picture centred in the widget, rendered when painted.
class SvgPicture : public QWidget
{
public:
    SvgPicture(QString file, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_file;
    QSize m_size;
};

} // namespace fidario
