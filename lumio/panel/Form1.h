#pragma once
// Form1: the panel. This first version shows the library's series list, one page of thumbnails;
// the full panel (tabs, categories, pages, search, skin) is built on top of it.

#include <QWidget>

namespace lumio {

class SkinnedFrame;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    // Fills the grid from the library (panel load).
    void loadFirstPage();

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    struct Cell {
        QImage thumbnail;
        QString description;
    };
    SkinnedFrame* m_skin = nullptr;
    QList<Cell> m_cells;
};

} // namespace lumio
