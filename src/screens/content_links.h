#pragma once

#include "pages/link_protocol.h"

#include <QString>

namespace fidario
{

class TFrmDetalhe;
struct SharedState;

// The links of a reading screen's pages, carried out: a footnote or the share list opened in
// the overlay, a favorite or a reading mark set or taken away, a marked reading continued, a
// paragraph read in its chapter, the subject list of a paragraph; and the share list's channels.
// Where the kinds of screen differ, the screen's hooks say.
class ContentLinks
{
public:
    explicit ContentLinks(TFrmDetalhe& screen);

    // Follows the link `address`, as the content view reported it.
    void Follow(const QString& address);
    // Follows a link of the note view: a channel of the share list.
    void FollowNote(const QString& address);

private:
    void FavoriteLink(LinkCode code, const QString& address);
    void MarkLink(LinkCode code, const QString& address);
    void MarkedReadingLink(const QString& address);
    void ContinueMarkedReading(const QString& address);
    void IntegralReading(const QString& address);
    void SubjectListLink(LinkCode code, const QString& address);

    TFrmDetalhe& s;
    SharedState& st;
};

// The title of the subject list opened by a link of `code`.
QString SubjectListTitle(LinkCode code);

} // namespace fidario
