/*
 * Turns start-up inputs into decisions made before any window exists. The joined command line
 * picks a start mode, and section [set] of the settings file fills AppSettings. [UPDATE] VER is
 * seeded with this build's version, and dat.db in the app folder is judged. libraryProblem says
 * whether and what to ask about an unusable library file, and setAsideLibraryFile then clears the
 * way for a new one. softwareRenderingEnvironment yields variables to set before the application
 * object is made.
 */
#include "lumio/store/StartupRules.h"

#include "common/log/Log.h"
#include "common/net/NewsFile.h"
#include "common/store/AppFolder.h"
#include "common/store/Library.h"
#include "common/store/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lumio {

// One comma-separated string; loadAppSettings appends the user's own list from key QQGL after it.
const QString BuiltInExcludedTitles = QStringLiteral(
    "QQ2009,应用设置,表情管理,我的钱包,查找联系人/群,腾讯网迷你首页,面板管理器,数据导入工具,关于QQ2009,在线安装,"
    "QQ会员专区——,TXMenuWindow,我的资料,消息管理器,财付通,无线QQ使用向导,TXFloatingWnd,问问社区欢迎,关闭提示,举报,"
    "删除好友,交易发布,选择联系人,文件传输,语音视频,提示,查看游戏信息,修改备注姓名,皮肤管理器,状态信息设置,自动回复,"
    "状态提醒设置,群设置,自选股提示,群系统消息,QQ/TM登录,QQ登录,添加好友,请选择帐号,重新登录,添加自定义表情,请选择号码,"
    "编辑涂鸦表情,系统设置,QQ安全中心,修改自定义表情,身份验证");

// Drops argument 0, the program name: {"lumio", "a", "b"} gives "a b", and the program name alone
// gives an empty string, which decideCommandLine takes as a normal start.
QString commandLineText(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

CommandLineDecision decideCommandLine(const QString& commandLine)
{
    if (commandLine.isEmpty())
        return {StartMode::Normal, {}};
    // Exact matches only: " QXTSZ" with a leading blank, or "qxtsz", falls through to AddPicture.
    if (commandLine == QLatin1String("QXTSZ"))
        return {StartMode::SettingsWindow, {}};
    if (commandLine == QLatin1String("QBQSC"))
        return {StartMode::UploadWindow, {}};
    // "Open with Lumio" on an old library file: no picture, the old format's library.
    if (commandLine.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        return {StartMode::TakeInOldLibrary, commandLine};
    // Anything else is passed on as the picture path exactly as given; whether the file exists is
    // not checked here.
    return {StartMode::AddPicture, commandLine};
}

QString computeAppFolder(const QString& executableDir, const QString& userDataDir)
{
    // The updater finds the library by the same rule.
    return store::computeAppFolder(executableDir, userDataDir);
}

AppSettings loadAppSettings()
{
    using store::IniRead;
    const QString set = QStringLiteral("set");
    auto int16 = [&](const char* key, qint16& target) {
        if (auto v = store::toInt16Setting(IniRead(set, QString::fromLatin1(key))))
            target = *v;
    };
    AppSettings s;
    int16("XTGX", s.XTGX);
    s.ExcludedTitles = BuiltInExcludedTitles;
    int16("XTQD", s.XTQD);
    int16("TKWZ", s.TKWZ);
    int16("GXLB", s.GXLB);
    int16("JMXZ", s.JMXZ);
    const QString extra = IniRead(set, QStringLiteral("QQGL"));
    // An empty QQGL adds nothing, so no trailing comma is left on the built-in list.
    if (!extra.isEmpty())
        s.ExcludedTitles += QLatin1Char(',') + extra;
    // TCTS and TCXX go through leadingNumberToInt16 instead of the optional-returning conversion,
    // so these two fields are always assigned.
    s.TCTS = store::leadingNumberToInt16(IniRead(set, QStringLiteral("TCTS")));
    s.TCXX = store::leadingNumberToInt16(IniRead(set, QStringLiteral("TCXX")));
    s.GXRQ = IniRead(set, QStringLiteral("GXRQ"));
    return s;
}

QString programVersionRecord()
{
    return net::versionRecordText(QStringLiteral(LUMIO_VERSION));
}

bool recordVersionIfEmpty(const QString& versionText)
{
    // Only an empty value counts as unset; an existing record, whatever it says, is left alone and
    // false is returned.
    if (!store::IniRead(QStringLiteral("UPDATE"), QStringLiteral("VER")).isEmpty())
        return false;
    store::IniWrite(QStringLiteral("UPDATE"), QStringLiteral("VER"), versionText);
    return true;
}

namespace {

bool holdsPictures(const QString& folder)
{
    // True as soon as one file, hidden ones included, lies anywhere below the folder; subfolders
    // alone do not count.
    return QDirIterator(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext();
}

} // namespace

std::optional<LibraryProblem> libraryProblem(const QString& appFolder)
{
    const QString path = appFolder + QStringLiteral("dat.db");
    const store::LibraryFileCheck check = store::inspectLibraryFile(path);
    switch (check.state) {
    case store::LibraryFileState::Empty:
        // An empty file with no file under FACE or mFACE has nothing to lose, so the question
        // stays empty and the caller makes a new library without asking.
        if (!holdsPictures(appFolder + QStringLiteral("FACE")) && !holdsPictures(appFolder + QStringLiteral("mFACE")))
            return LibraryProblem{false, {}};
        qCWarning(lcStore) << "library file" << path << "is empty beside picture folders";
        return LibraryProblem{false, QStringLiteral("表情库文件是空的：\n%1\n\n图片文件夹保持原样。要新建一个表情库吗？")
                                         .arg(QDir::toNativeSeparators(path))};
    case store::LibraryFileState::Damaged:
        // damaged is true here so that setAsideLibraryFile keeps the file under a new name instead
        // of removing it.
        qCWarning(lcStore) << "library file" << path << "is damaged:" << check.reason;
        return LibraryProblem{true, QStringLiteral("表情库文件已损坏，无法读取：\n%1\n\n新建表情库时，损坏的文件改名保留，"
                                                   "图片文件夹保持原样。要新建一个表情库吗？")
                                        .arg(QDir::toNativeSeparators(path))};
    case store::LibraryFileState::Missing:
    case store::LibraryFileState::Usable:
        break;
    }
    return std::nullopt;
}

bool setAsideLibraryFile(const QString& libraryPath, bool damaged, const QDateTime& now)
{
    // The library is shut down first, before any of its files is removed or renamed.
    store::shutdownLibrary();
    if (!damaged) {
        QFile::remove(libraryPath + QStringLiteral("-wal"));
        QFile::remove(libraryPath + QStringLiteral("-shm"));
        // Only the main file's removal decides the result; the -wal and -shm side files are
        // removed beforehand whether or not they exist.
        return QFile::remove(libraryPath);
    }
    // The time stamp follows the pattern yyyyMMdd-hhmmss, so kept copies sort by the second they
    // were set aside.
    const QString kept = libraryPath + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // When the main file cannot be renamed, the side files are left untouched and the caller gets
    // false.
    if (!QFile::rename(libraryPath, kept)) {
        qCWarning(lcStore) << "damaged library file" << libraryPath << "could not be moved to" << kept;
        return false;
    }
    for (const QString suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // A side file follows the main one under the kept name. One that cannot be renamed is
        // removed, so it is not left beside the path a new library will use.
        if (QFileInfo::exists(libraryPath + suffix) && !QFile::rename(libraryPath + suffix, kept + suffix))
            QFile::remove(libraryPath + suffix);
    }
    qCInfo(lcStore) << "damaged library file kept as" << kept;
    return true;
}

QList<QPair<QByteArray, QByteArray>> softwareRenderingEnvironment(const std::function<QByteArray(const char*)>& current)
{
    QList<QPair<QByteArray, QByteArray>> out;
    // No GL integration at all: the share context the engine asks for then costs nothing, and
    // the panel is drawn in software as it always was.
    if (current("QT_XCB_GL_INTEGRATION").isEmpty())
        out.append(qMakePair(QByteArray("QT_XCB_GL_INTEGRATION"), QByteArray("none")));
    if (current("QT_QUICK_BACKEND").isEmpty())
        out.append(qMakePair(QByteArray("QT_QUICK_BACKEND"), QByteArray("software")));
    // The engine's own compositor, told the same; flags the user gave are kept.
    const QByteArray flags = current("QTWEBENGINE_CHROMIUM_FLAGS");
    // Tokens are split on single blanks, so only an exact "--disable-gpu" token counts. For
    // example, "--foo " becomes "--foo --disable-gpu", an empty value becomes just
    // "--disable-gpu", and "--foo --disable-gpu" adds nothing.
    if (!flags.split(' ').contains("--disable-gpu"))
        out.append(qMakePair(QByteArray("QTWEBENGINE_CHROMIUM_FLAGS"),
                             flags.trimmed().isEmpty() ? QByteArray("--disable-gpu") : flags.trimmed() + " --disable-gpu"));
    return out;
}

} // namespace lumio
