#pragma once
// The hover preview of the panel's grid: after the mouse has rested half a second on an emoticon
// its picture is shown large (animated GIFs play) in a small framed box beside the cell, with the
// first characters of its description under it. An emoticon whose picture is not on disk gets a
// tip with its whole description instead, at once. A click on the box sends the picture.

#include "lumio/panel/PanelListing.h"
#include "lumio/panel/PreviewGeometry.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QMovie;
class QTimer;
class QWidget;

namespace lumio {

namespace preview_detail {
class PreviewBox;
class TipBox;
} // namespace preview_detail

class HoverPreview : public QObject {
    Q_OBJECT

public:
    // The mouse must rest this long on a cell before the picture is loaded, so that sweeping
    // across the grid loads nothing.
    static constexpr int DelayMs = 500;
    // `HoverCell` before any cell was hovered.
    static constexpr int NoCell = 99;

    // The box and the tip become hidden children of `panel`.
    explicit HoverPreview(QWidget* panel);
    ~HoverPreview() override;

    // The editing window's grid stands elsewhere in its window (cell 0's square at origin), and
    // it previews every picture on disk, whatever its save flag says.
    void setGridOrigin(QPoint origin) { m_gridOrigin = origin; }
    void setSaveFlagRequired(bool required) { m_saveFlagRequired = required; }
    // Whether a click on the box sends its picture (clicked()). The editing window's box only
    // shows the picture; it still takes the click, so nothing underneath gets it.
    void setClickable(bool clickable);

    // The mouse moved over grid cell `cell`, which holds `item` (tag "" for an empty cell). The
    // panel places its selection frame itself; this decides box, tip and timer. A repeated move
    // inside the cell that already has them does nothing.
    void cellHovered(int cell, const PageItem& item);
    // Hides the box and the tip and stops the timer: the cursor left the panel, a menu opened,
    // the mouse went over the skin or a button.
    void hideAll();

    // `HoverCell`: the cell last hovered (NoCell at first), and what it held then.
    int hoverCell() const { return m_hoverCell; }
    const PageItem& hoveredItem() const { return m_hoverItem; }

    // The box as the loading indicator of a fetch of `item`'s picture for the click on `cell`.
    void showLoading(int cell, const PageItem& item);
    // The fetched picture of `item` arrived at `path`: shown, if the box still waits for it.
    void pictureArrived(int cell, const PageItem& item, const QString& path);

    // `L_DTSX`: fits the picture at `path` into the box, starts it, places the box beside `cell`
    // and shows it. False when the picture cannot be read: the box stays as it was.
    bool L_DTSX(const QString& path, int cell);

    // What is on screen, for the panel and for tests.
    QWidget* box() const;
    QWidget* tip() const;
    bool boxShown() const;
    bool tipShown() const;
    bool loading() const { return m_loading; }
    QString shownPicture() const { return m_shownPath; } // the file the box plays
    QString caption() const;
    QRect pictureRect() const; // where the picture stands in the box
    QMovie* movie() const;     // while a GIF plays

    QTimer* Timer1; // `Timer1`: the delay before the box is shown

signals:
    // The mouse came onto a cell: the panel hides its move-to submenu, and also its label menu
    // when the cell is another one than before.
    void hideMenusRequested(bool cellChanged);
    // A new emoticon cell with a picture to show was entered: the panel sets MenuKind to 0.
    void menuKindResetRequested();
    // The box was clicked (while clickable); `item` is the emoticon it shows.
    void clicked(const lumio::PageItem& item);

private:
    void tick();
    void showTip(int cell, const QString& description);
    void setCaption(const QString& description);
    void stopPicture();

    QPointer<QWidget> m_panel;
    preview_detail::PreviewBox* m_box;
    preview_detail::TipBox* m_tip;
    QPoint m_gridOrigin{preview::GridLeft, preview::GridTop};
    bool m_saveFlagRequired = true;
    bool m_clickable = true;
    int m_hoverCell = NoCell;
    PageItem m_hoverItem;
    int m_boxCell = NoCell; // the cell whose picture (or loading indicator) the box holds
    PageItem m_boxItem;
    bool m_loading = false;
    QString m_shownPath;
};

} // namespace lumio
