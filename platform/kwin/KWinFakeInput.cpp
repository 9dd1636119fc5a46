#include "platform/kwin/KWinFakeInput.h"

#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstring>

namespace platform {

namespace {

// keyboard_key arrived in version 4; earlier ones type nothing.
constexpr std::uint32_t KeyboardVersion = 4;

struct Binding {
    org_kde_kwin_fake_input* fakeInput = nullptr;
    std::uint32_t offeredVersion = 0;
};

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* binding = static_cast<Binding*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
        return;
    binding->offeredVersion = version;
    if (version >= KeyboardVersion)
        binding->fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KeyboardVersion));
}

void withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener = {announced, withdrawn};

} // namespace

KWinFakeInput::KWinFakeInput()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        m_whyNot = QStringLiteral("the compositor cannot be reached");
        return;
    }
    Binding binding;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &RegistryListener, &binding);
    wl_display_roundtrip(m_display);
    m_fakeInput = binding.fakeInput;
    if (!m_fakeInput) {
        m_whyNot = binding.offeredVersion
                       ? QStringLiteral("KWin's fake input is too old to type keys (version %1)").arg(binding.offeredVersion)
                       : QStringLiteral("KWin does not offer fake input to this program (its desktop entry must ask "
                                        "for org_kde_kwin_fake_input)");
        return;
    }
    org_kde_kwin_fake_input_authenticate(m_fakeInput, "Lumio", "types Ctrl+V to send an emoticon into the chat");
    wl_display_roundtrip(m_display);
}

KWinFakeInput::~KWinFakeInput()
{
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

bool KWinFakeInput::typePaste()
{
    if (!m_fakeInput)
        return false;
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_LEFTCTRL, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_V, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_V, WL_KEYBOARD_KEY_STATE_RELEASED);
    org_kde_kwin_fake_input_keyboard_key(m_fakeInput, KEY_LEFTCTRL, WL_KEYBOARD_KEY_STATE_RELEASED);
    return wl_display_flush(m_display) >= 0;
}

} // namespace platform

namespace platform {

bool KWinFakeInput::movePointer(const QPoint& screenPoint)
{
    if (!m_fakeInput)
        return false;
    org_kde_kwin_fake_input_pointer_motion_absolute(m_fakeInput, wl_fixed_from_int(screenPoint.x()),
                                                    wl_fixed_from_int(screenPoint.y()));
    return wl_display_roundtrip(m_display) >= 0;
}

bool KWinFakeInput::click(const QPoint& screenPoint)
{
    if (!movePointer(screenPoint))
        return false;
    org_kde_kwin_fake_input_button(m_fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(m_fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    return wl_display_roundtrip(m_display) >= 0;
}

} // namespace platform
