#pragma once
// The preview frame of the windows that add pictures: the chosen picture fitted and centred, an
// animated GIF playing.

#include <QWidget>

class QLabel;
class QMovie;

namespace intake {

class PicturePreview : public QWidget {
    Q_OBJECT

public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // LD_TP: shows the picture file; a file that is refused or cannot be decoded leaves the frame
    // empty. Returns whether a picture is shown.
    bool LD_TP(const QString& path);
    void clear();
    // The picture shown inside the frame (AniGIF1), for its place and size.
    QLabel* picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QLabel* m_picture;
    QMovie* m_movie = nullptr;
    QSize m_natural;
};

} // namespace intake
