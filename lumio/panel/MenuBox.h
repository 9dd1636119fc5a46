#pragma once
// The panel's own menu box (`Picture3`, and `PCD2` for the move-to submenu): a framed box of text
// entries made afresh at every opening, with a highlight (`FLBJ`) that follows the mouse and stays
// on the last entry touched.

#include "lumio/panel/MenuLayout.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

class QLabel;

namespace lumio {

class MenuBox : public QWidget {
    Q_OBJECT
public:
    // entryColour: #879617 in the main box, #869419 in the submenu.
    MenuBox(QWidget* panel, QColor entryColour);

    // Removes the previous entries, lays out the new ones by `spec` (vertical or flow), sizes the
    // box and its frames and shows the icon strip. The box is not moved or shown.
    // stripRows: the rows of the icon strip to show, one per entry, when a list shows only some
    // of the entries its strip was drawn for; empty: the whole strip.
    void build(const MenuSpec& spec, const QStringList& entries, const QStringList& tags = {},
               const QList<int>& stripRows = {});
    // The size an entry of this text takes in any box: what the layout places.
    static QSize EntrySize(const QString& text);
    static QFont EntryFont();
    // Shows the box at `topLeft` with the highlight around entry 1.
    void showAt(QPoint topLeft);

    int count() const { return static_cast<int>(m_entries.size()); }
    QString entryText(int index) const;  // 1-based
    QString entryTag(int index) const;   // 1-based
    QRect entryRect(int index) const;    // in the box, 1-based
    QWidget* entryWidget(int index) const; // 1-based, nullptr outside the list
    void setEntryEnabled(int index, bool enabled);
    bool entryEnabled(int index) const;
    QRect highlight() const { return m_highlight; }
    short kind() const { return m_kind; }

signals:
    // An enabled entry was clicked (1-based).
    void entryClicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlightEntry(int index);

    QColor m_entryColour;
    short m_kind = NoMenu;
    int m_strip = -1;
    QList<int> m_stripRows;
    int m_stripStep = 0;
    QList<QLabel*> m_entries;
    QStringList m_tags;
    QList<bool> m_enabled;
    QRect m_highlight;
};

} // namespace lumio
