// The hosted editor inside the AAX host's window, on a virtual X server: the GUI object opens it
// in the view container's X window, reports its size, closes and opens it again, and a musician's
// drag on a control reaches the AAX side as the container's mouse events and as touch, values
// and release of that parameter.
#include "tandrel/tests/TandrelRig.h"
#include "testsupport/src/GlDriverPin.h"

#include <gmock/gmock.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace Talvesk::Tandrel::Test
{
namespace
{
// Far beyond any scheduling delay: the editor builds its controls on its own thread.
constexpr auto kPatience = std::chrono::seconds(60);

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

const bool kXThreads = (XInitThreads(), XSetErrorHandler(&IgnoreXError), true);

bool WaitFor(const std::function<bool()>& inCondition)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!inCondition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The AAX host's window for the GUI.
class HostWindow
{
public:
    HostWindow()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay)
            return;
        mWindow =
            XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1400, 1000, 0, 0, 0);
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    ~HostWindow()
    {
        if (!mDisplay)
            return;
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }
    explicit operator bool() const { return mDisplay != nullptr; }
    void* NativeView() const { return reinterpret_cast<void*>(mWindow); }

    int Children()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XSync(mDisplay, False);
        if (!XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        return static_cast<int>(count);
    }

    // The window's pixels, as a musician would see them.
    bool SavePng(const std::string& inPath, int inWidth, int inHeight)
    {
        XSync(mDisplay, False);
        XImage* image = XGetImage(mDisplay, mWindow, 0, 0, static_cast<unsigned>(inWidth),
                                  static_cast<unsigned>(inHeight), AllPlanes, ZPixmap);
        if (!image)
            return false;
        FILE* file = std::fopen(inPath.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        bool written = false;
        if (file && png && info && !setjmp(png_jmpbuf(png)))
        {
            png_init_io(png, file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(inWidth),
                         static_cast<png_uint_32>(inHeight), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            std::vector<png_byte> row(static_cast<size_t>(inWidth) * 3);
            for (int y = 0; y < inHeight; ++y)
            {
                for (int x = 0; x < inWidth; ++x)
                {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    row[static_cast<size_t>(x) * 3] = static_cast<png_byte>((pixel >> 16) & 0xFF);
                    row[static_cast<size_t>(x) * 3 + 1] =
                        static_cast<png_byte>((pixel >> 8) & 0xFF);
                    row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel & 0xFF);
                }
                png_write_row(png, row.data());
            }
            png_write_end(png, nullptr);
            written = true;
        }
        png_destroy_write_struct(&png, &info);
        if (file)
            std::fclose(file);
        XDestroyImage(image);
        return written;
    }

    // A drag with the left button from inX, inY by inDy pixels, as the pointer makes it.
    void Drag(int inX, int inY, int inDy)
    {
        XWarpPointer(mDisplay, None, mWindow, 0, 0, 0, 0, inX, inY);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XSync(mDisplay, False);
        for (int step = 1; step <= 10; ++step)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            XWarpPointer(mDisplay, None, mWindow, 0, 0, 0, 0, inX, inY + inDy * step / 10);
            XSync(mDisplay, False);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay = nullptr;
    Window mWindow = 0;
};

TEST(TandrelEditorScreen, TheHostedEditorOpensInTheHostsWindowAndReportsGestures)
{
    ASSERT_TRUE(kXThreads);
    HostWindow window;
    ASSERT_TRUE(window) << "no X display";
    ScopedHome home(BuildPaths::kKelvaneBundle);
    DescribedModule described;
    auto instance = described.NewInstance();
    ASSERT_TRUE(instance && HostsPlugIn(*instance));

    // Before any editor there is nothing to ask: the host's point stays as it was.
    AAX_Point before = instance->ViewSize();
    EXPECT_EQ(before.horz, 0.0f);
    EXPECT_EQ(before.vert, 0.0f);

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        instance->OpenEditor(AAX_eViewContainer_Type_XWindow, window.NativeView());
        ASSERT_TRUE(WaitFor([&] { return window.Children() > 0; })) << "no editor window";
        const AAX_Point size = instance->ViewSize();
        EXPECT_GT(size.horz, 400.0f);
        EXPECT_GT(size.vert, 300.0f);
        if (opening == 0)
        {
            // Let the controls paint, then look at them.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const std::string picture =
                std::string(BuildPaths::kBuildDir) + "/tandrel/editor-in-aax-host.png";
            EXPECT_TRUE(
                window.SavePng(picture, static_cast<int>(size.horz), static_cast<int>(size.vert)));
            // The filter's cutoff knob, dragged upwards.
            instance->ClearAutomationEvents();
            window.Drag(497, 205, -80);
            ASSERT_TRUE(WaitFor(
                [&]
                {
                    const auto events = instance->Container()->Events();
                    return !events.empty() && events.back().rfind("up ", 0) == 0;
                }))
                << "no mouse release reached the container";
            const std::vector<std::string> events = instance->Container()->Events();
            const std::string id = events.front().substr(events.front().find(' ') + 1);
            EXPECT_EQ(events.front(), "down " + id);
            EXPECT_THAT(events, ::testing::Contains("drag " + id));
            EXPECT_EQ(events.back(), "up " + id);
            const AAX_IParameter* parameter = instance->Effect().GetParameterByID(id.c_str());
            ASSERT_NE(parameter, nullptr) << id;
            EXPECT_THAT(std::string(parameter->Name()), ::testing::HasSubstr("Cutoff"));
            // The edit: one touch, values and one release of the same parameter.
            ASSERT_TRUE(WaitFor(
                [&]
                {
                    const auto automation = instance->AutomationEvents();
                    return !automation.empty() && automation.back() == "release " + id;
                }))
                << ::testing::PrintToString(instance->AutomationEvents());
            const std::vector<std::string> automation = instance->AutomationEvents();
            EXPECT_EQ(automation.front(), "touch " + id);
            EXPECT_EQ(std::count(automation.begin(), automation.end(), "touch " + id), 1);
            EXPECT_GT(std::count_if(automation.begin(), automation.end(),
                                    [&](const std::string& inEvent)
                                    { return inEvent.rfind("set " + id + " ", 0) == 0; }),
                      0);
            EXPECT_GT(parameter->GetNormalizedValue(), parameter->GetNormalizedDefaultValue());
        }
        instance->TimerWakeup();
        instance->CloseEditor();
        EXPECT_TRUE(WaitFor([&] { return window.Children() == 0; })) << "the editor stayed";
    }
}
} // namespace
} // namespace Talvesk::Tandrel::Test
