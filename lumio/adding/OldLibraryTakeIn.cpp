/*
 * Takes an old .mdb library into the program's library. The source comes from the caller or a
 * chooser. The work runs on a worker thread with its own database connection, while a local event
 * loop keeps the user interface running behind an application-modal progress window. When the
 * worker finishes, its summary is shown in one message.
 */
#include "lumio/adding/OldLibraryTakeIn.h"

#include "common/intake/LibraryTakeIn.h"
#include "common/log/Log.h"
#include "common/store/Library.h"
#include "common/ui/MessageBox.h"
#include "lumio/store/Program.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <SQLiteCpp/SQLiteCpp.h>

namespace lumio {

namespace {

QString chooseOldLibrary(QWidget* owner)
{
    // chopped(1) drops the caption's closing ellipsis for the title.
    QFileDialog dialog(owner, TakeInCaption.chopped(1));
    dialog.setObjectName(QStringLiteral("takeInChooser"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("旧表情库 (*.mdb *.MDB)"), QStringLiteral("所有文件 (*)")});
    // The toolkit's own dialog: the same on every desktop, and the file name box takes a folder too.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancel or no selection returns empty, which the caller treats as nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

bool takeInOldLibraryWindow(QWidget* owner, const QString& folderOrFile)
{
    const QString source = folderOrFile.isEmpty() ? chooseOldLibrary(owner) : folderOrFile;
    // No source means no progress window and a false result.
    if (source.isEmpty())
        return false;
    const QString appFolder = program().AppFolder;
    const std::string libraryPath = program().LibraryPath.toStdString();

    // Range 0–0 shows a busy bar until the first report sets a maximum. A null cancel text means
    // no cancel button.
    QProgressDialog progress(QStringLiteral("正在导入旧表情库…"), QString(), 0, 0, owner);
    progress.setObjectName(QStringLiteral("takeInProgress"));
    progress.setWindowTitle(TakeInCaption.chopped(1));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();
    // Lets queued updates from the worker see whether the dialog still exists before touching it.
    QPointer<QProgressDialog> shown(&progress);

    // A connection of its own on the worker thread: the one of the user-interface thread keeps
    // serving the panel meanwhile, and never joins the take-in's transaction.
    QFutureWatcher<intake::TakeInSummary> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<intake::TakeInSummary>::finished, &loop, &QEventLoop::quit);
    // The lambda takes copies: the path as std::string, the folders, and the guarded pointer, none
    // of them tied to this stack frame.
    watcher.setFuture(QtConcurrent::run([=] {
        try {
            SQLite::Database db(libraryPath, SQLite::OPEN_READWRITE, store::BusyTimeoutMs);
            return intake::takeInOldLibrary(db, appFolder, source, [shown](int done, int total) {
                // Queued to the application object's thread, so widgets are touched only there.
                QMetaObject::invokeMethod(qApp, [shown, done, total] {
                    if (shown) {
                        shown->setMaximum(total);
                        shown->setValue(done);
                    }
                });
            });
        } catch (const std::exception& e) {
            qCWarning(lcStore) << "library not opened for the take-in:" << e.what();
            intake::TakeInSummary failed;
            failed.problem = QStringLiteral("表情库无法打开，表情库没有改变。");
            return failed;
        }
    }));
    // Returns when the watcher reports the worker finished; meanwhile events keep being served.
    loop.exec();
    progress.close();
    const intake::TakeInSummary summary = watcher.result();
    messages::information(owner, intake::takeInSummaryText(summary));
    // True only for a summary without a problem that added at least one picture or category.
    return summary.ok() && (summary.pictures > 0 || summary.categories > 0);
}

} // namespace lumio
