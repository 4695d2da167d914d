/*
 * A function-local static opens the default display on the first call and hands that same pointer
 * to later callers. A failed open is kept too, so null is not retried.
 */
#include "wrapperlib/src/GUI/OwnXDisplay.h"

#include <X11/Xlib.h>

namespace Talvesk::WrapperLib
{
namespace
{
class Connection
{
public:
    Connection() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* Get() const { return mDisplay; }

private:
    Display* mDisplay;
};
} // namespace

_XDisplay* OwnXDisplay()
{
    static const Connection sConnection;
    return sConnection.Get();
}
} // namespace Talvesk::WrapperLib
