#pragma once

#include <QString>

namespace fidario
{

// The page of the share list: each channel a paragraph or the program can be shared through,
// with its picture, as links the note view carries out.
QString SharePanelPage();

} // namespace fidario
