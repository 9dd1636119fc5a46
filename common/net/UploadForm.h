#pragma once
// The site's upload page as a browser sees it: its form, and what a submission of that form sends.
//
// A program cannot put a path into a page's file field, so the upload windows read the form and
// send it themselves, exactly as a browser submits it. Pure: no network, no widgets.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace net {

// One control a submission of the form sends, in document order.
struct FormControl {
    enum class Kind {
        Value,     // text-like inputs, hidden inputs, text areas, chosen options, ticked boxes
        File,      // a file field: the chosen file's name and bytes
        Submitter, // the submit button that sends the form: its name and value
    };
    Kind kind = Kind::Value;
    QString name;
    QString value; // what the page itself puts in (empty for a file field)
    bool operator==(const FormControl&) const = default;
};

struct UploadForm {
    QUrl action;                 // where the form is sent, resolved against the page
    QList<FormControl> controls; // every control a submission sends; one submitter at most
    QByteArray charset;          // the encoding the page and its submission use ("UTF-8", "GB18030")
};

// The first form of the page that sends a file: posted as multipart/form-data, with a file field
// and a submit button. Nothing when the page has no such form. `pageUrl` is where the page came
// from; the page may be UTF-8 or (older sites) GBK.
std::optional<UploadForm> readUploadForm(const QByteArray& html, const QUrl& pageUrl);

// A value as the form's submission encodes it.
QByteArray encodeFormValue(const QString& value, const QByteArray& charset);
// The reply page as text: UTF-8 when valid, else GB18030.
QString decodePage(const QByteArray& bytes);

} // namespace net
