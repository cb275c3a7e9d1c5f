#include "pages/reader_look.h"

#include <gtest/gtest.h>

using namespace fidario;

// The look goes on the page's own <html> tag and first into its head, whatever the page's
// case; a page without those tags gets them, so the look is never lost.
TEST(ReaderLook, GoesOnThePagesOwnTagsOrBringsThem)
{
    const QString style = ReaderLookStyle();
    struct Case {
        const char* name;
        QString page;
        bool night;
        QString expected;
    };
    const Case cases[] = {
        {"a page by day", "<html><head><title>t</title></head><body>x</body></html>", false,
         "<html lang=\"pt\"><head>" + style + "<title>t</title></head><body>x</body></html>"},
        {"a page at night", "<html><head></head><body>x</body></html>", true,
         "<html lang=\"pt\" class=\"noturno\"><head>" + style + "</head><body>x</body></html>"},
        {"capitals after a doctype", "<!DOCTYPE html><HTML><HEAD></HEAD><BODY>x</BODY></HTML>",
         true,
         "<!DOCTYPE html><HTML lang=\"pt\" class=\"noturno\"><HEAD>" + style +
             "</HEAD><BODY>x</BODY></HTML>"},
        {"no head", "<html><body>x</body></html>", false,
         "<html lang=\"pt\">" + style + "<body>x</body></html>"},
        {"no tags at all", "<p>x</p>", false, "<html lang=\"pt\">" + style + "<p>x</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithReaderLook(c.page, c.night), c.expected) << c.name;
}
