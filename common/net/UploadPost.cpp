/*
 * Runs one upload as a small state machine. start loads the page through fetchText, post builds
 * the multipart body from the form found there and sends it, and every outcome (reply, error,
 * deadline or cancel) ends in finish. m_busy makes finished() fire once: handlers that arrive
 * after the upload is over see it cleared and return. m_reply tracks whichever request is running
 * so that finish can abort it, and the single-shot deadline bounds the page load and the post
 * together.
 */
#include "common/net/UploadPost.h"

#include "common/log/Log.h"
#include "common/net/TextFetch.h"
#include "common/net/UploadForm.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace net {

namespace {

// Reply pages are a few kilobytes.
constexpr qint64 MaxReplyBytes = 1024 * 1024;

// A name or file name inside a Content-Disposition header, as browsers escape it.
QByteArray dispositionText(const QString& text, const QByteArray& charset)
{
    QByteArray bytes = encodeFormValue(text, charset);
    // Escapes the quote, CR and LF after encoding, so a name cannot close the quoted parameter or
    // split the header line.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

// Browsers send every line break of a value as CR LF.
QString withBrowserLineBreaks(QString value)
{
    // Turns CR LF and lone CR into LF first, so "a\r\nb\rc" ends as "a\r\nb\r\nc" with no doubled
    // CR.
    value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QHttpPart valuePart(const QString& name, const QString& value, const QByteArray& charset)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionText(name, charset) + '"');
    part.setBody(encodeFormValue(withBrowserLineBreaks(value), charset));
    return part;
}

QHttpPart filePart(const QString& name, const QString& fileName, const QByteArray& bytes, const QByteArray& charset)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionText(name, charset)
                                                 + "\"; filename=\"" + dispositionText(fileName, charset) + '"');
    // The content type is sniffed from the bytes; an empty file field gets
    // application/octet-stream.
    const QByteArray type = bytes.isEmpty() ? QByteArray("application/octet-stream")
                                            : QMimeDatabase().mimeTypeForData(bytes).name().toLatin1();
    part.setRawHeader("Content-Type", type);
    part.setBody(bytes);
    return part;
}

} // namespace

UploadPost::UploadPost(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    // fail goes through finish, which stops the deadline and aborts whichever request is still
    // running.
    connect(m_deadline, &QTimer::timeout, this, [this] { fail(QStringLiteral("no answer within %1 ms").arg(m_timeoutMs)); });
}

UploadPost::~UploadPost()
{
    if (m_reply) {
        // Disconnecting first keeps the abort from running this object's handlers while it is
        // being destroyed.
        m_reply->disconnect();
        m_reply->abort();
    }
}

bool UploadPost::busy() const { return m_busy; }

void UploadPost::start(const QUrl& page, const QMap<QString, QString>& values, const QString& picturePath)
{
    // cancel emits finished() for the old upload before the new one begins.
    if (m_busy)
        cancel();
    m_busy = true;
    m_page = page;
    m_values = values;
    m_picturePath = picturePath;
    m_deadline->start(m_timeoutMs);
    QNetworkReply* reply = fetchText(*m_manager, page, m_timeoutMs, [this](const TextReply& answer) {
        m_reply = nullptr;
        // This callback can still run after a cancel or timeout; a cleared m_busy means the upload
        // is already reported.
        if (!m_busy)
            return; // given up already
        if (!answer.ok)
            return fail(QStringLiteral("the upload page did not load: %1").arg(answer.error));
        const std::optional<UploadForm> form = readUploadForm(answer.body, m_page);
        if (!form)
            return fail(QStringLiteral("the upload page holds no form that sends a picture"));
        post(*form);
    });
    m_reply = reply;
}

void UploadPost::post(const UploadForm& form)
{
    QFile file(m_picturePath);
    // The size is checked before opening, so an oversized file is never read into memory.
    if (QFileInfo(m_picturePath).size() > MaxPictureBytes || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the picture %1 cannot be read").arg(m_picturePath));
    const QByteArray picture = file.readAll();

    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    bool pictureGiven = false;
    for (const FormControl& control : form.controls) {
        switch (control.kind) {
        case FormControl::Kind::Value:
        case FormControl::Kind::Submitter:
            // The caller's values replace what the page put in, matched by control name; this
            // applies to submitters too.
            multipart->append(valuePart(control.name, m_values.value(control.name, control.value), form.charset));
            break;
        case FormControl::Kind::File:
            // The picture goes into the first file field; any other is sent as a field left empty.
            if (!pictureGiven)
                multipart->append(filePart(control.name, QFileInfo(m_picturePath).fileName(), picture, form.charset));
            else
                multipart->append(filePart(control.name, QString(), QByteArray(), form.charset));
            pictureGiven = true;
            break;
        }
    }

    QNetworkRequest request(form.action);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Sends the upload page as Referer, as a browser submitting the form would.
    request.setRawHeader("Referer", m_page.toEncoded());
    QNetworkReply* reply = m_manager->post(request, multipart);
    // The multipart body must outlive the post, so the reply takes ownership of it.
    multipart->setParent(reply);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxReplyBytes)
            reply->abort();
    });
    // Connected with this as context, so the handler is dropped if the UploadPost is destroyed
    // first.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_reply = nullptr;
        if (!m_busy)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError)
            return fail(QStringLiteral("the upload was not sent: %1").arg(reply->errorString()));
        // Any 2xx status counts here, whereas the page load needs exactly 200.
        if (status < 200 || status > 299)
            return fail(QStringLiteral("the site answered the upload with HTTP status %1").arg(status));
        UploadReply answer;
        answer.delivered = true;
        answer.page = decodePage(reply->readAll());
        finish(answer);
    });
}

void UploadPost::cancel()
{
    if (!m_busy)
        return;
    fail(QStringLiteral("cancelled"));
}

void UploadPost::fail(const QString& why)
{
    qCWarning(lcNet) << "upload to" << m_page.toString(QUrl::RemoveQuery) << "failed:" << why;
    UploadReply reply;
    reply.error = why;
    finish(reply);
}

void UploadPost::finish(const UploadReply& reply)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_deadline->stop();
    if (QNetworkReply* running = m_reply) {
        // Cleared before abort, because the aborted reply's finished handler can fire during
        // abort; it then finds m_busy already false and returns.
        m_reply = nullptr;
        running->abort(); // its own finished handler sees that the upload is over
    }
    emit finished(reply);
}

} // namespace net
