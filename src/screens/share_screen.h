#pragma once

#include "screens/UFrmDetalhe.h"

namespace fidario
{

// The program recommended to someone ("COMP"): the share list opens at once over an empty
// page, and the screen closes with it.
class ShareScreen : public TFrmDetalhe
{
    Q_OBJECT
public:
    explicit ShareScreen(ScreenHost& host, QWidget* parent = nullptr);

    void SetUpForType(const QString& type) override;

protected:
    void FocusOnEntry() override;
    void AfterOverlayClosed() override;
};

} // namespace fidario
