/*
 * Reads the lock keys by whichever way the platform offers. Under X11 the constructor looks up the
 * three indicator bits once, and each Read fetches the current state and tests them; on Windows
 * Read asks the system directly. If Qt runs on another platform plugin, such as Wayland, x11 stays
 * null and Read returns nothing.
 */
#include "LockKeys.h"

#include <QGuiApplication>

#ifdef ORVINDEL_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif
#ifdef _WIN32
#include "WindowsLockKeys.h"
#endif

struct LockKeys::X11Indicators {
#ifdef ORVINDEL_HAVE_X11
    // Qt's own connection, borrowed: it must not be closed here.
    Display* display = nullptr;
    // Bit numbers in the indicator state, looked up by name: the numbers vary with the keymap.
    int caps = -1;
    int num = -1;
    int scroll = -1;
#endif
};

#ifdef ORVINDEL_HAVE_X11
namespace {

int IndicatorBit(Display* display, const char* name)
{
    int index = -1;
    const Atom atom = XInternAtom(display, name, False);
    // -1 marks an indicator that the keyboard lacks; IsOn then reports it as off.
    if (atom == None || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr))
        return -1;
    return index;
}

bool IsOn(unsigned int state, int bit)
{
    // The range is tested first, because shifting by -1 or by 32 is undefined. State 0b101 has
    // bits 0 and 2 on.
    return bit >= 0 && bit < 32 && (state & (1u << bit)) != 0;
}

}  // namespace
#endif

LockKeys::LockKeys()
{
#ifdef ORVINDEL_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto* native = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (native == nullptr || native->display() == nullptr)
        return;
    x11 = std::make_unique<X11Indicators>();
    x11->display = native->display();
    x11->caps = IndicatorBit(x11->display, "Caps Lock");
    x11->num = IndicatorBit(x11->display, "Num Lock");
    x11->scroll = IndicatorBit(x11->display, "Scroll Lock");
#endif
}

// Defined here because unique_ptr needs the complete X11Indicators to delete it, and the header
// only declares that type.
LockKeys::~LockKeys() = default;

std::optional<LockState> LockKeys::Read() const
{
#ifdef ORVINDEL_HAVE_X11
    if (!x11)
        return std::nullopt;
    unsigned int state = 0;
    if (XkbGetIndicatorState(x11->display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return LockState{IsOn(state, x11->caps), IsOn(state, x11->num), IsOn(state, x11->scroll)};
#elif defined(_WIN32)
    return ReadWindowsLockKeys();
#else
    return std::nullopt;
#endif
}
