#include "lumio/online/Uploading.h"

#include "common/net/UploadPost.h"
#include "common/store/Settings.h"
#include "lumio/adding/AddingRules.h"
#include "lumio/adding/F_TJBQ.h"
#include "lumio/online/F_BQSC.h"
#include "lumio/online/UploadRules.h"

namespace lumio {

void openUploadWindow(QWidget* owner)
{
    F_BQSC window(owner);
    window.exec();
}

void runUploadWindowAlone()
{
    openUploadWindow(nullptr);
}

void offerUpload(F_TJBQ& window)
{
    auto* post = new net::UploadPost(&window);
    // The add window waits for one of the page's two result words; for it, every upload that did
    // not end in "上传成功" (the site's failure page, a page with neither word, no page at all)
    // is a failed one, so that no wait is endless.
    QObject::connect(post, &net::UploadPost::finished, &window, [w = &window](const net::UploadReply& reply) {
        w->uploadResult(upload::succeeded(reply) ? reply.page : adding::UploadFailedMark);
    });
    window.setUploadSender([w = &window, post](const QString& path, const QString& description, const QString& category) {
        // The site takes GIF, JPEG and BMP only, judged by the bytes: anything else is not sent.
        if (!upload::pictureRefusal(path).isEmpty()) {
            w->uploadResult(adding::UploadFailedMark);
            return;
        }
        post->start(upload::uploadPage(store::SiteBase()),
                    {{upload::PathField, path}, {upload::NameField, description}, {upload::CategoryField, category}},
                    path);
    });
}

} // namespace lumio
