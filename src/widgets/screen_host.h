#pragma once

#include "core/connections.h"
#include "core/html_view.h"
#include "core/ports.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "pages/content_page.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace fidario
{

class DesktopNotifier;
// The channels a paragraph or the program is shared through (online/sharing.h).
enum class ShareChannel;

// All that a screen may ask of the window it opens over. Screens take a ScreenHost, never the
// main window itself, and never touch another screen's controls: what the window shows around
// them (its exit button, its index pane) and which screen is on top are asked for here.
class ScreenHost : public ScreenOpener
{
public:
    // What every screen works with.
    virtual SharedState& State() = 0;
    virtual Connections& cnx() = 0;
    virtual Notices& notices() = 0;
    virtual DesktopNotifier* Notifier() const = 0;
    virtual const Settings& settings() const = 0;
    // One setting by key; empty when unset.
    virtual QString Setting(const QString& key) const = 0;
    // What the page builders work with, the host opening the screens they ask for.
    virtual PageContext Pages() = 0;
    virtual std::unique_ptr<HtmlView> CreateView(QWidget* parent) = 0;
    // The window's style sheet, which every screen takes as its own.
    virtual QString StyleSheet() const = 0;
    // Runs `action` and tells any error as a short notice: prefix + message.
    virtual void guarded(const QString& prefix, const std::function<void()>& action) = 0;
    virtual void Toast(const QString& message, int duration) = 0;

    // Shares a text through a channel, counting it; `type` is the screen type ("COMP" for
    // the program itself), `number` the paragraph shared, if any.
    virtual void Share(ShareChannel channel, const QString& text, const QString& number,
                       const QString& type) = 0;

    // One step of the text size of every page and label ("A+" or "A-"); false at the bound.
    virtual bool StepTextSize(bool larger) = 0;
    // The pictures of the subject list's title: 0 a favorite, 1 a mark.
    virtual QIcon TitleIcon(int index) const = 0;

    // The window's exit button: collapsed, it brings a header or title bar back.
    virtual bool ExitButtonCollapsed() const = 0;
    virtual void SetExitButtonCollapsed(bool collapsed) = 0;
    virtual void SetExitButtonShown(bool shown) = 0;
    // Whether the index header of the main screen is shown.
    virtual bool IndexHeaderShown() const = 0;
    // The exit button pressed: ends the program or brings back what is collapsed.
    virtual void ExitOrRestore() = 0;
    // The back key: closes what is on top.
    virtual void Back() = 0;

    // The screens open: the one on top, the reading screen over the index, the continued
    // reading, the marked search.
    virtual QWidget* ActiveScreen() const = 0;
    virtual void SetActiveScreen(QWidget* screen) = 0;
    virtual QWidget* ReadingScreen() const = 0;
    virtual QWidget* ContinuedReadingScreen() const = 0;
    virtual QWidget* SearchDetailScreen() const = 0;

    // The index pane is shown again under the reading screen that opens over it.
    virtual void ShowIndexPane() = 0;
    // A reading screen over the index has closed: the index takes over, its links held back
    // for a moment, or the reading chain under way ends.
    virtual void ClosedToIndex() = 0;
    // A screen over `under` has closed; `holdLinks` holds its links back for a moment.
    virtual void ClosedTo(QWidget* under, bool holdLinks) = 0;
    // The content view of the screen on top finished loading a page.
    virtual void ContentPageLoaded() = 0;

    // Whether a link the view of `screen` reports now is held back by a return guard: for a
    // moment after a screen closed, a link in the view that was under the closing click is
    // dropped, and a link anywhere else is queued and `follow` carries it out once the guard
    // lifts. False when no guard is up: the link is the caller's to follow now.
    virtual bool HoldsLink(QWidget* screen, std::function<void()> follow) = 0;
    // Runs `action` now, or once the return guards have lifted when one is up.
    virtual void AfterReturnGuards(std::function<void()> action) = 0;

protected:
    ~ScreenHost() = default;
};

// What the keyboard can do to the paragraph in view.
enum class ParagraphAction { Favorite, Mark };

// What the window asks of the screen on top.
class Screen
{
public:
    // The back key: closes what the screen shows over its page, or the screen.
    virtual void BackKey() = 0;
    // The exit button brings back a collapsed title bar.
    virtual void RestoreCollapsed() {}
    // Closes the screen as "Voltar" does.
    virtual void CloseScreen() = 0;

    // The keyboard's part. Each answers false where the screen has no such thing.
    // The focus in the search box.
    virtual bool FocusSearchBox() { return false; }
    // One step of the text size, as the screen's own "A+" or "A-".
    virtual bool StepTextSizeKey(bool larger)
    {
        Q_UNUSED(larger);
        return false;
    }
    // The search tips shown.
    virtual bool ShowSearchTips() { return false; }
    // The paragraph in view made a favorite or marked, as a click on its icon does.
    virtual bool ActOnParagraphInView(ParagraphAction action)
    {
        Q_UNUSED(action);
        return false;
    }
    // The view whose page the scrolling keys move; none: the screen shows no page.
    virtual HtmlView* PageView() { return nullptr; }
    // The keyboard focus where the screen wants it when it is on top.
    virtual void TakeFocus() {}

    virtual ~Screen() = default;
};

} // namespace fidario
