#pragma once

#include <QLabel>

namespace fidario
{

// A word-wrapped label whose text always fits the room it is given. Its size follows the
// text size of the screens (the nominal size); when a word is wider than the label, or the
// wrapped text is taller than the height allowed, the label draws the text smaller instead of
// clipping it or widening its row. It never asks its layout for more width than a few
// characters, so a long caption wraps instead of widening a side menu or a tab bar.
class FitLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FitLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The size the text is meant to have, in device-independent pixels.
    void SetNominalPixelSize(int px);
    int NominalPixelSize() const { return m_nominal; }
    // The tallest the wrapped text may be (0: as tall as it needs; the layout grows).
    void SetMaxTextHeight(int px);

    // The size the text is drawn at for a given width of the label's contents.
    int FittedPixelSize(int width) const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fit();

    int m_nominal = 0;
    int m_maxTextHeight = 0;
    bool m_fitting = false;
};

} // namespace fidario
