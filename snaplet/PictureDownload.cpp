/*
 * Downloads one file into a temporary folder made at construction and reports the outcome through
 * finished. start raises m_generation, aborts any running reply and removes the previous file. It
 * then checks the address and hands the transfer to net::downloadToFile. The callback calls
 * complete only while its captured generation is still current, so aborted or superseded transfers
 * are ignored. complete turns a failed result into a reason, or checks the file's bytes; fail
 * removes the file before reporting. discard also removes the folder.
 */
#include "snaplet/PictureDownload.h"

#include "common/log/Log.h"
#include "common/net/FileDownload.h"
#include "snaplet/CaptureRules.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace snaplet {

PictureDownload::PictureDownload(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_folder(QDir::tempPath() + QStringLiteral("/snaplet-XXXXXX"))
{
    if (!m_folder.isValid())
        qCWarning(lcNet) << "no temporary folder for downloads:" << m_folder.errorString();
}

PictureDownload::~PictureDownload()
{
    // Raised before the abort so a completion the abort reports finds a stale generation and does
    // not reach complete on an object being destroyed.
    ++m_generation;
    if (m_reply)
        m_reply->abort();
}

void PictureDownload::start(const QUrl& address, const QString& name)
{
    // The old transfer captured a smaller number, so its completion, even one caused by the abort
    // below, is dropped.
    const int generation = ++m_generation;
    if (m_reply)
        m_reply->abort();
    removeFile();
    m_name = name;
    if (const QString refusal = addressRefusal(address); !refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    if (!m_folder.isValid()) {
        fail(downloadFailedText(QStringLiteral("无法建立临时文件夹")));
        return;
    }
    // The file goes inside the private folder; redirects are judged by redirectRefusal.
    m_reply = net::downloadToFile(*m_network, address, m_folder.filePath(name), net::Expect::AnyBody,
                                  [this, generation](const net::DownloadResult& result) {
                                      if (generation == m_generation)
                                          complete(result);
                                  },
                                  redirectRefusal);
}

void PictureDownload::complete(const net::DownloadResult& result)
{
    // Cleared first so running() is already false when finished is emitted.
    m_reply = nullptr;
    if (!result.ok) {
        // A partial body never reaches the file: the transfer writes it whole or not at all.
        if (result.redirectRefused)
            fail(downloadFailedText(result.error));
        else if (result.tooLarge)
            fail(tooLargeText());
        else if (result.httpStatus != 0 && result.httpStatus != 200)
            fail(httpStatusText(result.httpStatus));
        else
            fail(downloadFailedText(result.error));
        return;
    }
    // Set before the check so that fail's removeFile deletes a refused file.
    m_file = result.targetPath;
    // Judged by the bytes, whatever the address or the site says the type is.
    if (const intake::PictureCheck check = intake::checkPicture(m_file); check.refusal != intake::Refusal::None) {
        fail(refusedPictureText(check.refusal));
        return;
    }
    emit finished(true, QString());
}

void PictureDownload::fail(const QString& reason)
{
    removeFile();
    emit finished(false, reason);
}

void PictureDownload::discard()
{
    ++m_generation;
    if (m_reply)
        m_reply->abort();
    // The pointer is cleared even when there was no reply, so running() is false afterwards.
    m_reply = nullptr;
    removeFile();
    if (m_folder.isValid() && !m_folder.remove())
        qCWarning(lcNet) << "temporary download folder cannot be removed:" << m_folder.path();
}

void PictureDownload::removeFile()
{
    if (m_file.isEmpty())
        return;
    // A file already gone is not logged; only one that still exists after a failed remove is.
    if (!QFile::remove(m_file) && QFile::exists(m_file))
        qCWarning(lcNet) << "downloaded picture cannot be removed:" << m_file;
    // Cleared either way, so a second call returns at once.
    m_file.clear();
}

} // namespace snaplet
