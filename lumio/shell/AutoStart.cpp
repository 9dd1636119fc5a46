/*
 * Keeps the setting XTQD (in memory and in the ini file) in step with the desktop's autostart
 * entry, and puts their disagreement into words. The setting is written before the entry is
 * touched, so a failed entry leaves the two apart, which autoStartStatus detects later.
 */
#include "lumio/shell/AutoStart.h"

#include "common/log/Log.h"
#include "common/store/Settings.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QCoreApplication>

namespace lumio {

QString autoStartProgramPath() { return QCoreApplication::applicationFilePath(); }

bool applyAutoStart(int XTQD)
{
    program().settings.XTQD = static_cast<qint16>(XTQD);
    store::IniWrite(QStringLiteral("set"), QStringLiteral("XTQD"), QString::number(XTQD));
    const bool followed = platform::desktop().setAutoStart(XTQD != 0, autoStartProgramPath());
    if (!followed)
        qCWarning(lcPlatform) << "the autostart entry does not follow XTQD =" << XTQD;
    return followed;
}

AutoStartToggle toggleAutoStartSetting()
{
    // Any nonzero value counts as on, so a flip always lands on 0 or 1.
    const int XTQD = program().settings.XTQD == 0 ? 1 : 0;
    const bool followed = applyAutoStart(XTQD);
    return {XTQD != 0, followed};
}

QString autoStartStatus()
{
    const bool wanted = program().settings.XTQD != 0;
    if (wanted == platform::desktop().autoStartEnabled())
        return {};
    return autoStartFailureText(wanted);
}

QString autoStartFailureText(bool wanted)
{
    return wanted ? QStringLiteral("未能写入自动启动文件（文件夹不可写），登录时不会自动启动。")
                  : QStringLiteral("未能删除自动启动文件（文件夹不可写），登录时仍会自动启动。");
}

} // namespace lumio
