#pragma once

#include "screens/UFrmDetalhe.h"

#include <QPointer>

namespace fidario
{

// A paragraph read in its chapter: the whole chapter with "Continuar daqui:" on the paragraph,
// scrolled to it. Marks set here are of kind "S"; closing rebuilds the page it was opened from.
class TFrmDetalhe_Leit_Int : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit TFrmDetalhe_Leit_Int(ScreenHost& host, QWidget* parent = nullptr);

    QString& StoredPage() override;

    // The main window's index kind when the screen opened, put back when it closes; and the
    // screen's own number of the paragraph it shows as marked (the other screens keep theirs
    // in the main window).
    QString v_ind_aux;
    QString v_Ultimo_Num_Leit_Marcada;

protected:
    void OnceCreated() override;
    void Entered() override;
    void Refresh(bool p_volta, bool p_html_pronto) override;
    void Closing() override;
    void HoldLinksUnder() override;
    QString MarkKind() const override { return QStringLiteral("S"); }
    QString SubjectEntryKind() const override { return m_listKind; }
    QString RemovalKind() const override { return QStringLiteral("S"); }
    QString& LastMarked() override { return v_Ultimo_Num_Leit_Marcada; }
    bool Follows(LinkCode code) const override
    {
        return code != LinkCode::clm && code != LinkCode::lti;
    }
    void TextSizeStepped(const QString& size) override;
    std::optional<QString> PageAfterIntegralReading(const QString&, const QString&) override
    {
        return std::nullopt;
    }

private:
    QPointer<TFrmDetalhe> m_opener; // the screen it was opened from
};

} // namespace fidario
