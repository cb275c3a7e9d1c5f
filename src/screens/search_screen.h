#pragma once

#include "screens/UFrmDetalhe.h"

namespace fidario
{

// The search screen: the search box over the tips or the results of the last search. Enter
// searches; the page says where the last reading was.
class SearchScreen : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit SearchScreen(ScreenHost& host, QWidget* parent = nullptr);

    // The search tips unfolded: on the tips page, or in place of the results.
    bool ShowSearchTips() override;

protected:
    SearchScreen(ScreenHost& host, QWidget* parent, const Kind& kind);
    void Search(const QString& text) override;
    void FocusOnEntry() override;
    QString MarkScrollScript() const override;
    void Refresh(bool p_volta, bool p_html_pronto) override;
    std::optional<QString> PageAfterIntegralReading(const QString& mrc,
                                                    const QString& integral) override;
};

// The reading screen of a marked search, opened from the marked-readings list to continue it:
// its search runs again for every change, and closing it returns to that list.
class TFrmDetalhe_Pesq : public SearchScreen
{
    Q_OBJECT
public:
    explicit TFrmDetalhe_Pesq(ScreenHost& host, QWidget* parent = nullptr);

    QString& StoredPage() override;

protected:
    void FocusOnEntry() override;
    void Refresh(bool p_volta, bool p_html_pronto) override;
    void Closing() override;
    void HoldLinksUnder() override {}
    void Search(const QString& text) override;
    QString MarkKind() const override { return QStringLiteral("P"); }
    QString FavoriteKind() const override { return QStringLiteral("P"); }
    QString SubjectEntryKind() const override { return QStringLiteral("P"); }
    bool HeldByReturnGuards() const override { return false; }
    std::optional<LinkCode> ContentLinkCode(const QString& tail) const override;
    bool StopsNavigation() const override { return false; }
    bool ScrollsBackAfterIntegralReading() const override { return true; }
    std::optional<MarkedReadingLinkFields>
    DecodeMarkedReading(const QString& address) const override;
    void ShowAnnotationChange(const std::function<void()>& inPlace) override;
    // Its page shows every change by running its search again.
    bool ShowsSubjectChangesInPlace() const override { return false; }
    bool OverlayCloseMarksNote() const override { return false; }
    QString SubjectScreenOrigin() const override { return QString(); }
    std::optional<QString> PageAfterIntegralReading(const QString& mrc,
                                                    const QString& integral) override;
};

} // namespace fidario
