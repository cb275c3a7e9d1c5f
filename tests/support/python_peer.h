#pragma once

// A peer of the network tests written in Python (tests/online/*_peer.py): started with
// Debian's own python3, it listens on a free port of 127.0.0.1 and prints that port on its
// first line. It is killed when this object goes (and ends by itself when its test does).

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fidario::test
{

class PythonPeer
{
public:
    // `script` is the peer's path under the source tree ("tests/online/http_peer.py").
    PythonPeer(const QString& script, const QStringList& args)
    {
        // A proxy from the environment must not stand between the program and the peer.
        qputenv("no_proxy", "127.0.0.1");
        qputenv("NO_PROXY", "127.0.0.1");
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral("-W"), QStringLiteral("ignore"),
                                 QStringLiteral(FIDARIO_SOURCE_DIR "/") + script} +
                         args);
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine() && t.elapsed() < 10000 &&
               m_proc.state() != QProcess::NotRunning)
            m_proc.waitForReadyRead(100);
        port = m_proc.readLine().trimmed().toInt();
    }
    ~PythonPeer() { Stop(); }
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    void Stop()
    {
        m_proc.kill();
        m_proc.waitForFinished(2000);
    }
    // What the peer printed after its port.
    QByteArray ReadOutput() { return m_proc.readAll(); }

    int port = 0; // 0 when it did not start

private:
    QProcess m_proc;
};

} // namespace fidario::test
