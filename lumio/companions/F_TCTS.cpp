/*
 * A modal close prompt built on a skinned frame. The two radio options form one exclusive group
 * and are preselected from the stored TCXX, while the checkbox reflects TCTS. OK writes the choice
 * to the "set" section and into program state. Cancel, or closing the dialog any other way, writes
 * nothing and leaves the choice Cancelled. ask() creates the prompt, runs it modally and returns
 * its choice.
 */
#include "lumio/companions/F_TCTS.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/store/Program.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

namespace lumio {

F_TCTS::F_TCTS(QWidget* owner)
    : QDialog(owner)
    , m_frame(new SkinnedFrame(this, skin::F_TCTS))
{
    setModal(true);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        // The skin names its fields "Opt1(0)" and "Opt1(1)".
        const QByteArray name = "Opt1(" + QByteArray::number(i) + ")";
        Opt1[i] = static_cast<QRadioButton*>(m_frame->createField(*m_frame->field(name.constData())));
        // The button group makes the two options exclusive and gives them ids 0 and 1.
        group->addButton(Opt1[i], i);
    }
    ChK1 = static_cast<QCheckBox*>(m_frame->createField(*m_frame->field("ChK1")));
    UButton1 = m_frame->button("UButton1");
    UButton2 = m_frame->button("UButton2");

    // The remembered choice is preselected; a value no option stands for (a hand edit, or a
    // value the news file published) shows the harmless one, putting the panel away.
    const AppSettings& s = program().settings;
    Opt1[s.TCXX == 1 ? 1 : 0]->setChecked(true);
    // Any nonzero TCTS checks the box.
    ChK1->setChecked(s.TCTS != 0);

    connect(UButton1, &UButton::Click, this, &F_TCTS::confirm);
    connect(UButton2, &UButton::Click, this, [this] {
        m_choice = Choice::Cancelled;
        reject();
    });
}

void F_TCTS::confirm()
{
    ProgramState& p = program();
    const QString section = QStringLiteral("set");
    // An unchecked box writes nothing, so a TCTS already set to 1 stays 1.
    if (ChK1->isChecked()) {
        store::IniWrite(section, QStringLiteral("TCTS"), QStringLiteral("1"));
        p.settings.TCTS = 1;
    }
    if (Opt1[0]->isChecked()) {
        store::IniWrite(section, QStringLiteral("TCXX"), QStringLiteral("0"));
        p.settings.TCXX = 0;
        // Only the tray choice marks the panel as hidden.
        p.PanelHidden = true;
        m_choice = Choice::MinimiseToTray;
    } else {
        store::IniWrite(section, QStringLiteral("TCXX"), QStringLiteral("1"));
        p.settings.TCXX = 1;
        m_choice = Choice::Exit;
    }
    accept();
}

void F_TCTS::showEvent(QShowEvent* event)
{
    // The prompt is centred before the base class shows it.
    centreOnOwner(this);
    QDialog::showEvent(event);
}

F_TCTS::Choice F_TCTS::ask(QWidget* owner)
{
    F_TCTS prompt(owner);
    prompt.exec();
    // If the dialog was closed by Escape or the window's close button, reject left m_choice at its
    // default, Cancelled.
    return prompt.choice();
}

} // namespace lumio
