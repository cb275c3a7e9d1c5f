#pragma once

#include <QString>

namespace fidario
{

// The icons of a paragraph's action bar.
enum class ActionIcon {
    AddFavorite,
    RemoveFavorite,
    AddFavoriteWithSubject,
    RemoveFavoriteWithSubject,
    AddMark,
    RemoveMark,
    AddMarkWithSubject,
    RemoveMarkWithSubject,
    Share,
    IntegralReading,
};

// The address a page writes in an icon's src="…". Every page takes its action icons from
// here, so how the pictures reach the view is decided in this one place: today each is a
// data: address of its PNG, encoded once.
const QString& ActionIconUrl(ActionIcon icon);

} // namespace fidario
