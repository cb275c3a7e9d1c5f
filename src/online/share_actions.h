#pragma once

#include "online/sharing.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace fidario
{

class Notices;

// What sharing and the partner sites do: each share counts its access, then hands the text to
// the desktop's mail client or to the channel's share address in the browser, or says the
// channel is not available here; a partner site opens in the browser when its address is a web
// address.
class ShareActions
{
public:
    struct Deps {
        Notices* notices = nullptr;
        // One setting by key, empty when unset.
        std::function<QString(const QString&)> setting;
        // Counts an access ("CWA", "QWB", …).
        std::function<void(const QString&)> count;
        // Opens an address in the desktop's browser or mail program; false when none took it.
        std::function<bool(const QUrl&)> open;
    };
    explicit ShareActions(Deps deps) : m_deps(std::move(deps)) {}

    // Shares `text` through `channel`; `type` is the screen type ("COMP": the program itself).
    void Share(ShareChannel channel, const QString& text, const QString& type);
    // Opens a partner site, or says why not.
    void AbreSite(const QString& address);

private:
    Deps m_deps;
};

} // namespace fidario
