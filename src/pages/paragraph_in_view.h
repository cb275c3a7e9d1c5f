#pragma once

#include <QString>

namespace fidario
{

// A script for a shown page: finds the first paragraph whose number label is inside the view
// and clicks its icon `addSuffix` (the star "_link_ifv", the bookmark "_link_imt"), as the
// reader would. It answers ["clicked", N]; ["already", N] when the paragraph shows its
// `removeSuffix` icon instead (already a favorite, already marked); ["none", N] when it
// shows neither; and an empty list when no numbered paragraph is in view.
QString ParagraphInViewScript(const QString& addSuffix, const QString& removeSuffix);

// A script for a shown page: scrolls paragraph `number` to the top of the view as pos_id_num
// does, unless some of it is in the view already, from its number label down to the next
// paragraph's label (or the end of the page); then the view stays where it is. It answers
// whether it scrolled.
QString ParagraphBackInViewScript(int number);

} // namespace fidario
