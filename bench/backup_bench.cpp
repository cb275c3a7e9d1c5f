// The backup and its restore on a copy of the full demo book holding a large personal data
// set: 10,000 favorites, 10,000 marked readings, 500 subjects, and 20,000 subject links (one
// per favorite and one per mark). Prints the median of each figure; targets: the backup
// 300 ms, the restore 1 s.
//
// backup_bench [RUNS]   (default 7 runs per figure)

#include "bench_book.h"
#include "core/backup.h"
#include "core/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace fidario;

namespace
{

// The check after the restore compares the table counts with these constants exactly, so the
// copied book has to hold no favorites, marks or subjects of its own before storeUserData runs.
constexpr int kFavorites = 10000;
constexpr int kMarks = 10000;
constexpr int kSubjects = 500;

// Fills the five user tables through a connection of its own, closed again before main makes the
// Connections that the measured calls use. A std::exception on the way is printed and turned into
// false, which makes main return 1.
bool storeUserData(const QString& path)
{
    try {
        Database db;
        db.SetPath(path);
        db.Open();
        // The query shares this connection, so its 500 inserts and the four bulk inserts below
        // form one transaction, committed once instead of row by row.
        db.Exec(QStringLiteral("BEGIN"));
        Query q(db);
        for (int i = 1; i <= kSubjects; ++i) {
            q.SetSql(QStringLiteral("INSERT INTO QLX_TB_ASSUNTO (ASS_CODIGO, ASS_DESCRICAO) "
                                    "VALUES (?, ?)"));
            q.Bind(1, i);
            // The text is bound, not pasted into the SQL, so its apostrophe needs no doubling.
            q.Bind(2, QStringLiteral("Oração d'alma e acção nº %1").arg(i));
            q.ExecSql();
        }
        // Favorites and marks on numbers past the book's last paragraph too: the user tables
        // do not refer to the book.
        const QString sql = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        // The recursive part yields 1, 2, and so on, and stops once i < 10000 fails, giving 10,000
        // rows without a loop in C++.
        db.Exec(sql.arg(kFavorites) +
                QStringLiteral("INSERT INTO QLX_TB_FAVORITOS SELECT i FROM n"));
        // The second arg() fills only its own literal, before the two strings are joined. The
        // remainder keeps the subject within 1 to 500: favorite 499 goes to subject 500, favorite
        // 500 to subject 1.
        db.Exec(sql.arg(kFavorites) +
                QStringLiteral("INSERT INTO QLX_TB_FAV_ASSUNTO SELECT i, 1 + i % %1 FROM n")
                    .arg(kSubjects));
        db.Exec(sql.arg(kMarks) +
                QStringLiteral("INSERT INTO QLX_TB_MARCADOR_TEXTO SELECT i, "
                               "'00001000020000300000' || LPAD(i, 5, 0), 'g' FROM n"));
        // Number, address and kind are built by the same expressions as in the marks above, so
        // link i names exactly mark i. Change both statements together.
        db.Exec(sql.arg(kMarks) +
                QStringLiteral("INSERT INTO QLX_TB_MARCADOR_ASSUNTO SELECT i, 1 + i % %1, "
                               "'00001000020000300000' || LPAD(i, 5, 0), 'g' FROM n")
                    .arg(kSubjects));
        db.Exec(QStringLiteral("COMMIT"));
        q.Close();
        db.Close();
        return true;
    } catch (const std::exception& e) {
        std::printf("storing the data failed: %s\n", e.what());
        return false;
    }
}

qint64 count(const QString& path, const char* table)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Query q(db);
    q.SetSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1String(table));
    q.Open();
    const qint64 n = q.FieldAsInteger(QStringLiteral("N"));
    q.Close();
    db.Close();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    const QString full = bench::FullBookWorkDir();
    QTemporaryDir work;
    if (full.isEmpty() || !work.isValid() || !QDir(work.path()).mkpath(QStringLiteral("db"))) {
        std::printf("no demo book\n");
        return 1;
    }
    SharedState state;
    state.v_caminho_db = work.path() + QStringLiteral("/db");
    state.v_const_bd = state.v_caminho_db + QStringLiteral("/qlx_2000.db");
    if (!QFile::copy(full + QStringLiteral("/db/qlx_2000.db"), state.v_const_bd) ||
        !storeUserData(state.v_const_bd))
        return 1;
    bench::CountingNotices notices;
    SystemClock clock;
    Connections cnx(state, notices, clock);

    QString outcome;
    // MedianMs makes one untimed call first, so 7 runs mean 8 backups; outcome keeps the text of
    // the last one only.
    const double backupMs = bench::MedianMs(runs, [&] { outcome = Backup(cnx, state); });
    if (!outcome.startsWith(QStringLiteral("Backup criado em: "))) {
        std::printf("backup FAILED: %s\n", outcome.toUtf8().constData());
        return 1;
    }
    // This is the file left by the last backup. If it cannot be opened, bytes stays empty and the
    // file size is printed as 0 should the run get that far.
    QFile file(state.v_caminho_db + QStringLiteral("/") + QLatin1String(kBackupFileName));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();

    QString reason;
    std::optional<BackupContent> content;
    // Timed in a loop of its own, not inside RestoreBackup, so the "of which" figure printed below
    // is a separate median and not a part cut out of the restore's time.
    const double parseMs = bench::MedianMs(runs, [&] { content = ParseBackup(bytes, reason); });
    if (!content) {
        std::printf("reading the file FAILED: %s\n", reason.toUtf8().constData());
        return 1;
    }

    RestoreOutcome restored;
    // Each restore runs over the rows left by the one before. The exact counts below therefore
    // also show that repeating it neither doubles nor loses rows.
    const double restoreMs = bench::MedianMs(runs, [&] { restored = RestoreBackup(cnx, state); });
    const qint64 links = count(state.v_const_bd, "QLX_TB_FAV_ASSUNTO") +
                         count(state.v_const_bd, "QLX_TB_MARCADOR_ASSUNTO");
    // notices.count has been adding up since the connections were made, so a notice raised during
    // the backups fails the run here too.
    if (!restored.ok || notices.count ||
        count(state.v_const_bd, "QLX_TB_FAVORITOS") != kFavorites ||
        count(state.v_const_bd, "QLX_TB_MARCADOR_TEXTO") != kMarks ||
        count(state.v_const_bd, "QLX_TB_ASSUNTO") != kSubjects || links != kFavorites + kMarks) {
        std::printf("restore FAILED: %s\n", restored.message.toUtf8().constData());
        return 1;
    }

    std::printf("backup and restore of %d favorites, %d marks, %d subjects, %lld subject links; "
                "median of %d runs:\n",
                kFavorites, kMarks, kSubjects, static_cast<long long>(links), runs);
    std::printf("  Backup (read, script, file)   %8.1f ms   (target 300 ms; file %.2f MB)\n",
                backupMs, static_cast<double>(bytes.size()) / 1e6);
    std::printf("  RestoreBackup (whole)         %8.1f ms   (target 1000 ms)\n", restoreMs);
    std::printf("    of which reading the file   %8.1f ms\n", parseMs);
    return 0;
}
