#pragma once
// The item menu's work on the library, apart from the panel's widgets: moving the item of a grid
// cell by one place, into another category, or deleting it. Each call opens the library for
// itself and applies the editing rules to what the listing shows in that cell.

#include "lumio/editing/OrderingRules.h"
#include "lumio/panel/PanelListing.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <optional>

namespace lumio {

class PanelArranging {
public:
    // `listing` tells what each cell holds and is kept in step after a move by one.
    PanelArranging(QString libraryPath, QString appFolder, PanelListing& listing);

    // The item a cell names: a series cover its whole series, any other cell its picture by ID.
    static editing::ItemRef itemIn(const PageItem& item);

    // 前移 / 后移 on the item in `cell`: how the grid follows (PageItems already updated), or
    // nothing when nothing moved (first or last already, an empty cell, no library).
    std::optional<PanelListing::MoveFollow> moveByOne(int cell, bool forward);
    // The categories the move-to submenu offers: all but the series one.
    QStringList moveTargets() const;
    // 移动到: the item in `cell` into category `target`. False when nothing was tried (an empty
    // cell, no library).
    bool moveToCategory(int cell, const QString& target);
    // 删除: the item in `cell`, its files too, once `confirm` says yes. True when it is gone.
    bool deleteItem(int cell, const editing::ConfirmFn& confirm);
    // The items of several cells at once (the editing window's selection), in one transaction;
    // empty cells are passed over. True when anything is gone.
    bool deleteItems(const QList<int>& cells, const editing::ConfirmFn& confirm);

private:
    // The cell's item, unless the cell is outside the page or empty.
    const PageItem* listed(int cell) const;

    QString m_libraryPath;
    QString m_appFolder;
    PanelListing& m_listing;
};

} // namespace lumio
