#pragma once

#include <QByteArray>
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
inline constexpr int kActionIconCount = static_cast<int>(ActionIcon::IntegralReading) + 1;

// How the pictures reach a page: written into it as data: addresses (pages that must stand on
// their own, as fidario-export prints them), or as short addresses under the program's page
// scheme, "fidario:icone/NAME.png", which the view serves and the engine fetches once per
// picture instead of decoding every copy written into a page of megabytes.
enum class IconSource { DataAddress, PageScheme };
void SetActionIconSource(IconSource source);

// The source of the program's own views. The long search pages are the reason: the search of
// "de" is 18.9 MB with the icons written into every action bar and 7.8 MB with the shared
// addresses, and reaches all its results sooner (bench/search_enter_bench). What the core
// writes by default, and what fidario-export prints, stays DataAddress.
inline constexpr IconSource kViewIconSource = IconSource::PageScheme;
IconSource ActionIconSource();

// The address a page writes in an icon's src="…". Every page takes its action icons from
// here, so how the pictures reach the view is decided in this one place.
const QString& ActionIconUrl(ActionIcon icon);
const QString& ActionIconUrl(ActionIcon icon, IconSource source);

// The PNG served for an icon's address under the page scheme, by the NAME in it; empty for a
// name that is no icon's.
QByteArray ActionIconPng(const QString& name);

} // namespace fidario
