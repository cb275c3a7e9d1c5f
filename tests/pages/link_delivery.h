#pragma once

#include <QString>

#include <optional>

namespace fidario::testing
{

// How a link written into a page reaches a view, without a browser.

// The attribute value an HTML parser makes of href="…": each character reference decoded once
// (the references the link builders can produce, case-sensitive as in HTML).
QString attributeValue(const QString& href);

// The address as the page holds it: the attribute value, nothing else changed.
QString writtenAddress(const QString& href);

// The address as Chromium reports a followed link (checked on Qt WebEngine 6.4): a host-only
// address gets its host in lower case and "/" appended; with an embedded "http://" the host
// ends before it, the empty port goes with its colon ("http//"), and the path is
// percent-encoded (blanks, quotes, <, >, `, {, }, every non-ASCII letter as UTF-8). A host with
// anything but ASCII letters, digits, "-", "_" and "." is unusable: the engine reports nothing
// for entities, "%" or blanks and a punycode name for accented letters (std::nullopt here).
std::optional<QString> serialisedAddress(const QString& href);

} // namespace fidario::testing
