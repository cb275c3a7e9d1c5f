#include "core/preferences.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace fidario
{

namespace
{

// The keys of the file.
const QString kTextSize = QStringLiteral("text/size_steps");
const QString kHighlight = QStringLiteral("search/highlight");
const QString kContextual = QStringLiteral("search/contextual");
const QString kNight = QStringLiteral("look/night");
const QString kX = QStringLiteral("window/x");
const QString kY = QStringLiteral("window/y");
const QString kWidth = QStringLiteral("window/width");
const QString kHeight = QStringLiteral("window/height");
const QString kMaximized = QStringLiteral("window/maximized");
const QString kIndex = QStringLiteral("index/kind");
const QString kLetter = QStringLiteral("index/analytic_letter");
const QString kYear = QStringLiteral("index/liturgical_year");

// Coordinates beyond this are no desktop's.
constexpr int kMaxCoordinate = 100000;

// The liturgical years as the file writes them.
const QStringList kYearNames{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// Reads the values of one file, noting the keys whose value is unusable.
class Reader
{
public:
    Reader(QSettings& file, QStringList& bad) : m_file(file), m_bad(bad) {}

    // The key's text, when it has one. The file holds text only: anything else (a list, a
    // "@Variant" or "@Rect" value) is of the wrong type.
    std::optional<QString> Text(const QString& key)
    {
        if (!m_file.contains(key))
            return std::nullopt;
        const QVariant v = m_file.value(key);
        if (v.metaType().id() != QMetaType::QString) {
            m_bad << key;
            return std::nullopt;
        }
        return v.toString().trimmed();
    }

    std::optional<int> Int(const QString& key, int min, int max)
    {
        const std::optional<QString> t = Text(key);
        if (!t)
            return std::nullopt;
        bool ok = false;
        const int v = t->toInt(&ok, 10);
        if (!ok || v < min || v > max) {
            m_bad << key;
            return std::nullopt;
        }
        return v;
    }

    std::optional<bool> Bool(const QString& key)
    {
        const std::optional<QString> t = Text(key);
        if (!t)
            return std::nullopt;
        if (t->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        m_bad << key;
        return std::nullopt;
    }

    // One of `allowed`, compared exactly.
    std::optional<QString> OneOf(const QString& key, const QStringList& allowed)
    {
        const std::optional<QString> t = Text(key);
        if (!t)
            return std::nullopt;
        if (!allowed.contains(*t)) {
            m_bad << key;
            return std::nullopt;
        }
        return t;
    }

private:
    QSettings& m_file;
    QStringList& m_bad;
};

QStringList Letters()
{
    QStringList out;
    for (char c = 'A'; c <= 'Z'; ++c)
        out << QString(QLatin1Char(c));
    return out;
}

} // namespace

Preferences ReadPreferences(QSettings& file, QString* warning)
{
    Preferences p;
    if (warning)
        warning->clear();
    // One line of printable text, whatever the file's name and keys hold.
    const auto warn = [&](const QString& what) {
        if (!warning)
            return;
        QString line = QStringLiteral("fidario: ") + file.fileName() + QStringLiteral(": ") + what;
        for (QChar& c : line)
            if (!c.isPrint())
                c = QLatin1Char('?');
        *warning = line;
    };
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return p;
    if (info.size() > kMaxPreferencesFileBytes) {
        warn(QStringLiteral("too large to be a preferences file; the defaults are used"));
        return p;
    }
    if (file.status() != QSettings::NoError) {
        warn(QStringLiteral("cannot be read; the defaults are used"));
        return p;
    }
    const QStringList keys = file.allKeys();
    if (keys.isEmpty() && info.size() > 0) {
        warn(QStringLiteral("holds no preferences that can be read; the defaults are used"));
        return p;
    }

    QStringList bad;
    Reader r(file, bad);
    p.textSizeSteps =
        r.Int(kTextSize, Preferences::kMinTextSizeSteps, Preferences::kMaxTextSizeSteps)
            .value_or(p.textSizeSteps);
    p.highlight = r.Bool(kHighlight).value_or(p.highlight);
    p.contextual = r.Bool(kContextual).value_or(p.contextual);
    p.nightReading = r.Bool(kNight);

    // The geometry is taken whole or not at all.
    const std::optional<int> x = r.Int(kX, -kMaxCoordinate, kMaxCoordinate);
    const std::optional<int> y = r.Int(kY, -kMaxCoordinate, kMaxCoordinate);
    const std::optional<int> width = r.Int(kWidth, 1, kMaxCoordinate);
    const std::optional<int> height = r.Int(kHeight, 1, kMaxCoordinate);
    const std::optional<bool> maximized = r.Bool(kMaximized);
    if (x && y && width && height) {
        p.windowGeometry = QRect(*x, *y, *width, *height);
        p.maximized = maximized.value_or(false);
    } else {
        // Part of a geometry is as bad as a bad value.
        for (const QString& key : {kX, kY, kWidth, kHeight})
            if (file.contains(key) && !bad.contains(key))
                bad << key;
    }

    p.indexKind = r.OneOf(kIndex, {QStringLiteral("I"), QStringLiteral("G"), QStringLiteral("A"),
                                   QStringLiteral("L")})
                      .value_or(p.indexKind);
    p.analyticLetter = r.OneOf(kLetter, Letters()).value_or(p.analyticLetter);
    if (const std::optional<QString> year = r.OneOf(kYear, kYearNames))
        p.liturgicalYear = QString::number(kYearNames.indexOf(*year) + 1);

    static const QStringList known{kTextSize, kHighlight, kContextual, kNight, kX,      kY,
                                   kWidth,    kHeight,    kMaximized,  kIndex, kLetter, kYear};
    QStringList unknown;
    for (const QString& key : keys)
        if (!known.contains(key))
            unknown << key;

    QStringList parts;
    if (!bad.isEmpty())
        parts << QStringLiteral("unusable values of ") + bad.join(QStringLiteral(", ")) +
                     QStringLiteral(" (their defaults are used)");
    if (!unknown.isEmpty()) {
        // A few names are enough to recognise what the file is; they are not echoed whole.
        QStringList shown = unknown.mid(0, 3);
        for (QString& k : shown)
            if (k.size() > 40)
                k = k.left(40) + QStringLiteral("…");
        parts << QStringLiteral("%1 unknown entries ignored (%2%3)")
                     .arg(unknown.size())
                     .arg(shown.join(QStringLiteral(", ")),
                          unknown.size() > shown.size() ? QStringLiteral(", …") : QString());
    }
    if (!parts.isEmpty())
        warn(parts.join(QStringLiteral("; ")));
    return p;
}

bool WritePreferences(QSettings& file, const Preferences& prefs)
{
    // Every value as text: what is read back, from the file or from QSettings' cache of it in
    // this process, is then text as well.
    const auto number = [](int v) { return QString::number(v); };
    const auto flag = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    file.clear();
    file.setValue(kTextSize, number(prefs.textSizeSteps));
    file.setValue(kHighlight, flag(prefs.highlight));
    file.setValue(kContextual, flag(prefs.contextual));
    if (prefs.nightReading)
        file.setValue(kNight, flag(*prefs.nightReading));
    if (prefs.windowGeometry) {
        file.setValue(kX, number(prefs.windowGeometry->x()));
        file.setValue(kY, number(prefs.windowGeometry->y()));
        file.setValue(kWidth, number(prefs.windowGeometry->width()));
        file.setValue(kHeight, number(prefs.windowGeometry->height()));
        file.setValue(kMaximized, flag(prefs.maximized));
    }
    file.setValue(kIndex, prefs.indexKind);
    if (!prefs.analyticLetter.isEmpty())
        file.setValue(kLetter, prefs.analyticLetter);
    const int year = prefs.liturgicalYear.toInt();
    if (year >= 1 && year <= kYearNames.size())
        file.setValue(kYear, kYearNames.at(year - 1));
    file.sync();
    // A damaged file read again while writing reports a format error; only access counts.
    return file.status() != QSettings::AccessError;
}

std::unique_ptr<QSettings> UserPreferencesFile()
{
    // Not fidario.ini: that name is the publisher's settings, which may sit in the same folder.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("fidario"), QStringLiteral("preferencias"));
}

QRect PlaceWindow(const QRect& saved, const QList<QRect>& screens, const QRect& primary,
                  const QSize& minimum)
{
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    QRect target;
    qint64 best = 0;
    for (const QRect& s : screens) {
        const qint64 overlap = area(saved.intersected(s));
        if (overlap > best) {
            best = overlap;
            target = s;
        }
    }
    const bool centre = target.isNull();
    if (centre)
        target = primary;
    if (target.isEmpty())
        return saved;
    const QSize size = saved.size().expandedTo(minimum).boundedTo(target.size());
    QRect placed(saved.topLeft(), size);
    if (centre) {
        placed.moveCenter(target.center());
    } else {
        // Moved back inside the screen: the far edges first, so the near ones win.
        if (placed.right() > target.right())
            placed.moveRight(target.right());
        if (placed.bottom() > target.bottom())
            placed.moveBottom(target.bottom());
        if (placed.left() < target.left())
            placed.moveLeft(target.left());
        if (placed.top() < target.top())
            placed.moveTop(target.top());
    }
    return placed;
}

} // namespace fidario
