#pragma once
// `PTSZF`: the character emoticon page of the panel's second tab. The entries of table TSZF of one
// category are drawn as text in a ruled grid, once per page, into a picture the widget keeps;
// hovering a cell outlines it and shows its description in a tip; a click copies its text and
// pastes it into the chat window beside the panel.

#include "lumio/companions/CharacterLayout.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTimer;

namespace lumio {

namespace chars {
// The number of TSZF rows of a category in the library at `libraryPath` (0 when it cannot be read).
long long countCharacters(const QString& libraryPath, const QString& category);
} // namespace chars

namespace chars_detail {
class HoverFrame;
class CharacterTip;
} // namespace chars_detail

class CharacterSurface : public QWidget {
    Q_OBJECT

public:
    // What a click did.
    enum class ClickResult {
        Nothing,     // no cell hovered yet, or an empty cell
        Pasted,      // on the clipboard and pasted into the chat window
        NoticeShown, // standalone: on the clipboard, and the user was told so
        NotSent,     // on the clipboard, but no window beside the panel took the paste
        Waiting,     // on the clipboard; the paste waits for the chat window (sent() tells the end)
    };

    static inline const QString CopiedNotice = QStringLiteral("字符已经复制到剪贴板");
    // The working set is handed back this often while the program runs.
    static constexpr int TrimIntervalMs = 30000;

    explicit CharacterSurface(QWidget* parent = nullptr);
    ~CharacterSurface() override;

    // The current character category (`LB6`'s tag).
    QString category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }

    // `L_TSZF`: load the current category from page 1. Hides the label menu and reports the
    // page count, which the panel puts into its page selector (that draws page 1).
    void L_TSZF();
    // `CountCharPages`: the category's page count from the library.
    int CountCharPages(const QString& category) const;
    // Draws page `page` of the current category: `L_BG`, then `LD4` for its entries.
    void drawPage(int page);
    // `L_BG`: clears the picture and draws the grid lines of the current category.
    void L_BG();
    // `LD4`: draws the entries at 1-based positions first … last of the category's list into the
    // cells from 0 on, and records their texts and descriptions.
    void LD4(long long first, long long last);

    // The mouse moved to `pos` (surface pixels): frame, tip and `CharCell`.
    void hoverAt(QPointF pos);
    // The click on the surface: acts on `CharCell`. The paste waits, without holding up the
    // panel, for the chat window to take the focus: Waiting, and sent() says how it ended.
    ClickResult click();
    // Hides the description tip (the panel does so when a menu opens or a tab is pointed at).
    void hideTip();

    // `CharCell`: the 1-based cell last hovered, 0 before the first hover.
    int charCell() const { return m_CharCell; }
    // What the drawn page holds, per cell (0-based): the texts `MC` and the descriptions.
    const QStringList& cellTexts() const { return m_texts; }
    const QStringList& cellDescriptions() const { return m_descriptions; }
    // Where each drawn text stands on the surface, in pixels (tests and screenshots).
    const QList<QRectF>& textRects() const { return m_textRects; }
    const QPixmap& picture() const { return m_picture; }
    QWidget* hoverFrame() const; // `ShTSZF`
    QWidget* tip() const;
    chars::Grid grid() const;

    QTimer* Timer7; // `Timer7`: working-set trim

signals:
    // `L_TSZF` counted the category's pages: the page selector is to be refilled from page 1.
    void pagesCounted(int pageCount);
    // The label menu is to be hidden (a hover over the surface, a category load).
    void menusHideRequested();
    // How a click that copied its text ended: Pasted, NoticeShown or NotSent (never Waiting).
    void sent(lumio::CharacterSurface::ClickResult result);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QSize twipSize() const;
    QWidget* tipParent() const;
    ClickResult ended(ClickResult result);

    QString m_category = chars::DefaultCategory;
    QPixmap m_picture;
    QStringList m_texts, m_descriptions;
    QList<QRectF> m_textRects;
    int m_CharCell = 0;
    chars_detail::HoverFrame* m_frame;
    chars_detail::CharacterTip* m_tip = nullptr;
};

} // namespace lumio
