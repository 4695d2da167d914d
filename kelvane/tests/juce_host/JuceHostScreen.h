#pragma once
// For the hosting tests that look at the hosted editor on the virtual X server and act on it as
// a user does: the window-manager atoms the toolkit needs, a window at a chosen place, pictures
// of the screen, pointer gestures through the XTEST extension, and control boxes read from the
// GUI description.
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "tools/vst3host/HostEmbedding.h"

#include <cstdlib>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Xlib's macros that collide with the toolkit's and the test framework's names.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success

namespace Talvesk::Test
{
// The virtual X server runs no window manager, so nothing made the window-manager atoms that
// the toolkit's windows use only when they exist (a property of atom 0 ends the process). Made
// before the toolkit starts; the test server runs with -noreset, so they outlive the connection.
inline bool MakeWindowManagerAtoms()
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool made = true;
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                             "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                             "_NET_WM_STATE_HIDDEN"})
        made = made && XInternAtom(display, name, 0) != 0;
    XCloseDisplay(display);
    return made;
}
inline const bool kScreenAtomsMade = MakeWindowManagerAtoms();

// A connection of the test's own to the server, for pictures and synthetic input.
class ScreenConnection
{
public:
    ScreenConnection() : mDisplay(XOpenDisplay(nullptr)) {}
    ~ScreenConnection()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    ScreenConnection(const ScreenConnection&) = delete;
    ScreenConnection& operator=(const ScreenConnection&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    bool HasXTest() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return mDisplay != nullptr && XTestQueryExtension(mDisplay, &event, &error, &major, &minor);
    }
    juce::Rectangle<int> ScreenBounds() const
    {
        return {0, 0, DisplayWidth(mDisplay, DefaultScreen(mDisplay)),
                DisplayHeight(mDisplay, DefaultScreen(mDisplay))};
    }
    // Where the pointer rests off every control and menu: the screen's bottom right corner.
    juce::Point<int> Parked() const
    {
        return ScreenBounds().getBottomRight() - juce::Point<int>(4, 4);
    }

    // The screen's pixels in the area (clipped to the screen), as the user sees them: what
    // other clients draw into their windows there, OpenGL content included.
    juce::Image Capture(juce::Rectangle<int> inArea) const
    {
        const juce::Rectangle<int> area = inArea.getIntersection(ScreenBounds());
        if (area.isEmpty())
            return {};
        XSync(mDisplay, 0);
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), area.getX(), area.getY(),
                                  static_cast<unsigned>(area.getWidth()),
                                  static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        juce::Image picture(juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                picture.setPixelAt(x, y,
                                   juce::Colour(static_cast<juce::uint32>(
                                                    XGetPixel(image, x, y) & 0xFFFFFFu) |
                                                0xFF000000u));
        XDestroyImage(image);
        return picture;
    }

    // A press at inFrom, a move to inTo in steps (the application sees each), a release.
    void Drag(juce::Point<int> inFrom, juce::Point<int> inTo, int inSteps = 20)
    {
        Move(inFrom);
        XTestFakeButtonEvent(mDisplay, 1, 1, 0);
        Flush();
        for (int i = 1; i <= inSteps; ++i)
            Move(inFrom + (inTo - inFrom) * i / inSteps);
        XTestFakeButtonEvent(mDisplay, 1, 0, 0);
        Flush();
    }
    void Click(juce::Point<int> inAt)
    {
        Move(inAt);
        XTestFakeButtonEvent(mDisplay, 1, 1, 0);
        Flush();
        XTestFakeButtonEvent(mDisplay, 1, 0, 0);
        Flush();
    }
    void Move(juce::Point<int> inTo)
    {
        XTestFakeMotionEvent(mDisplay, -1, inTo.x, inTo.y, 0);
        Flush();
    }
    // Two clicks well within the toolkit's double-click time.
    void DoubleClick(juce::Point<int> inAt)
    {
        Move(inAt);
        for (int i = 0; i < 2; ++i)
        {
            XTestFakeButtonEvent(mDisplay, 1, 1, 0);
            XSync(mDisplay, 0);
            PumpMessages(20);
            XTestFakeButtonEvent(mDisplay, 1, 0, 0);
            XSync(mDisplay, 0);
            PumpMessages(20);
        }
        PumpMessages(60);
    }
    // Wheel notches at inAt: positive away from the user (up), negative towards.
    void Wheel(juce::Point<int> inAt, int inNotches)
    {
        Move(inAt);
        const unsigned button = inNotches > 0 ? 4u : 5u;
        for (int i = 0; i < std::abs(inNotches); ++i)
        {
            XTestFakeButtonEvent(mDisplay, button, 1, 0);
            XTestFakeButtonEvent(mDisplay, button, 0, 0);
            Flush();
        }
    }
    // A press and release of the key of inKeySym (an X key symbol, XK_Down...), delivered as
    // the server delivers keys with no window manager: to the window under the pointer.
    void PressKey(unsigned long inKeySym)
    {
        const unsigned code = XKeysymToKeycode(mDisplay, static_cast<KeySym>(inKeySym));
        for (const int pressed : {1, 0})
        {
            XTestFakeKeyEvent(mDisplay, code, pressed, 0);
            Flush();
        }
    }
    // A click at inAt, then the pointer at inThen, sent in one go with no pause for the
    // application (which takes them from its queue in order): whatever the click opens never
    // sees the pointer over it.
    void ClickThenMoveTo(juce::Point<int> inAt, juce::Point<int> inThen)
    {
        XTestFakeMotionEvent(mDisplay, -1, inAt.x, inAt.y, 0);
        XTestFakeButtonEvent(mDisplay, 1, 1, 0);
        XTestFakeButtonEvent(mDisplay, 1, 0, 0);
        XTestFakeMotionEvent(mDisplay, -1, inThen.x, inThen.y, 0);
        XSync(mDisplay, 0);
    }
    // A press and release of each key of inKeySyms in order, sent in one go like the click.
    void PressKeys(const std::vector<unsigned long>& inKeySyms)
    {
        for (const unsigned long keySym : inKeySyms)
        {
            const unsigned code = XKeysymToKeycode(mDisplay, static_cast<KeySym>(keySym));
            XTestFakeKeyEvent(mDisplay, code, 1, 0);
            XTestFakeKeyEvent(mDisplay, code, 0, 0);
        }
        XSync(mDisplay, 0);
    }
    // The screen boxes of the top-level windows shown now (menus and tooltips among them). A
    // window that goes while it is asked about is left out.
    std::vector<juce::Rectangle<int>> ShownWindows() const
    {
        std::vector<juce::Rectangle<int>> shown;
        for (const auto& [window, box] : ShownTopLevels())
            shown.push_back(box);
        return shown;
    }
    // The same windows by their ids: a window that opens is told apart from one that closed
    // meanwhile (a tooltip that goes as a menu comes leaves their number as it was).
    std::vector<unsigned long> ShownWindowIds() const
    {
        std::vector<unsigned long> shown;
        for (const auto& [window, box] : ShownTopLevels())
            shown.push_back(window);
        return shown;
    }
    // Whether a window is shown now that was not among inBefore (ids from ShownWindowIds).
    bool ShowsOneNotIn(const std::vector<unsigned long>& inBefore) const
    {
        for (const unsigned long window : ShownWindowIds())
            if (std::find(inBefore.begin(), inBefore.end(), window) == inBefore.end())
                return true;
        return false;
    }

    // Whether the keyboard focus lies in a window below inAncestor (the window itself left
    // out): where a plug-in's embedded view sits in its host's editor window.
    bool FocusIsBelow(::Window inAncestor) const
    {
        XSync(mDisplay, 0);
        ::Window focused = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focused, &revert);
        if (focused == 0 || focused == 1 /* PointerRoot */ || focused == inAncestor)
            return false;
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        bool below = false;
        for (::Window at = focused; at != 0 && !below;)
        {
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(mDisplay, at, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                XFree(children);
            below = parent == inAncestor;
            at = parent == root ? 0 : parent;
        }
        XSync(mDisplay, 0);
        XSetErrorHandler(previous);
        return below;
    }

private:
    std::vector<std::pair<unsigned long, juce::Rectangle<int>>> ShownTopLevels() const
    {
        std::vector<std::pair<unsigned long, juce::Rectangle<int>>> shown;
        XSync(mDisplay, 0);
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) ==
            0)
        {
            XSetErrorHandler(previous);
            return shown;
        }
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(mDisplay, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                shown.emplace_back(children[i],
                                   juce::Rectangle<int>(attributes.x, attributes.y,
                                                        attributes.width, attributes.height));
        }
        if (children != nullptr)
            XFree(children);
        XSync(mDisplay, 0);
        XSetErrorHandler(previous);
        return shown;
    }

    // Each event reaches the server and the application's queue has a moment to take it.
    void Flush()
    {
        XSync(mDisplay, 0);
        PumpMessages(60);
    }

    ::Display* mDisplay;
};

// The number of pixels that differ between two pictures of one size.
inline int DifferingPixels(const juce::Image& inA, const juce::Image& inB)
{
    if (inA.getBounds() != inB.getBounds())
        return -1;
    int differing = 0;
    for (int y = 0; y < inA.getHeight(); ++y)
        for (int x = 0; x < inA.getWidth(); ++x)
            differing += inA.getPixelAt(x, y) != inB.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

// The pixels of two pictures of one size that differ by more than the edge shading of a
// repainted part: what a viewer tells apart.
inline int VisiblyDifferingPixels(const juce::Image& inA, const juce::Image& inB)
{
    if (inA.getBounds() != inB.getBounds())
        return -1;
    int differing = 0;
    for (int y = 0; y < inA.getHeight(); ++y)
        for (int x = 0; x < inA.getWidth(); ++x)
        {
            const juce::Colour a = inA.getPixelAt(x, y);
            const juce::Colour b = inB.getPixelAt(x, y);
            differing += std::abs(a.getRed() - b.getRed()) > 8 ||
                                 std::abs(a.getGreen() - b.getGreen()) > 8 ||
                                 std::abs(a.getBlue() - b.getBlue()) > 8
                             ? 1
                             : 0;
        }
    return differing;
}

// A picture of inBox once two pictures 150 ms apart are alike (a frame may be on its way);
// the last one taken when inHangGuardMs runs out.
inline juce::Image SettledCapture(ScreenConnection& ioScreen, juce::Rectangle<int> inBox,
                                  int inHangGuardMs)
{
    juce::Image last = ioScreen.Capture(inBox);
    PumpUntil(
        [&]
        {
            PumpMessages(150);
            juce::Image now = ioScreen.Capture(inBox);
            const bool still = DifferingPixels(last, now) == 0;
            last = now;
            return still;
        },
        inHangGuardMs);
    return last;
}

// Standard deviation of the luminance: 0 for a single colour.
inline double LuminanceDeviation(const juce::Image& inImage)
{
    const int n = inImage.getWidth() * inImage.getHeight();
    if (n == 0)
        return 0.0;
    double sum = 0.0, squares = 0.0;
    for (int y = 0; y < inImage.getHeight(); ++y)
        for (int x = 0; x < inImage.getWidth(); ++x)
        {
            const juce::Colour c = inImage.getPixelAt(x, y);
            const double l = 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
            sum += l;
            squares += l * l;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// The columns of a field's picture that hold text or a caret: in the middle half of its rows,
// away from its border, a pixel far from the field's own colour (the commonest there).
inline int InkedColumns(const juce::Image& inField)
{
    const int top = inField.getHeight() / 4;
    const int bottom = inField.getHeight() * 3 / 4;
    const auto luminance = [&](int inX, int inY)
    {
        const juce::Colour c = inField.getPixelAt(inX, inY);
        return static_cast<int>(0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue());
    };
    std::map<int, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = 3; x < inField.getWidth() - 3; ++x)
            ++counts[luminance(x, y)];
    if (counts.empty())
        return 0;
    const int ground = std::max_element(counts.begin(), counts.end(), [](const auto& inA, const auto& inB)
                                        { return inA.second < inB.second; })->first;
    int inked = 0;
    for (int x = 3; x < inField.getWidth() - 3; ++x)
    {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = std::abs(luminance(x, y) - ground) > 40;
        inked += ink ? 1 : 0;
    }
    return inked;
}

// The height from the first to the last row of a picture that shows text (not all one colour).
inline int InkedHeight(const juce::Image& inPicture)
{
    int first = -1, last = -1;
    for (int y = 0; y < inPicture.getHeight(); ++y)
        if (LuminanceDeviation(inPicture.getClippedImage({0, y, inPicture.getWidth(), 1}).createCopy()) >
            6.0)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    return first < 0 ? 0 : last - first + 1;
}

// The window the host embedded the plug-in's own window in: the child of inTopLevel's window
// that holds a window (the toolkit's embedding component); 0 when none.
inline ::Window EmbeddingWindowOf(::Window inTopLevel)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    const auto children = [&](::Window inWindow)
    {
        std::vector<::Window> result;
        ::Window root = 0, parent = 0;
        ::Window* list = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, inWindow, &root, &parent, &list, &count) != 0 && list != nullptr)
            result.assign(list, list + count);
        if (list != nullptr)
            XFree(list);
        return result;
    };
    ::Window found = 0;
    for (const ::Window child : children(inTopLevel))
        if (found == 0 && !children(child).empty())
            found = child;
    XCloseDisplay(display);
    return found;
}

// Keeps the host's embedding of an editor as GTK does (CRedirectingParent) for the editor's
// lifetime: it goes with the editor's component.
class EmbeddingKeeper : private juce::ComponentListener
{
public:
    static void Keep(juce::Component& inEditor, std::unique_ptr<Vst3Host::CRedirectingParent> inEmbedding)
    {
        auto* keeper = new EmbeddingKeeper(std::move(inEmbedding));
        inEditor.addComponentListener(keeper);
    }

private:
    explicit EmbeddingKeeper(std::unique_ptr<Vst3Host::CRedirectingParent> inEmbedding)
        : mEmbedding(std::move(inEmbedding))
    {
    }
    void componentBeingDeleted(juce::Component& inComponent) override
    {
        inComponent.removeComponentListener(this);
        delete this;
    }
    std::unique_ptr<Vst3Host::CRedirectingParent> mEmbedding;
};

// The hosted editor in a window of its own at inTopLeft, shown, the message loop run until it
// has drawn something (a hang guard only). From then on the host's embedding takes the plug-in
// window's own resize and map requests and gives it only the host's size, as GTK's (Ardour's)
// does: the toolkit's own embedding applies whatever the plug-in asks.
inline std::unique_ptr<juce::AudioProcessorEditor> OpenEditorAt(juce::AudioPluginInstance& ioInstance,
                                                                juce::Point<int> inTopLeft)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(ioInstance.createEditor());
    if (editor == nullptr)
        return nullptr;
    editor->setTopLeftPosition(inTopLeft);
    editor->addToDesktop(0);
    editor->setTopLeftPosition(inTopLeft);
    editor->setVisible(true);
    PumpMessages(100);
    if (juce::ComponentPeer* peer = editor->getPeer())
        if (const ::Window embedding = EmbeddingWindowOf(
                static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()))))
        {
            std::string error;
            if (auto redirect = Vst3Host::CRedirectingParent::Take(
                    embedding, Vst3Host::CRedirectingParent::Policy::HostSizeOnly, true, error))
                EmbeddingKeeper::Keep(*editor, std::move(redirect));
        }
    return editor;
}

// A picture for review under the build tree's "editor-shots" folder.
inline bool WriteShot(const juce::Image& inImage, const std::string& inName)
{
    const juce::File file =
        juce::File(BuildPaths::kBuildDir).getChildFile("editor-shots").getChildFile(inName);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(inImage, stream);
}

inline std::string ReadTextFile(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::optional<double> NumericAttribute(const juce::XmlElement& inElement, const char* inName)
{
    if (!inElement.hasAttribute(inName))
        return std::nullopt;
    const juce::String text = inElement.getStringAttribute(inName).trim();
    if (text.isEmpty() || !text.containsOnly("-0123456789."))
        return std::nullopt;
    return text.getDoubleValue();
}

// The first element of a description file that inMatches: its box in reference units, offset
// by every numeric box around it; none when no element matches or a box on the way is no number.
inline std::optional<juce::Rectangle<double>>
FindElementBox(const juce::XmlElement& inElement, juce::Point<double> inOffset,
               const std::function<bool(const juce::XmlElement&)>& inMatches)
{
    const auto x = NumericAttribute(inElement, "x");
    const auto y = NumericAttribute(inElement, "y");
    const juce::Point<double> here =
        inOffset + juce::Point<double>(x.value_or(0.0), y.value_or(0.0));
    if (inMatches(inElement))
    {
        const auto w = NumericAttribute(inElement, "w");
        const auto h = NumericAttribute(inElement, "h");
        if (!x || !y || !w || !h)
            return std::nullopt;
        return juce::Rectangle<double>(here.x, here.y, *w, *h);
    }
    for (const auto* child : inElement.getChildIterator())
        if (auto found = FindElementBox(*child, here, inMatches))
            return found;
    return std::nullopt;
}

// The elements that make a knob, slider, switch or combo box.
inline bool IsEditingElement(const juce::String& inTag)
{
    static const juce::StringArray kEditing{"knob", "fader", "slider", "softknob", "softbar",
                                            "softimageknob", "slidingknob", "imageslider",
                                            "textslider", "imagetextslider", "combobox",
                                            "buttoncontrolled", "icon-buttoncontrolled",
                                            "circularbutton", "ibutton"};
    return kEditing.contains(inTag);
}

// The first element of a bundle's GUI that inMatches: the root's own components, then each
// section file it includes. Reference units (the last resolution's grid).
inline std::optional<juce::Rectangle<double>>
FindElementInBundle(const std::filesystem::path& inResources,
                    const std::function<bool(const juce::XmlElement&)>& inMatches)
{
    auto root =
        juce::XmlDocument::parse(juce::String(ReadTextFile(inResources / "kelvane_vst3_gui.xml")));
    if (root == nullptr)
        return std::nullopt;
    if (const auto* components = root->getChildByName("components"))
        for (const auto* child : components->getChildIterator())
        {
            if (child->getTagName() == "xmlfile_component")
            {
                auto section = juce::XmlDocument::parse(juce::String(ReadTextFile(
                    inResources / child->getStringAttribute("filename").toStdString())));
                if (section == nullptr)
                    continue;
                if (const auto* inner = section->getChildByName("components"))
                    if (auto found = FindElementBox(*inner, {}, inMatches))
                        return found;
            }
            else if (auto found = FindElementBox(*child, {}, inMatches))
                return found;
        }
    return std::nullopt;
}

// The control of inParam in a bundle's GUI.
inline std::optional<juce::Rectangle<double>>
FindControlInBundle(const std::filesystem::path& inResources, const juce::String& inParam)
{
    return FindElementInBundle(inResources,
                               [&](const juce::XmlElement& inElement)
                               {
                                   return inElement.getStringAttribute("param") == inParam &&
                                          IsEditingElement(inElement.getTagName());
                               });
}

// The width of the description's reference grid: its last resolution's.
inline std::optional<double> ReferenceWidth(const std::filesystem::path& inResources)
{
    std::optional<double> width;
    auto readFrom = [&](const juce::XmlElement& inRoot)
    {
        if (const auto* resolutions = inRoot.getChildByName("resolutions"))
            for (const auto* entry : resolutions->getChildIterator())
                if (entry->getTagName() != "xmlfile")
                    if (const auto w = NumericAttribute(*entry, "w"))
                        width = w;
    };
    auto root = juce::XmlDocument::parse(juce::String(ReadTextFile(inResources / "kelvane_vst3_gui.xml")));
    if (root == nullptr)
        return std::nullopt;
    readFrom(*root);
    if (const auto* resolutions = root->getChildByName("resolutions"))
        if (const auto* include = resolutions->getChildByName("xmlfile"))
            if (auto included = juce::XmlDocument::parse(juce::String(ReadTextFile(
                    inResources / include->getStringAttribute("filename").toStdString()))))
                readFrom(*included);
    return width;
}
} // namespace Talvesk::Test
