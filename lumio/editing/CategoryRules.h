#pragma once
// The editing window's work on the category list itself: deleting a category with its emoticons
// and moving a category one place up or down. Adding one is the add-category dialog's (DialogRules).
//
// Like the ordering rules, each runs in one IMMEDIATE transaction and binds every name; the
// category order FL.XH stays 1..n.

#include "lumio/editing/OrderingRules.h"

#include <QString>

namespace SQLite { class Database; }

namespace editing {

// The question before a category is deleted (the text ends without its closing parenthesis).
inline const QString DeleteCategoryQuestion =
    QStringLiteral("确定要删除选定的分类吗？(注意：删除分类的同时，也将该分类下的表情同时删除。");
// The refusal of a fixed category (LX 0), also for a name that is no category.
inline const QString FixedCategoryText = QStringLiteral("固定类型不能删除。");
// The question before emoticons are deleted, in both windows.
inline const QString DeleteItemsQuestion = QStringLiteral("确定要删除选定的表情吗？");

// Deletes the user category `name`, every emoticon in it, and closes up the category order.
// Refused for a fixed category (LX 0) and for a name that is no category. Picture files are
// removed only once the rows are gone for good, only inside appFolder, and not while another row
// still uses them.
DeleteResult deleteCategory(SQLite::Database& db, const QString& appFolder, const QString& name);

// Exchanges category `name` with the one before it (up) or after it in the category order.
// Unchanged when it is first (up) or last already; NotFound when there is no such category.
Outcome moveCategory(SQLite::Database& db, const QString& name, bool up);

} // namespace editing
