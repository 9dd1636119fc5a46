/*
 * Opens the adding windows for the rest of the program: the modal add window and folder import,
 * each returning whether the window counted any added picture, and the add window alone for a
 * command-line start, run by its own event loop until it closes.
 */
#include "lumio/adding/Adding.h"

#include "lumio/adding/AddingRules.h"
#include "lumio/adding/F_TJBQ.h"
#include "lumio/adding/Form8.h"

#include <QApplication>
#include <QEventLoop>

namespace lumio {

bool addPictures(QWidget* owner, const QString& category, const std::function<void(F_TJBQ&)>& prepare)
{
    F_TJBQ window(owner, category);
    if (prepare)
        prepare(window);
    window.exec();
    return window.addedCount() > 0;
}

bool importFolder(QWidget* owner, const QString& category)
{
    Form8 window(owner, category);
    window.exec();
    return window.addedCount() > 0;
}

void runAddWindowAlone(const QString& commandLine)
{
    F_TJBQ window(nullptr);
    window.startWithPicture(adding::commandLinePicture(commandLine));
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
    window.show();
    // Returns only when the window's finished signal quits this loop: the window is modeless here,
    // so show() alone would return at once.
    loop.exec();
}

} // namespace lumio
