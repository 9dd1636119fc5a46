#include "lumio/shell/XTSZ.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/shell/AutoStart.h"
#include "lumio/store/Program.h"
#include "platform/WindowSystem.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace lumio {

namespace {

enum Group { GroupTKWZ, GroupXTGX, GroupJMXZ, GroupXTQD, GroupGXLB };

// What the window says in place of the docking choice where docking cannot work.
const QString NoDockingText = QStringLiteral("此桌面没有 X 服务器，面板无法停靠在聊天窗口旁，只能独立运行。");

QButtonGroup* makeGroup(SkinnedFrame& frame, QObject* owner, const char* name, QRadioButton** buttons,
                        std::initializer_list<int> ids)
{
    auto* group = new QButtonGroup(owner);
    int i = 0;
    for (const int id : ids) {
        const QByteArray field = QByteArray(name) + '(' + QByteArray::number(id) + ')';
        buttons[i] = static_cast<QRadioButton*>(frame.createField(*frame.field(field.constData())));
        group->addButton(buttons[i], id);
        ++i;
    }
    return group;
}

// Selects the button standing for `value`; a value with no button leaves the group unselected.
void select(QButtonGroup* group, int value)
{
    if (QAbstractButton* button = group->button(value))
        button->setChecked(true);
}

} // namespace

XTSZ::XTSZ(const Shown& shown)
    : QDialog(nullptr)
    , m_frame(new SkinnedFrame(this, skin::XTSZ))
    , m_shown(shown)
{
    setModal(true);
    m_groups[GroupTKWZ] = makeGroup(*m_frame, this, "Opt4", Opt4, {0, 1, 2});
    m_groups[GroupXTGX] = makeGroup(*m_frame, this, "Opt1", Opt1, {0, 1, 2, 3});
    m_groups[GroupJMXZ] = makeGroup(*m_frame, this, "Opt0", Opt0, {0, 1});
    // Opt3 stands "yes" (1) left of "no" (0).
    m_groups[GroupXTQD] = makeGroup(*m_frame, this, "Opt3", Opt3, {1, 0});
    // The pair for GXLB has always been out of sight: it keeps the value as it is.
    m_groups[GroupGXLB] = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Opt5[i] = new QRadioButton(this);
        Opt5[i]->hide();
        m_groups[GroupGXLB]->addButton(Opt5[i], i);
    }
    DockNote = static_cast<QLabel*>(m_frame->createField(*m_frame->field("DockNote")));
    Status = static_cast<QLabel*>(m_frame->createField(*m_frame->field("Status")));
    Status->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(skin::Orange, 6, 16, QLatin1Char('0')));
    UButton1 = m_frame->button("UButton1");
    UButton2 = m_frame->button("UButton2");
    UButton11 = m_frame->button("UButton11");

    const AppSettings& s = program().settings;
    select(m_groups[GroupXTGX], s.XTGX);
    select(m_groups[GroupXTQD], s.XTQD);
    select(m_groups[GroupTKWZ], s.TKWZ);
    select(m_groups[GroupGXLB], s.GXLB);
    select(m_groups[GroupJMXZ], s.JMXZ);

    if (!platform::windowSystem().canDock()) {
        // The docking sides cannot work in this session; the choice the user made on a desktop
        // that docks stays in sys.ini untouched.
        Opt4[2]->setChecked(true);
        for (QRadioButton* b : Opt4)
            b->setEnabled(false);
        const QString why = platform::windowSystem().whyNoDocking();
        DockNote->setText(why.isEmpty() ? NoDockingText : why);
    } else {
        DockNote->hide();
    }
    Status->setText(autoStartStatus());

    connect(UButton1, &UButton::Click, this, &XTSZ::confirm);
    connect(UButton2, &UButton::Click, this, &QDialog::reject);
    connect(UButton11, &UButton::Click, this, &QDialog::reject);
}

void XTSZ::confirm()
{
    ProgramState& p = program();
    const QString section = QStringLiteral("set");
    // Writes the selected index of a group; a group left unselected (its value had no button)
    // writes nothing and keeps the value.
    auto write = [&](Group group, const char* key, qint16& value) {
        const int index = m_groups[group]->checkedId();
        if (index < 0)
            return;
        value = static_cast<qint16>(index);
        store::IniWrite(section, QString::fromLatin1(key), QString::number(index));
    };
    if (Opt4[0]->isEnabled())
        write(GroupTKWZ, "TKWZ", p.settings.TKWZ);
    write(GroupXTGX, "XTGX", p.settings.XTGX);
    write(GroupJMXZ, "JMXZ", p.settings.JMXZ);
    bool entryFollowed = true;
    if (const int XTQD = m_groups[GroupXTQD]->checkedId(); XTQD >= 0) {
        entryFollowed = applyAutoStart(XTQD);
        emit autoStartChosen(XTQD != 0);
    }
    write(GroupGXLB, "GXLB", p.settings.GXLB);

    // The tracker takes the new side at its next tick; a docked panel goes away until a chat
    // window is in front again, and the mini toolbar has no place beside a panel standing alone.
    if (m_groups[GroupTKWZ]->checkedId() == 2) {
        if (m_shown.toolbar) {
            m_shown.toolbar->hide();
            p.ToolbarShown = false;
        }
    } else if (m_shown.panel) {
        m_shown.panel->hide();
        p.PanelShown = false;
    }

    // A change of the autostart entry that failed is said here instead of being lost; the user
    // reads it and closes the window.
    if (!entryFollowed) {
        Status->setText(autoStartFailureText(p.settings.XTQD != 0));
        return;
    }
    accept();
}

void XTSZ::showEvent(QShowEvent* event)
{
    centreOnOwner(this);
    QDialog::showEvent(event);
}

bool XTSZ::run(const Shown& shown)
{
    XTSZ window(shown);
    return window.exec() == QDialog::Accepted;
}

} // namespace lumio
