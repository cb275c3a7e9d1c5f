#pragma once

#include "screens/UFrmDetalhe.h"

namespace fidario
{

// A marked reading read on: the page of the mark's place with "Parei aqui:" on the marked
// paragraph, scrolled to it. No search bar or menus; closing returns to the marked-readings
// list, which then shows the marks as they are.
class TFrmDetalhe_Cont_Leit_MTC : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit TFrmDetalhe_Cont_Leit_MTC(ScreenHost& host, QWidget* parent = nullptr);

    QString& StoredPage() override;

protected:
    void OnceCreated() override;
    void Entered() override;
    void Refresh(bool p_volta, bool p_html_pronto) override;
    void Closing() override;
    void HoldLinksUnder() override {}
    // The place the page belongs to: the link's own kind letter.
    QString MarkKind() const override { return QString(); }
    QString SubjectEntryKind() const override { return m_listKind; }
    QString RemovalKind() const override { return st.v_ind_cont_leit; }
    // A continued reading takes links even while another screen returns.
    bool HeldByReturnGuards() const override { return false; }
    bool Follows(LinkCode code) const override { return code != LinkCode::clm; }
    bool ScrollsBackAfterIntegralReading() const override { return true; }
    bool KeepsReadingChain() const override { return true; }
    std::optional<QString> PageAfterIntegralReading(const QString& mrc,
                                                    const QString& integral) override;
};

} // namespace fidario
