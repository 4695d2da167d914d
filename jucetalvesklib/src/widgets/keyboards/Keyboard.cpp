/*
 * Builds a playable keyboard from a folder of key pictures whose file names give each picture's
 * state, note and x position. The constructor only checks the settings and scans the folder;
 * InitAsynchronouslyAtTheEnd then creates the key components and stacks them, and LayoutChildren
 * scales them to the keyboard's height. Mouse callbacks turn the pointer's height in a key into a
 * velocity and write it to the key's parameter. The picture follows the parameter, not the mouse:
 * UpdateViewFromModel sets the toggle state, and OnToggleStateChanged then swaps the bounds. Two
 * maps are shared by these steps: mLayouts holds the parts and geometry by note, and mPointers
 * links the note where a press began to the note it sounds now.
 */
#include "jucetalvesklib/src/widgets/keyboards/Keyboard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/keyboards/EightPositionKeys.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kKeyboardNameRule =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";
constexpr const char* kNameRuleTop =
    "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top ";

// The whole token must be a number that fits in 32 bits. "60" gives 60, while "60a", "+60", an
// empty token or an overflowing one throws with the file's path.
int32_t KeyboardDecimal(const std::string& inToken, const fs::path& inFile)
{
    int32_t value = 0;
    const auto result = std::from_chars(inToken.data(), inToken.data() + inToken.size(), value);
    if (result.ec != std::errc() || result.ptr != inToken.data() + inToken.size())
        THROW_EXCEPTION("Keyboard bitmap name has no decimal number in " << inFile.string() << ": "
                                                                         << inToken);
    return value;
}

bool IsBlackNote(int32_t inNote)
{
    return !IsWhiteNote(inNote);
}
} // namespace

// ---- key ----------------------------------------------------------------------------------------

KeyboardKey::KeyboardKey(const std::string& inName, int32_t inNote,
                         UI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : KeyboardKey(inName, inNote, inGenerator, inParamId, "Keyboard", true)
{
}

// inKeyboardKind serves only the error text. The constructor above passes true for the stacked
// layout; a key kind that sets its own layout mode can pass false.
KeyboardKey::KeyboardKey(const std::string& inName, int32_t inNote,
                         UI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                         const char* inKeyboardKind, bool inStackedLayout)
    : ButtonControlled(inName, true, inGenerator, inParamId), mNote(inNote)
{
    SetClickOnPress(true);
    if (inStackedLayout)
        SetLayoutMode(2);
    // A key without a controller is accepted: it shows and takes the mouse but changes no
    // parameter.
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller != nullptr && controller->IsDiscrete())
        THROW_EXCEPTION("Do not use a discrete parameter for "
                        << inKeyboardKind
                        << " keys - it makes the top part of the keys inactive due to a "
                           "velocity < 0.5");
}

// Calls SmartComponent's handler directly and so passes over the button classes in between. The
// velocity is written by the keyboard, which listens to the key; see
// Keyboard::onSmartComponentClicked.
void KeyboardKey::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
}

void KeyboardKey::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
}

// Any value above 0 shows the key as pressed, so even velocity 1 (1/127) does. A key without a
// controller shows as released.
void KeyboardKey::UpdateViewFromModel(int32_t inParamId)
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    const bool pressed = controller != nullptr && controller->GetValue() > 0.0f;
    // The button's own setter would write the parameter back.
    if (GetToggleState() != pressed)
        Button::SetToggleState(pressed);
}

// ---- scan ---------------------------------------------------------------------------------------

KeyBitmapScan ScanKeyBitmaps(const fs::path& inFolder, const std::string& inPrefix,
                             int32_t inFirstNote, int32_t inKeyCount, float inScaleX)
{
    // The error_code forms do not throw, so an unreadable folder simply gives no entries and is
    // reported below as a wrong number of keys.
    KeyBitmapScan scan;
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(inFolder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // The order of a directory listing is unspecified. Sorting by name makes the result repeatable
    // when two files describe the same note and part: the later name wins.
    std::sort(entries.begin(), entries.end(),
              [](const auto& inA, const auto& inB)
              { return inA.path().filename().string() < inB.path().filename().string(); });
    for (const fs::directory_entry& entry : entries)
    {
        if (entry.is_directory(error))
            continue;
        const fs::path& file = entry.path();
        const std::vector<std::string> tokens = SplitKeyName(file.stem().string());
        // Short names are skipped without an error, so other files may share the folder. From five
        // tokens on, a name must follow the rule. In key_up_60_bounds_120_160_top, token 1 is the
        // state, 2 the note, 4 the start x and 6 the part.
        if (tokens.size() < 5)
            continue;
        if (tokens[0] != "key" || tokens[3] != "bounds")
            THROW_EXCEPTION(kKeyboardNameRule << file.string());
        const int32_t note = KeyboardDecimal(tokens[2], file);
        // Notes outside the requested range are dropped, so a folder may hold more keys than the
        // keyboard shows. With first note 60 and 12 keys, 60 to 71 stay and 72 is ignored.
        if (note < inFirstNote || note >= inFirstNote + inKeyCount)
            continue;
        if (tokens[1] != "up" && tokens[1] != "down")
            THROW_EXCEPTION(kKeyboardNameRule << file.string());
        // Only a seventh token names a part; a name without one counts as the top.
        bool bottom = false;
        if (tokens.size() == 7)
        {
            if (tokens[6] != "top" && tokens[6] != "bottom")
                THROW_EXCEPTION(kNameRuleTop << file.string());
            bottom = tokens[6] == "bottom";
        }
        // One released picture with a part suffix, even "top", switches the whole keyboard to
        // two-part handling. That changes the stacking order, the drag rules and the lifetime of
        // the mPointers entries.
        const bool released = tokens[1] == "up";
        if (released && tokens.size() == 7)
            scan.mHasBottomParts = true;
        // The path is built on inPrefix and not on the scanned folder, because the prefix may
        // still hold the size placeholder.
        const std::string path = inPrefix + "/" + file.filename().string();
        // The scaled position is truncated: 121 with a scale of 0.5 gives 60.
        const auto x =
            static_cast<int32_t>(static_cast<float>(KeyboardDecimal(tokens[4], file)) * inScaleX);
        // The x position is kept per state and not per part, so the top and bottom pictures of one
        // state share the value of the last file read.
        KeyBitmaps& key = scan.mKeys[note];
        (released ? (bottom ? key.mReleasedBottom : key.mReleasedTop)
                  : (bottom ? key.mPressedBottom : key.mPressedTop)) = path;
        (released ? key.mReleasedX : key.mPressedX) = x;
    }
    // This counts distinct notes, not files. As notes outside the range were dropped, an equal
    // count means that the range has no gap, though a note may still lack one of its pictures.
    const auto found = static_cast<int32_t>(scan.mKeys.size());
    if (found != inKeyCount)
        THROW_EXCEPTION("Nb keys in xml (" << inKeyCount << ") is different of nb resources files ("
                                           << found << ")");
    if (found > 0 && scan.mKeys.begin()->first != inFirstNote)
        THROW_EXCEPTION("Midi Note found in xml (" << inFirstNote << ") is not in the file ("
                                                   << scan.mKeys.begin()->first << ")");
    return scan;
}

// Works from both ends towards the middle. Each call to front puts a part above those raised
// before, so the middle parts end up highest. For first note 60 and 5 keys, the first pass raises
// top 61, top 63, bottom 60 and bottom 64; the second raises top 62 twice, then bottoms 61 and 63;
// bottom 62 comes last. Parts that do not exist are skipped.
void BringKeyPartsToFront(int32_t inFirstNote, int32_t inCount,
                          const std::function<juce::Component*(int32_t)>& inTop,
                          const std::function<juce::Component*(int32_t)>& inBottom)
{
    const int32_t f = inFirstNote;
    const int32_t n = inCount;
    const auto front = [](juce::Component* inKey)
    {
        // The false argument keeps toFront from taking the keyboard focus.
        if (inKey != nullptr)
            inKey->toFront(false);
    };
    for (int32_t i = 0; i < n / 2; ++i)
    {
        front(inTop(f + i + 1));
        front(inTop(f + n - 2 - i));
        front(inBottom(f + i));
        front(inBottom(f + n - 1 - i));
        // Two white neighbours, such as 64 and 65, have no black key between them. The bottom of
        // 64 was just raised, so the top of 65 is raised again to lie above it.
        if (IsWhiteNote(f + i) && IsWhiteNote(f + i + 1))
            front(inTop(f + i + 1));
        // The same rule seen from the right end: after the bottom of 65, the top of 64 is raised
        // again.
        if (IsWhiteNote(f + n - 1 - i) && IsWhiteNote(f + n - 2 - i))
            front(inTop(f + n - 2 - i));
    }
    // With an odd count the loop never raises the bottom of the middle key; with an even count
    // this raises one that the loop has already handled.
    if (IsWhiteNote(f + n / 2))
        front(inBottom(f + n / 2));
}

// ---- keyboard -----------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> Keyboard::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const UI::SShared::Node* style = shared.GetStyleNode(&node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    const auto required = [&](const char* inName)
    {
        const auto* attribute = node.first_attribute(inName);
        if (attribute == nullptr)
            THROW_EXCEPTION(": Attribute (" << inName << ") required not defined");
        return std::string(attribute->value(), attribute->value_size());
    };
    Settings settings;
    settings.mFolder = shared.ResolveConstants(required("img-path"));
    // Called only for its exception: a missing attribute is reported in the same words as for
    // img-path. The value itself is read by the next call, which also accepts expressions with the
    // shared constants. nb-keys below works the same way.
    required("midi-first");
    settings.mFirstNote = XMLUtils::GetRequiredIntAttribute(
        "midi-first", &node, nullptr, variables, {}, std::numeric_limits<int32_t>::max());
    required("nb-keys");
    settings.mKeyCount = XMLUtils::GetRequiredIntAttribute("nb-keys", &node, nullptr, variables, {},
                                                           std::numeric_limits<int32_t>::max());
    const auto params = UI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    // Only the first id of a list is used; CreateKeys gives the following keys the ids that come
    // after it.
    settings.mFirstParamId = params.mIds.empty() ? params.mId : params.mIds.front();
    settings.mScaleX = XMLUtils::GetFloatAttributeWithVariables(
        "scale-keys-pos-x", &node, nullptr, 1.0f, variables, std::numeric_limits<float>::max());
    settings.mTransparency =
        XMLUtils::GetIntAttributeWithVariables("transparency", &node, nullptr, 0, variables,
                                               std::numeric_limits<int32_t>::max()) > 0;
    settings.mAdjustSpacing =
        XMLUtils::GetIntAttributeWithVariables("adjust-spacing", &node, nullptr, 0, variables,
                                               std::numeric_limits<int32_t>::max()) > 0;
    settings.mMinimalSpacing = XMLUtils::GetIntAttributeWithVariables(
        "minimal-spacing", &node, nullptr, 0, variables, std::numeric_limits<int32_t>::max());
    // This margin and only-200p-images may also come from the style node; without either attribute
    // the default in Settings stays. The result of the expression is truncated to whole pixels.
    if (const auto* margin = XMLUtils::FindAttribute("drag-margin", &node, style))
        settings.mDragMargin = static_cast<int32_t>(ArithmeticExpression::Evaluate(
            std::string_view(margin->value(), margin->value_size()), variables));
    if (const auto* only = XMLUtils::FindAttribute("only-200p-images", &node, style))
        settings.mOnly200pImages = xml_tools::GetBoolAttribute(only, node.name(), variables);
    return std::make_unique<Keyboard>(ioRequest.mTitle, settings, shared.mControllerGenerator);
}

Keyboard::Keyboard(const std::string& inName, const Settings& inSettings,
                   UI::IParameterControllerGenerator* inGenerator)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mSettings(inSettings),
      mGenerator(inGenerator)
{
    // Placement reads the first note's key: a keyboard without keys has nothing to place.
    if (mSettings.mKeyCount <= 0)
        THROW_EXCEPTION(inName << ": nb-keys must be at least 1");
    // The folder may name the picture size; keys that must follow a later size change keep the
    // placeholder in their paths, which the image manager resolves at each load.
    const std::string resolved = GetConstantValue(
        mSettings.mFolder, {{"__SIZE__", TalveskImageManager::GetInstance()->GetCurrentSize()}});
    // FindFile fills root with the place where the folder was found; the full path is root
    // followed by the relative folder.
    std::string root;
    Resources* resources = Resources::GetInstance();
    if (!resources->FindFile(resolved, root, true))
        THROW_EXCEPTION(inName << ": key bitmap folder not found: " << resolved);
    const std::string folder = root + resolved;
    std::string prefix = folder;
    // Swaps the resolved folder for the one written in the settings. With root "res/", setting
    // "kbd/__SIZE__" and current size "big", the scan reads "res/kbd/big" while the stored paths
    // start with "res/kbd/__SIZE__". With mOnly200pImages the paths stay tied to the folder found
    // here.
    if (!mSettings.mOnly200pImages)
        prefix = folder.substr(0, folder.find(resolved)) + mSettings.mFolder;
    mScan = ScanKeyBitmaps(folder, prefix, mSettings.mFirstNote, mSettings.mKeyCount,
                           mSettings.mScaleX);
}

// The keyboard is registered as a listener on its keys and must be taken off while both still
// exist. This relies on the plain pointers in mLayouts still pointing to live keys.
Keyboard::~Keyboard()
{
    for (auto& [note, layout] : mLayouts)
        for (KeyboardKey* key : {layout.mTop, layout.mBottom})
            if (key != nullptr)
                key->RemoveListener(this);
}

// Returns null for a note that is not on the keyboard; NoteOnMouse and NoteOffMouse use this as
// their validity check.
KeyboardKey* Keyboard::GetTopKey(int32_t inNote) const
{
    const auto found = mLayouts.find(inNote);
    return found != mLayouts.end() ? found->second.mTop : nullptr;
}

KeyboardKey* Keyboard::GetBottomKey(int32_t inNote) const
{
    const auto found = mLayouts.find(inNote);
    return found != mLayouts.end() ? found->second.mBottom : nullptr;
}

// Empty for an unknown note. The width and height are those computed by the last LayoutChildren,
// including any spacing adjustment.
juce::Rectangle<int> Keyboard::GetReleasedBounds(int32_t inNote) const
{
    const auto found = mLayouts.find(inNote);
    if (found == mLayouts.end())
        return {};
    const Layout& l = found->second;
    return {l.mReleasedX, 0, l.mReleasedW, l.mReleasedH};
}

// Creates the components without adding them to the keyboard; PlaceKey does that. Both parts of a
// note get the same parameter id and so show the same pressed state.
void Keyboard::CreateKeys()
{
    const std::string name = getName().toStdString();
    int32_t rank = 0;
    for (const auto& [note, bitmaps] : mScan.mKeys)
    {
        // The map is ordered by note, so ids rise with pitch: with a first id of 10 and a first
        // note of 60, note 62 gets id 12. A first id of -1 leaves every key without a parameter.
        const int32_t id = mSettings.mFirstParamId == -1 ? -1 : mSettings.mFirstParamId + rank;
        Layout& layout = mLayouts[note];
        layout.mTop = new KeyboardKey(name + "_" + std::to_string(note), note, mGenerator, id);
        // The hover roles take the same pictures as the plain ones, so moving the mouse over a key
        // does not change its look.
        for (const char* role : {"img-on", "img-hover-on"})
            layout.mTop->SetImage(role, bitmaps.mPressedTop, false);
        for (const char* role : {"img-off", "img-hover-off"})
            layout.mTop->SetImage(role, bitmaps.mReleasedTop, false);
        if (mScan.mHasBottomParts && !bitmaps.mReleasedBottom.empty())
        {
            layout.mBottom = new KeyboardKey(name + "_" + std::to_string(note) + "_Bottom", note,
                                             mGenerator, id);
            for (const char* role : {"img-on", "img-hover-on"})
                layout.mBottom->SetImage(role, bitmaps.mPressedBottom, false);
            for (const char* role : {"img-off", "img-hover-off"})
                layout.mBottom->SetImage(role, bitmaps.mReleasedBottom, false);
        }
        layout.mPressedX = bitmaps.mPressedX;
        layout.mReleasedX = bitmaps.mReleasedX;
        ++rank;
    }
}

// A z-order of -1 adds the key in front of its siblings and 0 adds it behind them. Without
// transparency, lower notes therefore lie above higher ones. With transparency, the first half is
// stacked the other way: five keys end, from front to back, as ranks 1, 0, 2, 3, 4.
void Keyboard::PlaceKey(KeyboardKey* inKey, size_t inRank, size_t inCount, int32_t inX)
{
    inKey->AddListener(this);
    addChildComponent(inKey, mSettings.mTransparency && inRank < inCount / 2 ? -1 : 0);
    inKey->setVisible(true);
    // A picture that fails to load gives a key of zero width, which LayoutChildren then leaves
    // out.
    const juce::Image image = inKey->GetImage("img-off");
    inKey->setBounds(inX, 0, image.getWidth(), image.getHeight());
    AddChild(inKey);
}

// May run again on a keyboard that already has keys, so it first takes the old ones down. The
// listener is removed while the pointers are valid, and the maps are emptied before ClearChildren
// so that they keep no pointer to a removed key.
void Keyboard::InitAsynchronouslyAtTheEnd()
{
    for (auto& [note, layout] : mLayouts)
        for (KeyboardKey* key : {layout.mTop, layout.mBottom})
            if (key != nullptr)
                key->RemoveListener(this);
    mLayouts.clear();
    mPointers.clear();
    ClearChildren();
    CreateKeys();
    // There is a first entry because the constructor refuses a key count below 1 and the scan
    // refuses a count that differs from it.
    const Layout& first = mLayouts.begin()->second;
    // Shifts the keyboard so that its leftmost picture starts at 0. If the first key has pressed x
    // 118 and released x 120, the offset is 118 and they become 0 and 2.
    mKeyOffset = std::min(first.mPressedX, first.mReleasedX);
    const size_t count = mLayouts.size();
    size_t rank = 0;
    for (auto& [note, layout] : mLayouts)
    {
        layout.mPressedX -= mKeyOffset;
        layout.mReleasedX -= mKeyOffset;
        PlaceKey(layout.mTop, rank, count, layout.mReleasedX);
        if (layout.mBottom != nullptr)
            PlaceKey(layout.mBottom, rank, count, layout.mReleasedX);
        ++rank;
    }
    // Replaces the order made by PlaceKey, so every part must have been added before this point.
    if (mScan.mHasBottomParts)
        BringKeyPartsToFront(
            mSettings.mFirstNote, static_cast<int32_t>(count),
            [this](int32_t inNote) -> juce::Component* { return GetTopKey(inNote); },
            [this](int32_t inNote) -> juce::Component* { return GetBottomKey(inNote); });
    LayoutChildren();
}

// Both parts always get identical bounds; which part the mouse meets is therefore decided by
// stacking and hit testing, not by position.
void Keyboard::SetKeyBounds(int32_t inNote, bool inPressed)
{
    const auto found = mLayouts.find(inNote);
    if (found == mLayouts.end())
        return;
    const Layout& l = found->second;
    const juce::Rectangle<int> bounds =
        inPressed ? juce::Rectangle<int>(l.mPressedX, 0, l.mPressedW, l.mPressedH)
                  : juce::Rectangle<int>(l.mReleasedX, 0, l.mReleasedW, l.mReleasedH);
    for (KeyboardKey* key : {l.mTop, l.mBottom})
        if (key != nullptr)
            key->setBounds(bounds);
}

void Keyboard::LayoutChildren()
{
    // The base class must place the children first, since the x positions are read back from the
    // keys just below.
    SmartComponent::LayoutChildren();
    const auto h = static_cast<float>(getHeight());
    for (auto& [note, l] : mLayouts)
    {
        if (l.mTop == nullptr || l.mTop->getWidth() <= 0)
            continue;
        // From here on both states share the key's current x; they differ only in width and
        // height.
        l.mPressedX = l.mReleasedX = l.mTop->getX();
        for (const auto& [role, w, hh] : {std::tuple{"img-on", &l.mPressedW, &l.mPressedH},
                                          std::tuple{"img-off", &l.mReleasedW, &l.mReleasedH}})
        {
            const juce::Image image = l.mTop->GetImage(role);
            if (!image.isValid() || image.getHeight() <= 0)
                continue;
            // Fits each picture to the keyboard's full height and keeps its proportions: a 40 x
            // 200 picture in a keyboard 100 high becomes 20 x 100. A state without a valid picture
            // keeps its earlier size.
            const float s = h / static_cast<float>(image.getHeight());
            *w = static_cast<int32_t>(static_cast<float>(image.getWidth()) * s);
            *hh = static_cast<int32_t>(static_cast<float>(image.getHeight()) * s);
        }
        SetKeyBounds(note, false);
    }
    if (!mSettings.mAdjustSpacing)
        return;
    // The distance back to the previous white key, by pitch class (black keys have none).
    static constexpr int32_t kBack[12] = {1, 0, 2, 0, 2, 1, 0, 2, 0, 2, 0, 2};
    // All gaps are measured before any width changes, as each adjustment below would otherwise
    // distort the next measurement. An entry holds the left key of a pair, since that is the one
    // to be resized.
    std::vector<std::pair<int32_t, int32_t>> pairs;
    int32_t smallest = 1000;
    for (auto& [note, l] : mLayouts)
    {
        // The double remainder keeps the index in 0 to 11 for negative notes too: -1 gives 11.
        const int32_t back = kBack[((note % 12) + 12) % 12];
        if (back == 0 || l.mTop == nullptr || l.mTop->getWidth() <= 0)
            continue;
        const auto previous = mLayouts.find(note - back);
        if (previous == mLayouts.end())
            continue;
        const int32_t gap = l.mPressedX - (previous->second.mPressedX + previous->second.mPressedW);
        pairs.emplace_back(note - back, gap);
        smallest = std::min(smallest, gap);
    }
    // Evens out the gaps by changing widths, never positions. With gaps 3 and 5 and a minimal
    // spacing of 0 the target is 3, and the key left of the wider gap grows by 2. With a minimal
    // spacing of 4, one key shrinks by 1 and the other grows by 1.
    const int32_t target = std::max(mSettings.mMinimalSpacing, smallest);
    for (const auto& [previous, gap] : pairs)
        if (gap != target)
        {
            Layout& l = mLayouts[previous];
            l.mPressedW += gap - target;
            l.mReleasedW += gap - target;
            SetKeyBounds(previous, false);
        }
}

// For a black key (first flag alone) the ratio is doubled, so full velocity is reached halfway
// down. At y 30 in a key 100 high, a white key gives 38 and a black key 76. A key without height
// gives 127.
int32_t Keyboard::ComputeVelocity(bool inFirst, bool inSecond, float inY, float inHeight)
{
    float ratio = inHeight > 0.0f ? inY / inHeight : 1.0f;
    if (inFirst && !inSecond)
        ratio *= 2.0f;
    return VelocityForRatio(ratio);
}

// Velocity 0 is the release. Press and release are each a complete gesture of their own, and the
// toggle state is left alone because it follows from the parameter.
void Keyboard::PressKey(KeyboardKey& inKey, int32_t inVelocity)
{
    const float x = static_cast<float>(inVelocity) * (1.0f / 127.0f);
    UI::IParameterController* controller = inKey.FindParamController(-1);
    if (controller == nullptr)
        return;
    TLOG("gui_event", eLogNotice,
         "Keyboard key clicked, param:" << controller->GetName() << " velocity:" << x);
    controller->BeginGesture();
    controller->SetValueFromGui(x, true);
    controller->EndGesture();
}

// inParentKey is the note where the mouse went down and stays the map key during a drag: a press
// begun on 60 and moved to 64 is stored as mPointers[60].mNote = 64. An unknown note is logged and
// leaves the entry as it was.
void Keyboard::NoteOnMouse(int32_t inKeyNum, int32_t inVelocity, int32_t inParentKey)
{
    KeyboardKey* key = GetTopKey(inKeyNum);
    if (key == nullptr)
    {
        TLOG_AT("midi", eLogError,
                "Midi Note sent not enabled on Keyboard" << TLOG_VALUE(inKeyNum)
                                                         << TLOG_VALUE(inParentKey));
        return;
    }
    mPointers[inParentKey].mNote = inKeyNum;
    PressKey(*key, inVelocity);
}

// Releases the note that the press sounds now, which after a drag is not the parent note. Without
// an entry the lookup falls back to -1, which is logged.
void Keyboard::NoteOffMouse(int32_t inParentKey)
{
    const auto found = mPointers.find(inParentKey);
    const int32_t current = found != mPointers.end() ? found->second.mNote : -1;
    KeyboardKey* key = GetTopKey(current);
    if (key == nullptr)
    {
        TLOG_AT("midi", eLogError,
                "Midi Note sent not enabled on Keyboard" << TLOG_VALUE(inParentKey));
        return;
    }
    PressKey(*key, 0);
    // With two-part keys the entry must survive a note change, because OnMouseDrag still needs the
    // stored pointer position; OnMouseUp erases it. Otherwise the next NoteOnMouse creates a new
    // one.
    if (!mScan.mHasBottomParts)
        mPointers.erase(inParentKey);
}

void Keyboard::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                       const juce::MouseEvent& inEvent)
{
    auto* key = dynamic_cast<KeyboardKey*>(&inComponent);
    if (key == nullptr)
        return;
    const int32_t note = key->GetNote();
    const int32_t v = ComputeVelocity(IsBlackNote(note), false, inEvent.position.y,
                                      static_cast<float>(key->getHeight()));
    NoteOnMouse(note, v, note);
    if (mScan.mHasBottomParts)
    {
        // Event positions are relative to the clicked key. Adding the key's origin gives keyboard
        // coordinates, in which OnMouseDrag compares.
        PointerNote& pointer = mPointers[note];
        pointer.mLastX = key->getX() + inEvent.x;
        pointer.mLastY = key->getY() + inEvent.y;
    }
}

// The event comes from the key where the press began, wherever the pointer is now, so its note
// finds the right entry.
void Keyboard::OnMouseUp(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    auto* key = dynamic_cast<KeyboardKey*>(&inComponent);
    if (key == nullptr)
        return;
    NoteOffMouse(key->GetNote());
    if (mScan.mHasBottomParts)
        mPointers.erase(key->GetNote());
}

// The release must come first: NoteOffMouse reads the sounding note from the entry that
// NoteOnMouse then overwrites. ioPointer is read only before that, since NoteOffMouse may erase
// the entry it refers to.
void Keyboard::ChangeDraggedNote(const juce::MouseEvent& inEvent, KeyboardKey& inPressed,
                                 KeyboardKey& inTarget, PointerNote& ioPointer)
{
    const int32_t parent = inPressed.GetNote();
    TLOG("gui_event", eLogNotice, "Drag kbd - release note " << ioPointer.mNote);
    NoteOffMouse(parent);
    const int32_t v = VelocityForRatio(
        inTarget.getHeight() > 0 ? inEvent.position.y / static_cast<float>(inTarget.getHeight())
                                 : 1.0f);
    TLOG("gui_event", eLogNotice,
         "Drag event from " << parent << " to " << inTarget.GetNote() << "(velo:" << v << ")");
    NoteOnMouse(inTarget.GetNote(), v, parent);
}

void Keyboard::OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    auto* pressed = dynamic_cast<KeyboardKey*>(&inComponent);
    if (pressed == nullptr)
        return;
    // Drag events keep arriving from the pressed key, so the point is converted to keyboard
    // coordinates to find the key under it. Outside all keys the cast gives null and the current
    // note goes on sounding.
    const juce::Point<int> p(pressed->getX() + inEvent.x, pressed->getY() + inEvent.y);
    auto* target = dynamic_cast<KeyboardKey*>(getComponentAt(p));
    const auto found = mPointers.find(pressed->GetNote());
    if (target == nullptr || found == mPointers.end())
        return;
    PointerNote& pointer = found->second;
    const int32_t current = pointer.mNote;
    const int32_t t = target->GetNote();
    if (!mScan.mHasBottomParts)
    {
        if (t != current)
            ChangeDraggedNote(inEvent, *pressed, *target, pointer);
        return;
    }
    // The margin follows the display scale and is rounded up: 3 at a scale of 1.5 gives 5.
    const auto m = static_cast<int32_t>(
        std::ceil(static_cast<float>(mSettings.mDragMargin) * GetScaleFactor()));
    const int32_t yInTarget = p.y - target->getY();
    // A new note needs a move of more than the margin in its direction since the last change,
    // which stops flicker at key borders. With a last x of 100 and a margin of 5, x 105 keeps the
    // note and 106 may move to a higher one. Going down from black to white, or up from white to
    // black, is judged by height instead.
    const bool change =
        (t > current && p.x > pointer.mLastX + m) || (t < current && p.x < pointer.mLastX - m) ||
        (IsBlackNote(current) && IsWhiteNote(t) && yInTarget > pointer.mLastY + m) ||
        (IsWhiteNote(current) && IsBlackNote(t) && yInTarget < pointer.mLastY - m);
    if (!change)
        return;
    pointer.mLastX = p.x;
    pointer.mLastY = p.y;
    ChangeDraggedNote(inEvent, *pressed, *target, pointer);
}

// Either part may report the change; the bounds of both are then set for the new state.
void Keyboard::OnToggleStateChanged(UI::SmartComponent& inComponent)
{
    if (auto* key = dynamic_cast<KeyboardKey*>(&inComponent))
        SetKeyBounds(key->GetNote(), key->GetToggleState());
}

bool RegisterKeyboardWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"keyboard", {}, 0, &Keyboard::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
