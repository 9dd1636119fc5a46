/*
 * Shows a picture file in a QLabel child through a QMovie, so animated GIFs play. Whenever the
 * widget is resized, the label is kept where previewPlace puts it for the size of the first frame.
 */
#include "common/intake/PicturePreview.h"

#include "common/intake/Intake.h"

#include <QLabel>
#include <QMovie>

namespace intake {

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
{
    m_picture->setObjectName(QStringLiteral("AniGIF1"));
    // Scaled contents let the label's geometry set the shown size of the movie.
    m_picture->setScaledContents(true);
    m_picture->hide();
}

bool PicturePreview::LD_TP(const QString& path)
{
    clear();
    const PictureCheck check = checkPicture(path);
    if (check.refusal != Refusal::None)
        return false;
    // The format comes from the bytes: a JPEG named .gif still shows.
    m_movie = new QMovie(path, readerFormat(check.type), this);
    // Jumping to frame 0 makes the movie decode one frame, so an undecodable file is refused here;
    // that frame also gives the natural size.
    if (!m_movie->isValid() || !m_movie->jumpToFrame(0) || m_movie->currentImage().isNull()) {
        clear();
        return false;
    }
    m_natural = m_movie->currentImage().size();
    m_picture->setMovie(m_movie);
    place();
    m_picture->show();
    m_movie->start();
    return true;
}

void PicturePreview::clear()
{
    m_picture->hide();
    // The movie is detached from the label before it is deleted.
    m_picture->setMovie(nullptr);
    delete m_movie;
    m_movie = nullptr;
    m_natural = {};
}

void PicturePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PicturePreview::place()
{
    // With no picture shown the natural size is empty, and the label is left alone.
    if (m_natural.isEmpty())
        return;
    m_picture->setGeometry(previewPlace(QSizeF(m_natural), QSizeF(size())).toRect());
}

} // namespace intake
