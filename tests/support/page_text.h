#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace fidario::test
{

// The paragraph numbers of a page, in page order: the anchors the pages put before each one.
inline QList<int> PageParagraphs(const QString& page)
{
    static const QRegularExpression re(QStringLiteral("<label id=\"id_num(\\d+)\"></label>"));
    QList<int> out;
    for (auto it = re.globalMatch(page); it.hasNext();)
        out << it.next().captured(1).toInt();
    return out;
}

} // namespace fidario::test
