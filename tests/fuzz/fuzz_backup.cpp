// The backup reader on any file: it gives the rows or, with a reason, nothing; never throws.
// What it reads has the columns of each table with values of their kind, and reads the same
// once written again in the writer's format (with a byte-order mark, or a bare "\n" at the
// end, too).

#include "core/backup.h"
#include "fuzz_support.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace fidario;
using fidario::fuzz::check;

namespace
{

enum class Kind { Number, Text, DateTime };

struct Table {
    const char* marker;
    const char* name;
    std::vector<std::pair<const char*, Kind>> columns;
    QVector<QVariantList> BackupContent::*rows;
};

// The user tables in the order of the file, the configuration update between the third and
// the fourth.
const std::vector<Table>& tables()
{
    static const std::vector<Table> all{
        {"ASSSUNTO",
         "QLX_TB_ASSUNTO",
         {{"ASS_CODIGO", Kind::Number}, {"ASS_DESCRICAO", Kind::Text}},
         &BackupContent::subjects},
        {"FAVORITOS",
         "QLX_TB_FAVORITOS",
         {{"NUM_CODIGO", Kind::Number}},
         &BackupContent::favorites},
        {"MARCA TEXTO",
         "QLX_TB_MARCADOR_TEXTO",
         {{"NUM_CODIGO", Kind::Number}, {"MCT_URL", Kind::Text}, {"MCT_IND", Kind::Text}},
         &BackupContent::marks},
        {"FAVORITOS-ASSUNTO",
         "QLX_TB_FAV_ASSUNTO",
         {{"NUM_CODIGO", Kind::Number}, {"ASS_CODIGO", Kind::Number}},
         &BackupContent::favoriteLinks},
        {"MARCA TEXTO-ASSUNTO",
         "QLX_TB_MARCADOR_ASSUNTO",
         {{"MCT_IND", Kind::Text},
          {"MCT_URL", Kind::Text},
          {"NUM_CODIGO", Kind::Number},
          {"ASS_CODIGO", Kind::Number}},
         &BackupContent::markLinks},
    };
    return all;
}

Kind confKind(const QString& column)
{
    return column.startsWith(QLatin1String("CNF_DT_")) ? Kind::DateTime : Kind::Number;
}

bool hasKind(const QVariant& v, Kind kind)
{
    if (v.isNull())
        return true;
    switch (kind) {
    case Kind::Number:
        return v.typeId() == QMetaType::LongLong ||
               (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble()));
    case Kind::Text:
        return v.typeId() == QMetaType::QString;
    case Kind::DateTime:
        // "YYYY-MM-DD HH:MM:SS" naming a real day and time.
        return v.typeId() == QMetaType::QString && v.toString().size() == 19 &&
               v.toString().at(10) == u' ' &&
               QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd")).isValid() &&
               QTime::fromString(v.toString().mid(11), QStringLiteral("HH:mm:ss")).isValid();
    }
    return false;
}

void checkRow(const QVariantList& row, const std::vector<std::pair<const char*, Kind>>& columns,
              const char* table)
{
    check(row.size() == qsizetype(columns.size()), "column count", QString::fromLatin1(table));
    for (qsizetype i = 0; i < row.size(); ++i)
        check(hasKind(row.at(i), columns[size_t(i)].second), "value of another kind",
              QString::fromLatin1(table) + u'.' + QLatin1String(columns[size_t(i)].first) +
                  QStringLiteral(" = ") + row.at(i).toString());
}

// A value as the writer puts it in the file.
QString written(const QVariant& v, Kind kind)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (kind == Kind::Text) {
        QString text = v.toString();
        return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
    }
    if (kind == Kind::DateTime)
        return QStringLiteral("datetime('") + v.toString() + QStringLiteral("')");
    if (v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QByteArray writtenAgain(const BackupContent& content)
{
    QString out;
    auto insert = [&](const Table& t) {
        out += QStringLiteral("/*") + QLatin1String(t.marker) + QStringLiteral("*/ ");
        for (const QVariantList& row : content.*(t.rows)) {
            QStringList names, values;
            for (size_t i = 0; i < t.columns.size(); ++i) {
                names << QLatin1String(t.columns[i].first);
                values << written(row.at(qsizetype(i)), t.columns[i].second);
            }
            out += QStringLiteral("INSERT INTO ") + QLatin1String(t.name) + u'(' +
                   names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES(") +
                   values.join(u',') + QStringLiteral(");");
        }
    };
    for (size_t i = 0; i < 3; ++i)
        insert(tables()[i]);
    // The configuration row of the user: the columns a restore keeps are written as null.
    out += QStringLiteral("/*CONF*/  UPDATE QLX_TB_CONF  SET CNF_TIPO = null, CNF_INSTAL = null");
    const QStringList& columns = RestoredConfColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        out += QStringLiteral(", ") + columns.at(i) + QStringLiteral(" = ") +
               written(content.userConfiguration.at(i), confKind(columns.at(i)));
    out += QStringLiteral(", CNF_VERSAO = 1, CNF_DT_ULT_ALT_VERSAO = null  WHERE CNF_CODIGO = 3;");
    for (size_t i = 3; i < tables().size(); ++i)
        insert(tables()[i]);
    out += QStringLiteral("\r\n");
    return out.toUtf8();
}

// Numbers compare by value: the writer's shortest form of 2.0 reads back as the integer 2.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const bool numberA = a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Double;
    const bool numberB = b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Double;
    if (numberA || numberB) {
        if (!numberA || !numberB)
            return false;
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    return a.typeId() == b.typeId() && a.toString() == b.toString();
}

bool sameRows(const QVector<QVariantList>& a, const QVector<QVariantList>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a.at(r).size() != b.at(r).size())
            return false;
        for (qsizetype c = 0; c < a.at(r).size(); ++c)
            if (!sameValue(a.at(r).at(c), b.at(r).at(c)))
                return false;
    }
    return true;
}

void checkReadsTheSame(const BackupContent& content, const QByteArray& bytes, const char* form)
{
    QString reason;
    const auto again = ParseBackup(bytes, reason);
    check(again.has_value(), form, reason + QStringLiteral(" in ") + QString::fromUtf8(bytes));
    for (const Table& t : tables())
        check(sameRows(content.*(t.rows), (*again).*(t.rows)), form,
              QString::fromLatin1(t.name) + QStringLiteral(" differs in ") +
                  QString::fromUtf8(bytes));
    check(sameRows({content.userConfiguration}, {again->userConfiguration}), form,
          QStringLiteral("configuration differs in ") + QString::fromUtf8(bytes));
}

// A backup written from rows that hold the input as text (a subject's description, a
// search mark's text, a number) reads back those rows.
void checkTextReadsBack(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    BackupContent content;
    content.subjects.push_back({QVariant(qint64(bytes.size())), QVariant(text)});
    content.favorites.push_back({QVariant(qint64(bytes.size() % 100000))});
    // A mark's search text is upper case and has no control characters.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
    if (plain)
        content.marks.push_back({QVariant(qint64(7)), QVariant(text.toUpper()), QVariant("P")});
    content.favoriteLinks.push_back(
        {QVariant(qint64(bytes.size() % 100000)), QVariant(qint64(bytes.size()))});
    for (qsizetype i = 0; i < RestoredConfColumns().size(); ++i)
        content.userConfiguration.push_back(QVariant());
    // The file is text: a NUL or another control byte, apart from tab and line ends, cannot
    // be in it.
    if (std::any_of(bytes.begin(), bytes.end(),
                    [](char c) { return uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n'; }))
        return;
    checkReadsTheSame(content, writtenAgain(content), "a written text reads back otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkTextReadsBack(bytes);
    QString reason;
    const auto content = ParseBackup(bytes, reason);
    if (!content) {
        check(!reason.isEmpty(), "refused without a reason");
        return 0;
    }
    for (const Table& t : tables())
        for (const QVariantList& row : (*content).*(t.rows))
            checkRow(row, t.columns, t.name);
    const QStringList& columns = RestoredConfColumns();
    check(content->userConfiguration.size() == columns.size(), "configuration column count");
    for (qsizetype i = 0; i < columns.size(); ++i)
        check(hasKind(content->userConfiguration.at(i), confKind(columns.at(i))),
              "configuration value of another kind", columns.at(i));

    const QByteArray again = writtenAgain(*content);
    checkReadsTheSame(*content, again, "written again, the backup reads otherwise");
    checkReadsTheSame(*content, "\xEF\xBB\xBF" + again,
                      "written again with a byte-order mark, the backup reads otherwise");
    checkReadsTheSame(*content, again.chopped(2) + '\n',
                      "written again ending in \\n, the backup reads otherwise");
    return 0;
}
