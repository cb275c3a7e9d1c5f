// The publisher's fidario.ini, whatever it holds: the settings the program asks for read as
// text or as empty, the same each time, a key the file does not name reads as empty, and a
// section added after whatever the file holds is read.

#include "core/settings.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>

using namespace fidario;
using fidario::fuzz::check;
using fidario::fuzz::checkEqual;

namespace
{

const std::array<const char*, 13> kKeys{"partner_site_1_name",
                                        "partner_site_2_name",
                                        "partner_site_1_address",
                                        "partner_site_2_address",
                                        "web_service_address",
                                        "website_address",
                                        "store_page_address",
                                        "mail_host",
                                        "mail_user",
                                        "mail_sender",
                                        "mail_recipient",
                                        "General/mail_host",
                                        "fuzz_probe/value"};

struct Folder {
    Folder()
    {
        // The environment overrides the file: none of it here.
        for (const char* key : kKeys) {
            QString env = QStringLiteral("FIDARIO_") + QString::fromLatin1(key).toUpper();
            env.replace(u'/', u'_');
            unsetenv(env.toLatin1().constData());
        }
        check(dir.isValid(), "no temporary folder");
    }
    QTemporaryDir dir;
    unsigned count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folder folder;
    // A folder of its own for each input: the settings layer caches a file it has read by its
    // path, size and time.
    const QString path = folder.dir.filePath(QString::number(++folder.count));
    check(QDir().mkpath(path), "cannot make the input's folder");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile ini(path + QStringLiteral("/fidario.ini"));
        check(ini.open(QIODevice::WriteOnly) && ini.write(bytes) == bytes.size(),
              "cannot write the ini file");
    }

    const Settings settings(path);
    for (const char* key : kKeys) {
        const QString name = QString::fromLatin1(key);
        const QString value = settings.Value(name);
        checkEqual(Settings(path).Value(name), value, "a setting read twice", name);
        // A key the file does not spell out (and cannot spell through % escapes) is unset.
        const QString leaf = name.section(u'/', -1);
        if (!bytes.contains(leaf.toLatin1()) && !bytes.contains('%'))
            check(value.isEmpty(), "a setting the file does not name", name);
    }

    // The same file with a section of its own after it.
    {
        QFile ini(path + QStringLiteral("/fidario.ini"));
        check(ini.open(QIODevice::Append) && ini.write("\n\n[fuzz_probe]\nvalue=seen\n") > 0,
              "cannot append to the ini file");
    }
    if (!bytes.contains("fuzz_probe") && !bytes.contains('\\') && !bytes.contains('"'))
        checkEqual(Settings(path).Value(QStringLiteral("fuzz_probe/value")), QStringLiteral("seen"),
                   "a section after the file's text", QString::fromUtf8(bytes));

    QDir(path).removeRecursively();
    return 0;
}
