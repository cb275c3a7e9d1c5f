// The publisher's fidario.ini, whatever it holds: the settings the program asks for read as
// text or as empty, the same each time, a key the file does not name reads as empty, and a
// section added after whatever the file holds is read.

#include "core/settings.h"
#include "fuzz_support.h"

#include <QDateTime>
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
};

// Writes the ini file with a modification time of its own: the settings layer keeps a file it
// has read by path, size and time, and two inputs of one size can be written within the same
// millisecond.
void writeIni(const QString& path, const QByteArray& bytes)
{
    static QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'000'000'000, Qt::UTC);
    stamp = stamp.addSecs(1);
    QFile ini(path);
    check(ini.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              ini.write(bytes) == bytes.size() && ini.flush() &&
              ini.setFileTime(stamp, QFileDevice::FileModificationTime),
          "cannot write the ini file", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folder folder;
    const QString dir = folder.dir.path();
    const QString path = dir + QStringLiteral("/fidario.ini");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    writeIni(path, bytes);

    const Settings settings(dir);
    for (const char* key : kKeys) {
        const QString name = QString::fromLatin1(key);
        const QString value = settings.Value(name);
        checkEqual(Settings(dir).Value(name), value, "a setting read twice", name);
        // A key the file does not spell out (and cannot spell through % escapes) is unset.
        const QString leaf = name.section(u'/', -1);
        if (!bytes.contains(leaf.toLatin1()) && !bytes.contains('%'))
            check(value.isEmpty(), "a setting the file does not name", name);
    }

    // The same file with a section of its own after it.
    if (!bytes.contains("fuzz_probe") && !bytes.contains('\\') && !bytes.contains('"')) {
        writeIni(path, bytes + "\n\n[fuzz_probe]\nvalue=seen\n");
        checkEqual(Settings(dir).Value(QStringLiteral("fuzz_probe/value")), QStringLiteral("seen"),
                   "a section after the file's text", QString::fromUtf8(bytes));
    }
    return 0;
}
