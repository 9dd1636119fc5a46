#pragma once
// How other windows open the add window and the folder import.

#include <QString>

#include <functional>

class QWidget;

namespace lumio {

class F_TJBQ;

// Opens the add window modally over owner, `category` chosen when it is a picture category;
// `prepare` may dress the window first (the upload option). Returns whether any picture was added
// (the caller then reloads what it shows).
bool addPictures(QWidget* owner, const QString& category = QString(),
                 const std::function<void(F_TJBQ&)>& prepare = {});
// Opens the folder import modally over owner, the same way.
bool importFolder(QWidget* owner, const QString& category = QString());
// The command-line start with a picture path: the add window alone, modeless, without the upload
// option; returns when it is closed.
void runAddWindowAlone(const QString& commandLine);

} // namespace lumio
