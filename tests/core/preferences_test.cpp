/*
 * Checks that preferences survive a write and a read, that damaged files fall back to defaults
 * with a warning, and that a saved window lands on a screen. The fixture holds a temporary
 * directory and a counter that names the current file: writeFile moves on to a new file and read
 * opens the current one, so writing comes first. Both the round trips and the damage tests compare
 * whole Preferences values, so a disturbed neighbour shows too.
 */
#include "core/preferences.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace fidario;

namespace
{

class PreferencesTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("fidario-%1.ini").arg(files)); }
    // QSettings keeps what it read of a file for the whole process, reading it again only when
    // its size or time changed: every file written here is a new one.
    void writeFile(const QByteArray& bytes)
    {
        // Counted up before path() is used, so the first call writes fidario-1.ini. The name with
        // 0 is never written here and can stand for the missing file.
        ++files;
        QFile f(path());
        // A failed ASSERT leaves this helper only: the failure is recorded, but the calling test
        // runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Preferences read(QString* warning) const
    {
        QSettings file(path(), QSettings::IniFormat);
        return ReadPreferences(file, warning);
    }

    QTemporaryDir dir;
    int files = 0;
};

// Every value away from its default.
Preferences Everything()
{
    Preferences p;
    // The lowest step accepted: -6 is among the bad values further down.
    p.textSizeSteps = -5;
    p.highlight = false;
    p.contextual = false;
    p.nightReading = false; // chosen, and off: not the same as never chosen
    p.windowGeometry = QRect(-1200, 35, 640, 700);
    p.maximized = true;
    p.indexKind = QStringLiteral("L");
    p.analyticLetter = QStringLiteral("Z");
    // A digit here but not in the file, where liturgical_year=2 is refused: the round trip covers
    // the conversion both ways.
    p.liturgicalYear = QStringLiteral("2");
    return p;
}

TEST_F(PreferencesTest, WhatIsWrittenReadsBackAndReplacesTheFile)
{
    // Holds text at the start so that the first read has to clear it; a reader that touched it
    // only on trouble would fail.
    QString warning = QStringLiteral("not cleared");
    EXPECT_EQ(read(&warning), Preferences()) << "no file: the defaults";
    EXPECT_TRUE(warning.isEmpty());

    // Written over a damaged file, with an entry of another kind in it: both go.
    writeFile("\x01\xff[[ not ini\n[window]\ncolour=blue\n");
    Preferences nightOn;
    // Night reading has three states: Everything() has it off, Preferences() never chosen, and
    // this one on.
    nightOn.nightReading = true;
    // The order counts: the defaults go last, over a file that has night reading on, and the
    // checks after the loop look at what that last write left.
    for (const Preferences& p : {Everything(), nightOn, Preferences()}) {
        {
            // In its own block, so that the destructor has written out pending changes before
            // read() opens the same path.
            QSettings file(path(), QSettings::IniFormat);
            ASSERT_TRUE(WritePreferences(file, p));
        }
        EXPECT_EQ(read(&warning), p);
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("colour"));
    EXPECT_TRUE(text.contains("size_steps=0"));
    // Night reading never chosen is written as no choice, so the desktop's scheme still decides.
    EXPECT_FALSE(text.contains("night")) << text.toStdString();
}

TEST_F(PreferencesTest, ABadValueGetsItsDefaultAndIsTold)
{
    // Each file holds good values beside the bad ones: only the bad ones fall back.
    const QByteArray good = "[search]\nhighlight=false\n[index]\nkind=G\n";
    struct Case {
        const char* name;
        QByteArray body;
        QString told; // a key the warning names
        // Applied to a default Preferences, so a case states only what differs from the defaults.
        std::function<void(Preferences&)> expected;
    };
    const auto keep = [](Preferences& p) {
        p.highlight = false;
        p.indexKind = QStringLiteral("G");
    };
    // 2147483648 is one more than a 32-bit int holds, and 1.5 must not be cut to 1. QSettings
    // turns an unquoted comma into a list, hence the list cases. The window's four numbers stand
    // or fall together: without a height, the good x, y and width are dropped as well. A bad
    // maximized flag leaves the rectangle alone. kind=Z replaces the good kind=G, so that case
    // cannot use keep: only highlight remains.
    const Case cases[] = {
        {"not a number", "[text]\nsize_steps=three\n", QStringLiteral("text/size_steps"), keep},
        {"a fraction", "[text]\nsize_steps=1.5\n", QStringLiteral("text/size_steps"), keep},
        {"below A- bound", "[text]\nsize_steps=-6\n", QStringLiteral("text/size_steps"), keep},
        {"beyond any size", "[text]\nsize_steps=2147483648\n", QStringLiteral("text/size_steps"),
         keep},
        {"a list", "[search]\ncontextual=true, false\n", QStringLiteral("search/contextual"), keep},
        {"a variant", "[search]\ncontextual=@Variant(\\0\\0\\0\\x1\\x1)\n",
         QStringLiteral("search/contextual"), keep},
        {"yes for true", "[search]\ncontextual=yes\n", QStringLiteral("search/contextual"), keep},
        {"night as a number", "[look]\nnight=1\n", QStringLiteral("look/night"), keep},
        {"night as a list", "[look]\nnight=true, true\n", QStringLiteral("look/night"), keep},
        {"a rectangle for a width", "[window]\nx=10\ny=10\nwidth=@Rect(0 0 500 500)\nheight=500\n",
         QStringLiteral("window/width"), keep},
        {"no height", "[window]\nx=10\ny=10\nwidth=500\n", QStringLiteral("window/x"), keep},
        {"zero width", "[window]\nx=10\ny=10\nwidth=0\nheight=500\n",
         QStringLiteral("window/width"), keep},
        {"far off", "[window]\nx=100001\ny=10\nwidth=500\nheight=500\n", QStringLiteral("window/x"),
         keep},
        {"maximised as a number", "[window]\nx=10\ny=20\nwidth=500\nheight=600\nmaximized=2\n",
         QStringLiteral("window/maximized"),
         [&](Preferences& p) {
             keep(p);
             p.windowGeometry = QRect(10, 20, 500, 600);
             p.maximized = false;
         }},
        {"an unknown index", "[index]\nkind=Z\n", QStringLiteral("index/kind"),
         [](Preferences& p) { p.highlight = false; }},
        {"two letters", "[index]\nanalytic_letter=AB\n", QStringLiteral("index/analytic_letter"),
         keep},
        {"a lower-case letter", "[index]\nanalytic_letter=b\n",
         QStringLiteral("index/analytic_letter"), keep},
        {"a year by number", "[index]\nliturgical_year=2\n",
         QStringLiteral("index/liturgical_year"), keep},
        {"a year past C", "[index]\nliturgical_year=D\n", QStringLiteral("index/liturgical_year"),
         keep},
        {"an entry of no use", "[colour]\nback\x1b=red\n", QStringLiteral("colour/back"), keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad part last, so it overrides the good part where they share a key.
        writeFile(good + c.body);
        QString warning;
        Preferences expected;
        c.expected(expected);
        EXPECT_EQ(read(&warning), expected);
        EXPECT_TRUE(warning.startsWith(QStringLiteral("fidario: ") + path()))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains(c.told)) << warning.toStdString();
        EXPECT_FALSE(warning.contains(QLatin1Char('\n')));
        // The last case has an escape character in its key. The told text stops just before it, so
        // the key is still recognised while the character itself must not reach the message.
        EXPECT_FALSE(warning.contains(QChar(0x1b))) << "printable text only";
    }
}

TEST_F(PreferencesTest, AFileThatIsNoPreferencesFileGivesTheDefaults)
{
    // Whatever values they may seem to hold.
    const QByteArray values = "[index]\nkind=G\n[text]\nsize_steps=3\n";
    // The garbage starts with a NUL, so its length of 12 is given; taken as a C string it would be
    // empty. The large body begins with 35 bytes of valid entries and is over the limit by just
    // those: size alone rules it out.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"garbage", QByteArray("\x00\xff\xfe\x01garbage\x02", 12)},
        {"no key", "no equals sign\n=\n["},
        {"too large", values + QByteArray(kMaxPreferencesFileBytes, '#')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.body);
        QString warning;
        EXPECT_EQ(read(&warning), Preferences());
        EXPECT_TRUE(warning.startsWith(QStringLiteral("fidario: "))) << warning.toStdString();
    }
}

TEST(PlaceWindowTest, AWindowLiesWhollyOnAScreenOrCentredOnThePrimaryOne)
{
    const QRect left(0, 0, 1920, 1040);
    const QRect right(1920, 0, 1280, 1000);
    const QSize minimum(360, 480);
    // The two screens differ in height, so the result shows which one was used. At x 1800 a 500
    // wide window has 120 columns on the left screen and 380 on the right, so it moves to 1920. At
    // y 600 a height of 900 would end at 1500, so it moves up to 1040 - 900 = 140. With its screen
    // gone it is centred: (1920 - 500) / 2 = 710 and (1040 - 800) / 2 = 120.
    const struct {
        const char* name;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"fits", QRect(100, 50, 400, 900), {left, right}, QRect(100, 50, 400, 900)},
        {"on the second screen",
         QRect(2000, 100, 500, 800),
         {left, right},
         QRect(2000, 100, 500, 800)},
        {"mostly on the second",
         QRect(1800, 100, 500, 800),
         {left, right},
         QRect(1920, 100, 500, 800)},
        {"past the bottom", QRect(100, 600, 400, 900), {left, right}, QRect(100, 140, 400, 900)},
        {"above the top", QRect(100, -30, 400, 900), {left}, QRect(100, 0, 400, 900)},
        {"taller than the screen",
         QRect(2000, 50, 500, 1500),
         {left, right},
         QRect(2000, 0, 500, 1000)},
        {"below the minimum", QRect(100, 50, 100, 100), {left}, QRect(100, 50, 360, 480)},
        {"its screen gone", QRect(2000, 100, 500, 800), {left}, QRect(710, 120, 500, 800)},
        {"too large for the primary", QRect(5000, 0, 2500, 1200), {left}, QRect(0, 0, 1920, 1040)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceWindow(c.saved, c.screens, left, minimum), c.expected);
    }
}

} // namespace
