/*
 * Answers requests for the "lento" scheme with a six-byte GIF signature once a set delay has
 * passed, so that a page under test has a resource still on its way. Registration comes first.
 * Serve then installs one handler in the default profile, or finds it there again, and sets its
 * delay and hook.
 */
#include "support/slow_scheme.h"

#include <QBuffer>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <utility>

namespace fidario::test
{
namespace
{

const QByteArray kSlow = QByteArrayLiteral("lento");

class SlowHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    int delayMs = 0;
    std::function<void()> afterAnswer;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        // The engine may drop the request during the wait; the guarded pointer then turns null and
        // nothing is answered.
        QPointer<QWebEngineUrlRequestJob> pending(job);
        QTimer::singleShot(delayMs, this, [this, pending] {
            if (!pending)
                return;
            // The job owns the buffer, so the bytes outlive this lambda.
            auto* buffer = new QBuffer(pending);
            buffer->setData(QByteArrayLiteral("GIF89a"));
            buffer->open(QIODevice::ReadOnly);
            pending->reply(QByteArrayLiteral("image/gif"), buffer);
            // Emptying the hook before scheduling it keeps it to one answer.
            if (auto next = std::exchange(afterAnswer, {}))
                QTimer::singleShot(0, this, next);
        });
    }
};

} // namespace

void SlowScheme::Register()
{
    QWebEngineUrlScheme scheme(kSlow);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // As the program's page scheme: not a local one.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

void SlowScheme::Serve(int delayMs, std::function<void()> afterAnswer)
{
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    auto* handler =
        const_cast<SlowHandler*>(static_cast<const SlowHandler*>(profile->urlSchemeHandler(kSlow)));
    if (!handler) {
        handler = new SlowHandler(profile);
        profile->installUrlSchemeHandler(kSlow, handler);
    }
    handler->delayMs = delayMs;
    handler->afterAnswer = std::move(afterAnswer);
}

} // namespace fidario::test
