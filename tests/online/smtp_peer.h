#pragma once

// The local mail server of the mail tests (smtp_peer.py next to this file) and its certificate.

#include "support/python_peer.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fidario::test
{

inline const QString kUser = QStringLiteral("suporte@editora.test");
inline const QString kPassword = QStringLiteral("s3nha-Ç");

// Writes a self-signed cert.pem and key.pem for localhost into `dir`; returns openssl's exit
// code.
inline int MakeCertificate(const QString& dir)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   dir + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                   dir + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    openssl.waitForFinished(30000);
    return openssl.exitStatus() == QProcess::NormalExit ? openssl.exitCode() : -1;
}

// One running peer; it goes when the object goes.
class SmtpPeer
{
public:
    SmtpPeer(const QString& dir, const QStringList& extra = {})
        : m_record(dir + QStringLiteral("/received-") + QString::number(++s_count) +
                   QStringLiteral(".jsonl")),
          m_peer(QStringLiteral("tests/online/smtp_peer.py"),
                 QStringList{m_record, dir + QStringLiteral("/cert.pem"),
                             dir + QStringLiteral("/key.pem"), kUser, kPassword} +
                     extra)
    {
        port = m_peer.port;
    }

    // The messages the peer accepted, in order.
    QList<QJsonObject> Received() const
    {
        QList<QJsonObject> out;
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }

    // How many clients have connected to a silent peer.
    int Connections()
    {
        m_out += m_peer.ReadOutput();
        return static_cast<int>(m_out.count("connected"));
    }

    int port = 0;

private:
    QByteArray m_out;
    static inline int s_count = 0;
    QString m_record;
    PythonPeer m_peer;
};

} // namespace fidario::test
