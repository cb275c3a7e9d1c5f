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

} // namespace fidario
