#pragma once
// How other windows open the add window and the folder import.

#include <QString>

class QWidget;

namespace lumio {

// Opens the add window modally over owner, `category` chosen when it is a picture category.
// Returns whether any picture was added (the caller then reloads what it shows).
bool addPictures(QWidget* owner, const QString& category = QString());
// Opens the folder import modally over owner, the same way.
bool importFolder(QWidget* owner, const QString& category = QString());
// The command-line start with a picture path: the add window alone, modeless, without the upload
// option; returns when it is closed.
void runAddWindowAlone(const QString& commandLine);

} // namespace lumio
