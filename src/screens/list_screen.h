#pragma once

#include "screens/UFrmDetalhe.h"

namespace fidario
{

// The favorites or the marked readings ("FAV", "MCT"): the list of paragraphs, filtered by the
// text of the search box and by subject.
class ListScreen : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit ListScreen(ScreenHost& host, QWidget* parent = nullptr);

protected:
    void Search(const QString& text) override;
    void SearchCleared(bool byButton) override;
    void Refresh(bool p_volta, bool p_html_pronto) override;
    void RefillSubjectFilter() override;
    // An entry's subjects decide whether the filtered list shows it.
    bool ShowsSubjectChangesInPlace() const override { return false; }
    std::optional<QString> PageAfterIntegralReading(const QString& mrc,
                                                    const QString& integral) override;
};

} // namespace fidario
