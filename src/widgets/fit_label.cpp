/*
 * Shrinks a word-wrapped label's font until its longest word fits the width and, when a limit is
 * set, the wrapped text fits the height. Resizes, font changes and the two setters all lead to
 * Fit, which applies the size FittedPixelSize measures. The search starts from the nominal size,
 * not the current font, so text grows back when room returns.
 */
#include "widgets/fit_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>

#include <climits>

namespace fidario
{

namespace
{

constexpr int kSmallestPixelSize = 8;

} // namespace

FitLabel::FitLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Titles, captions and settings' names are text; none is markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // pixelSize() is -1 for a font set in points; the font's height in pixels then stands in.
    m_nominal = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
}

void FitLabel::SetNominalPixelSize(int px)
{
    m_nominal = px;
    QFont f = font();
    f.setPixelSize(qMax(1, px));
    setFont(f);
    // A visible label may already have refitted through changeEvent; this covers a hidden label or
    // an unchanged font.
    Fit();
}

void FitLabel::SetMaxTextHeight(int px)
{
    m_maxTextHeight = px;
    Fit();
}

int FitLabel::FittedPixelSize(int width) const
{
    const int nominal = qMax(1, m_nominal);
    if (width <= 0)
        return nominal;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text().split(blanks, Qt::SkipEmptyParts);
    // A nominal size of 6 gives a floor of 6, so small text is never enlarged to 8. From 20, sizes
    // 20 down to 9 are measured and 8 is returned unmeasured.
    const int floor = qMin(nominal, kSmallestPixelSize);
    for (int px = nominal; px > floor; --px) {
        QFont f = font();
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        bool fits = true;
        for (const QString& w : words)
            if (fm.horizontalAdvance(w) > width) {
                fits = false;
                break;
            }
        if (fits && m_maxTextHeight > 0)
            fits =
                fm.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text()).height() <=
                m_maxTextHeight;
        if (fits)
            return px;
    }
    return floor;
}

void FitLabel::Fit()
{
    // setFont below re-enters through changeEvent; the flag stops that recursion.
    if (m_fitting)
        return;
    m_fitting = true;
    const int px = FittedPixelSize(contentsRect().width());
    if (font().pixelSize() != px) {
        QFont f = font();
        f.setPixelSize(px);
        setFont(f);
    }
    m_fitting = false;
}

QSize FitLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return QSize(fm.averageCharWidth() * 3 + m.left() + m.right(),
                 fm.height() + m.top() + m.bottom());
}

QSize FitLabel::sizeHint() const
{
    // Only the height matters to the layouts (the width is whatever room the row gives).
    const QSize natural = QLabel::sizeHint();
    // Without margins the cap is about twelve average characters.
    return QSize(qMin(natural.width(), minimumSizeHint().width() * 4), natural.height());
}

void FitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void FitLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A style sheet may set the font again (bold captions); the fit is then redone.
    if (event->type() == QEvent::FontChange && !m_fitting && isVisible())
        Fit();
}

} // namespace fidario
