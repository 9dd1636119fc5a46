#pragma once
// Reaching the reference site from a test: the shared one the Site fixture started, or a private
// one started here with its own content folder and options.

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// "http://127.0.0.1:PORT/" of the shared site; "" when the fixture did not run.
inline QString FixtureSiteAddress()
{
    QFile file(qEnvironmentVariable("LUMIO_SITE_ADDRESS_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

// The content folder of the shared site.
inline QString FixtureSiteContent()
{
    return qEnvironmentVariable("LUMIO_SITE_CONTENT");
}

// A client for an address "http://host:port/".
inline httplib::Client ClientFor(const QString& address)
{
    QString base = address;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    httplib::Client client(base.toStdString());
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    return client;
}

// The site's body for a GET, or "<status N>" when it answered otherwise.
inline std::string Fetch(httplib::Client& client, const std::string& path)
{
    const auto result = client.Get(path.c_str());
    if (!result)
        return "<no answer>";
    if (result->status != 200)
        return "<status " + std::to_string(result->status) + ">";
    return result->body;
}

// Writes a file of a site's content folder (or any file), making its folder.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PrivateSite {
public:
    ~PrivateSite()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    // Starts the site on a free port; false when it printed no address within a few seconds.
    bool start(const QString& content, const QStringList& options = {})
    {
        m_process.setProgram(qEnvironmentVariable("LUMIO_SITE_BINARY"));
        m_process.setArguments(QStringList{"--port", "0", "--quiet", "--exit-after", "600", "--content", content}
                               + options);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
        return m_address.startsWith(QLatin1String("http://127.0.0.1:"));
    }

    QString address() const { return m_address; }
    httplib::Client client() const { return ClientFor(m_address); }

private:
    QProcess m_process;
    QString m_address;
};
