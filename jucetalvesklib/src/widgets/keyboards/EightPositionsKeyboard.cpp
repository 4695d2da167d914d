/*
 * Shows a keyboard whose overlapping key pictures change with the neighbouring keys, and turns
 * mouse presses and drags into note parameters. The constructor scans the pictures;
 * InitAsynchronouslyAtTheEnd later creates the keys in a container that keeps picture coordinates
 * and is scaled as a whole. A mouse event finds a key, computes a velocity from the height of the
 * click and writes it to that key's parameter. Pictures are not touched on that path: they follow
 * when a key reports a changed toggle state, which updates mState and refreshes the keys
 * concerned. mPointers links the key where the mouse went down to the note it currently plays.
 */
#include "jucetalvesklib/src/widgets/keyboards/EightPositionsKeyboard.h"

#include <algorithm>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

namespace
{
std::map<int32_t, KeyPositionPictures>
FindAndScan(const std::string& inName, const EightPositionsKeyboard::Settings& inSettings)
{
    // Placement reads the first note's key: a keyboard without keys has nothing to place.
    if (inSettings.mKeyCount <= 0)
        THROW_EXCEPTION(inName << ": nb-keys must be at least 1");
    // The folder may name the picture size: the stored paths keep the placeholder, so that the
    // pictures follow later size changes.
    const std::string resolved = GetConstantValue(
        inSettings.mFolder, {{"__SIZE__", TalveskImageManager::GetInstance()->GetCurrentSize()}});
    std::string root;
    if (!Resources::GetInstance()->FindFile(resolved + "/info.txt", root, true))
        THROW_EXCEPTION(inName << ": key folder not found: " << resolved);
    // File names, and the x positions in them, are read once from the current size's folder. When
    // the folder name holds the placeholder, the other sizes' folders therefore need files with
    // the same names.
    return ScanEightPositionFolders(root + resolved, inSettings.mFirstNote, inSettings.mKeyCount,
                                    root + inSettings.mFolder);
}

// An empty path, as for a part without a picture at some position, gives an invalid image without
// asking the image manager.
juce::Image LoadPositionPicture(const std::string& inPath)
{
    return inPath.empty() ? juce::Image() : TalveskImageManager::GetInstance()->LoadImage(inPath);
}
} // namespace

// ---- key ----------------------------------------------------------------------------------------

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& inName, int32_t inNote,
                                                     UI::IParameterControllerGenerator* inGenerator,
                                                     int32_t inParamId,
                                                     std::vector<std::string> inPaths)
    : KeyboardKey(inName, inNote, inGenerator, inParamId, "EightPositionsKeyboard", false),
      mPaths(std::move(inPaths))
{
}

// inPosition counts from 0. The list can be shorter than eight entries, so a position beyond it is
// logged and gives an empty path. The size placeholder is replaced at each call, which lets a
// reload pick up a changed picture size.
std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int32_t inPosition) const
{
    if (inPosition < 0 || static_cast<size_t>(inPosition) >= mPaths.size())
    {
        TLOG_AT("internal", eLogError,
                "[EightPositionsKeyboard] Trying to access an element at an invalid position, "
                "mPositionPaths size : "
                    << mPaths.size() << " , position : " << inPosition);
        return {};
    }
    const std::string& path = mPaths[static_cast<size_t>(inPosition)];
    if (path.empty())
        TLOG_AT("internal", eLogError, "[EightPositionsKeyboard] Position path is an empty string");
    return GetConstantValue(path,
                            {{"__SIZE__", TalveskImageManager::GetInstance()->GetCurrentSize()}});
}

void EightPositionsKeyboardKey::SetPosition(int32_t inPosition)
{
    // Key refreshes often ask for the position already shown, so the load is skipped then. An
    // invalid picture is tried again. A changed picture size isn't noticed here, which is why
    // LayoutChildren calls ReloadPicture itself.
    if (inPosition == mPosition && mPicture.isValid())
        return;
    mPosition = inPosition;
    ReloadPicture();
}

void EightPositionsKeyboardKey::ReloadPicture()
{
    mPicture = LoadPositionPicture(GetKeyPositionImagePath(mPosition));
    repaint();
}

// Null stands for "no picture loaded"; drawing, hit testing and the black key measurement all
// check for it.
const juce::Image* EightPositionsKeyboardKey::Picture() const
{
    return mPicture.isValid() ? &mPicture : nullptr;
}

void EightPositionsKeyboardKey::Draw(juce::Graphics& ioGraphics)
{
    // The picture is stretched to the key's bounds, which were measured when the keys were built,
    // so a picture of another size still fills the same place.
    if (const juce::Image* picture = Picture())
        ioGraphics.drawImage(*picture, getLocalBounds().toFloat());
}

// Key bounds overlap, so the picture's opaque pixels decide which key is hit: where this returns
// false, JUCE goes on to the components behind. The drag handler depends on it too, through
// getComponentAt.
bool EightPositionsKeyboardKey::hitTest(int inX, int inY)
{
    TLOG("gui_event", eLogNotice, "Down  on component " << getName());
    const juce::Image* picture = Picture();
    if (picture == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return false;
    // Converts from key to picture pixels, as the two sizes can differ: x 20 on a key 50 wide is
    // column 40 of a picture 100 wide.
    const int x = inX * picture->getWidth() / getWidth();
    const int y = inY * picture->getHeight() / getHeight();
    if (x < 0 || y < 0 || x >= picture->getWidth() || y >= picture->getHeight())
        return false;
    // Alpha runs from 0 to 255, so a pixel counts from 64 up, about a quarter opaque.
    return picture->getPixelAt(x, y).getAlpha() > 63;
}

// ---- keyboard -----------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> EightPositionsKeyboard::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const ExpressionVariables variables(shared.mDoubleConstants);
    const auto* folder = node.first_attribute("img-path");
    if (folder == nullptr)
        THROW_EXCEPTION(": Attribute (img-path) required not defined");
    Settings settings;
    settings.mFolder = shared.ResolveConstants(std::string(folder->value(), folder->value_size()));
    settings.mFirstNote = XMLUtils::GetRequiredIntAttribute(
        "midi-first", &node, nullptr, variables, {}, std::numeric_limits<int32_t>::max());
    settings.mKeyCount = XMLUtils::GetRequiredIntAttribute("nb-keys", &node, nullptr, variables, {},
                                                           std::numeric_limits<int32_t>::max());
    const auto params = UI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    // One parameter id is enough: the keys take consecutive ids from it, in note order. An id of
    // -1 leaves the keys without a parameter.
    settings.mFirstParamId = params.mIds.empty() ? params.mId : params.mIds.front();
    settings.mScaleX = XMLUtils::GetFloatAttributeWithVariables(
        "scale-keys-pos-x", &node, nullptr, 1.0f, variables, std::numeric_limits<float>::max());
    settings.mTransparency =
        XMLUtils::GetIntAttributeWithVariables("transparency", &node, nullptr, 0, variables,
                                               std::numeric_limits<int32_t>::max()) > 0;
    // The default of -1 means "not given"; the playable part of the black keys is then measured
    // from a picture.
    settings.mBlackKeyHeight = XMLUtils::GetIntAttributeWithVariables(
        "black-key-height", &node, nullptr, -1, variables, std::numeric_limits<int32_t>::max());
    return std::make_unique<EightPositionsKeyboard>(ioRequest.mTitle, settings,
                                                    shared.mControllerGenerator);
}

// mState is built from mPictures, so mPictures has to be declared before it in the class. A bad
// folder or key count throws here, before any key exists.
EightPositionsKeyboard::EightPositionsKeyboard(const std::string& inName,
                                               const Settings& inSettings,
                                               UI::IParameterControllerGenerator* inGenerator)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mSettings(inSettings),
      mGenerator(inGenerator), mPictures(FindAndScan(inName, inSettings)), mState(mPictures)
{
}

// Unhooks the keyboard from its keys before its base classes are destroyed, so that no key calls
// back into a partly destroyed object.
EightPositionsKeyboard::~EightPositionsKeyboard()
{
    for (auto& [note, keys] : mKeys)
        for (EightPositionsKeyboardKey* key : {keys.first, keys.second})
            if (key != nullptr)
                key->RemoveListener(this);
}

// The pair in mKeys is (lower, upper), hence second for the upper part. Null means that the note
// is not on this keyboard.
EightPositionsKeyboardKey* EightPositionsKeyboard::GetUpperKey(int32_t inNote) const
{
    const auto found = mKeys.find(inNote);
    return found != mKeys.end() ? found->second.second : nullptr;
}

// Null for an unknown note, and also for a key that has no lower part, such as a black key.
EightPositionsKeyboardKey* EightPositionsKeyboard::GetLowerKey(int32_t inNote) const
{
    const auto found = mKeys.find(inNote);
    return found != mKeys.end() ? found->second.first : nullptr;
}

// Builds the container and keys from the scanned pictures, and can run again. The old keys are
// unhooked and the maps that refer to them emptied before ClearChildren, so that no stale key
// pointer stays behind.
void EightPositionsKeyboard::InitAsynchronouslyAtTheEnd()
{
    for (auto& [note, keys] : mKeys)
        for (EightPositionsKeyboardKey* key : {keys.first, keys.second})
            if (key != nullptr)
                key->RemoveListener(this);
    mKeys.clear();
    mSizes.clear();
    ClearChildren();
    const std::string name = getName().toStdString();
    mContainer = new UI::SmartComponent(name + "_Transformed");
    addAndMakeVisible(mContainer);
    AddChild(mContainer);
    mTotalWidth = -1;
    int32_t rank = 0;
    int32_t height = 0;
    for (const auto& [note, pictures] : mPictures)
    {
        // Notes are consecutive and mPictures is ordered, so rank is the distance from the first
        // note: with first parameter 200 and first note 36, note 38 gets 202.
        const int32_t id = mSettings.mFirstParamId == -1 ? -1 : mSettings.mFirstParamId + rank;
        std::vector<std::string> upper;
        std::vector<std::string> lower;
        std::array<juce::Rectangle<int>, 8>& sizes = mSizes[note];
        // Stops at the first position without an upper picture; later positions keep an empty
        // rectangle and have no path. The lower list grows in step with the upper one, so an index
        // means the same position in both, and may contain empty paths.
        for (size_t j = 0; j < 8 && !pictures.mUpper[j].empty(); ++j)
        {
            upper.push_back(pictures.mUpper[j]);
            lower.push_back(pictures.mLower[j]);
            const juce::Image picture = LoadPositionPicture(GetConstantValue(
                pictures.mUpper[j],
                {{"__SIZE__", TalveskImageManager::GetInstance()->GetCurrentSize()}}));
            // The upper picture sets the bounds used for both parts. The total width is the
            // rightmost edge over all keys and positions: x 300 with a width of 80 reaches 380.
            sizes[j] = {pictures.mX[j], 0, picture.getWidth(), picture.getHeight()};
            mTotalWidth = std::max(mTotalWidth, pictures.mX[j] + picture.getWidth());
            height = std::max(height, picture.getHeight());
        }
        EightPositionsKeyboardKey* lowerKey = nullptr;
        // Both parts of a white key get the same note and parameter id, so pressing either one
        // plays the same note.
        if (IsWhiteNote(note) && !pictures.mLower[0].empty())
            lowerKey = new EightPositionsKeyboardKey(name + "_" + std::to_string(note) + "_Lower",
                                                     note, mGenerator, id, lower);
        auto* upperKey = new EightPositionsKeyboardKey(name + "_" + std::to_string(note) + "_Upper",
                                                       note, mGenerator, id, upper);
        mKeys[note] = {lowerKey, upperKey};
        ++rank;
    }
    // Sized before the keys arrive: a later resize would lay them out again from nothing.
    mContainerHeight = height;
    mContainer->setBounds(0, 0, std::max(mTotalWidth, 0), height);
    const size_t count = mKeys.size();
    size_t index = 0;
    for (auto& [note, keys] : mKeys)
    {
        for (EightPositionsKeyboardKey* key : {keys.second, keys.first})
            if (key != nullptr)
            {
                key->AddListener(this);
                // In JUCE, -1 inserts in front of the other children and 0 behind them. With
                // transparency and 61 keys, the first 30 each go in front of those before; the
                // others, or all keys without transparency, go to the back.
                mContainer->addChildComponent(
                    key, mSettings.mTransparency && index < count / 2 ? -1 : 0);
                key->setVisible(true);
                mContainer->AddChild(key);
            }
        RefreshKey(note);
        ++index;
    }
    // The given height is taken relative to the keyboard's height: 120 of 200 gives 0.6. Without
    // it, or while the keyboard has no height, the ratio is left to be measured by BlackRatio.
    if (mSettings.mBlackKeyHeight > 0 && getHeight() > 0)
    {
        mBlackRatio =
            static_cast<float>(mSettings.mBlackKeyHeight) / static_cast<float>(getHeight());
        mBlackRatioKnown = true;
    }
    LayoutChildren();
    BringKeyPartsToFront(
        mSettings.mFirstNote, static_cast<int32_t>(count),
        [this](int32_t inNote) -> juce::Component* { return GetUpperKey(inNote); },
        [this](int32_t inNote) -> juce::Component* { return GetLowerKey(inNote); });
}

// Gives both parts of a key the picture and bounds of its present position. Unknown notes are
// ignored, so callers can pass neighbours past the last key. Position is at most 7 and fits the
// eight stored rectangles.
void EightPositionsKeyboard::RefreshKey(int32_t inNote)
{
    const auto found = mKeys.find(inNote);
    if (found == mKeys.end())
        return;
    const int32_t p = mState.Position(inNote);
    const juce::Rectangle<int> bounds = mSizes.at(inNote)[static_cast<size_t>(p)];
    for (EightPositionsKeyboardKey* key : {found->second.first, found->second.second})
    {
        if (key == nullptr)
            continue;
        key->SetPosition(p);
        key->setBounds(bounds);
    }
}

void EightPositionsKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Layouts that arrive before the keys are built have no width to divide by and stop here.
    if (mTotalWidth <= 0 || mContainer == nullptr)
        return;
    // The base layout knows the keys only by their recorded bounds: the pictures decide.
    mContainer->setBounds(0, 0, mTotalWidth, mContainerHeight);
    for (const auto& [note, keys] : mKeys)
    {
        RefreshKey(note);
        for (EightPositionsKeyboardKey* key : {keys.first, keys.second})
            if (key != nullptr)
                key->ReloadPicture();
    }
    // One factor for both axes, derived from the width: a keyboard 800 wide with 1600 pixels of
    // keys is drawn at 0.5. Key bounds stay in picture pixels, so changing the scale needs no new
    // key positions.
    const float scale =
        static_cast<float>(getWidth()) / static_cast<float>(mTotalWidth) * mSettings.mScaleX;
    mContainer->setTransform(juce::AffineTransform::scale(scale));
    repaint();
}

float EightPositionsKeyboard::BlackRatio(const EightPositionsKeyboardKey& inKey)
{
    // Measured once, from the first black key pressed, unless the description gave it.
    if (!mBlackRatioKnown)
    {
        if (const juce::Image* picture = inKey.Picture())
            mBlackRatio = MeasureBlackKeyRatio(*picture);
        mBlackRatioKnown = true;
    }
    return mBlackRatio;
}

// At both calls inFirst tells whether the key is black, and inSecond is false. On a black key the
// ratio is taken over the playable part: y 60 of 200 is 0.3, and with a black ratio of 0.6 it
// becomes 0.5. A key without height counts as ratio 1.
int32_t EightPositionsKeyboard::ComputeVelocity(bool inFirst, bool inSecond, float inY,
                                                float inHeight)
{
    float ratio = inHeight > 0.0f ? inY / inHeight : 1.0f;
    if (inFirst && !inSecond && mBlackRatio > 0.0f)
        ratio /= mBlackRatio;
    return VelocityForRatio(ratio);
}

// Writes a value from 0 to 1, where 0 releases the note. The gesture calls enclose the change, so
// every press and release is a complete gesture of its own. A key without a parameter does
// nothing.
void EightPositionsKeyboard::Press(EightPositionsKeyboardKey& inKey, float inValue)
{
    UI::IParameterController* controller = inKey.FindParamController(-1);
    if (controller == nullptr)
        return;
    controller->BeginGesture();
    TLOG("gui_event", eLogNotice,
         "EightPositionsKeyboard key clicked, param:" << controller->GetName()
                                                      << " velocity:" << inValue);
    controller->SetValueFromGui(inValue, true);
    controller->EndGesture();
}

// inParentKey is the key where the mouse went down, and inKeyNum the note to play now; they differ
// after a drag. JUCE keeps sending a drag's events to the first component, so the entry is stored
// under that key. An unknown note returns before an entry is made or changed.
void EightPositionsKeyboard::NoteOnMouse(int32_t inKeyNum, int32_t inVelocity, int32_t inParentKey)
{
    EightPositionsKeyboardKey* upper = GetUpperKey(inKeyNum);
    if (upper == nullptr)
    {
        TLOG_AT("midi", eLogError,
                "Midi Note sent not enabled on EightPositionsKeyboard" << TLOG_VALUE(inKeyNum)
                                                                       << TLOG_VALUE(inParentKey));
        return;
    }
    mPointers[inParentKey].mNote = inKeyNum;
    // Velocity 100 becomes 100 / 127, about 0.79.
    Press(*upper, static_cast<float>(inVelocity) * (1.0f / 127.0f));
}

// Releases the note that this pointer plays now, which need not be the key it started on. The
// entry stays, because a drag goes on using it; OnMouseUp removes it. Without an entry the note is
// -1, which finds no key and is logged.
void EightPositionsKeyboard::NoteOffMouse(int32_t inParentKey)
{
    const auto found = mPointers.find(inParentKey);
    const int32_t key = found != mPointers.end() ? found->second.mNote : -1;
    EightPositionsKeyboardKey* upper = GetUpperKey(key);
    if (upper == nullptr)
    {
        TLOG_AT("midi", eLogError,
                "Midi Note sent not enabled on EightPositionsKeyboard" << TLOG_VALUE(key));
        return;
    }
    Press(*upper, 0.0f);
}

void EightPositionsKeyboard::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                                     const juce::MouseEvent& inEvent)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(&inComponent);
    if (key == nullptr)
        return;
    const int32_t note = key->GetNote();
    // Called for its effect on mBlackRatio, which ComputeVelocity reads next; the key still shows
    // its picture from before this press.
    if (!IsWhiteNote(note))
        BlackRatio(*key);
    const int32_t v = ComputeVelocity(!IsWhiteNote(note), false, inEvent.position.y,
                                      static_cast<float>(key->getHeight()));
    NoteOnMouse(note, v, note);
    // NoteOnMouse makes no entry for a note it refuses, so the entry is looked up here instead of
    // created.
    const auto found = mPointers.find(note);
    if (found == mPointers.end())
        return;
    // Stored in container coordinates, so that positions over different keys can be compared
    // during a drag.
    found->second.mLastX = key->getX() + inEvent.x;
    found->second.mLastY = key->getY() + inEvent.y;
}

void EightPositionsKeyboard::OnMouseUp(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(&inComponent);
    if (key == nullptr)
        return;
    // The release reads the pointer's entry, so it has to come before the erase. After a press on
    // 60 dragged to 64, entry 60 holds 64, and 64 is the note released.
    NoteOffMouse(key->GetNote());
    mPointers.erase(key->GetNote());
}

void EightPositionsKeyboard::OnMouseDrag(UI::SmartComponent& inComponent,
                                         const juce::MouseEvent& inEvent)
{
    auto* pressed = dynamic_cast<EightPositionsKeyboardKey*>(&inComponent);
    if (pressed == nullptr || mTotalWidth <= 0)
        return;
    // The keys live in the scaled container: find the target in the keyboard's own space.
    const juce::Point<int> at(pressed->getX() + inEvent.x, pressed->getY() + inEvent.y);
    // Has to stay the same formula as the container's transform in LayoutChildren, or the search
    // would look beside the visible keys.
    const float scale =
        static_cast<float>(getWidth()) / static_cast<float>(mTotalWidth) * mSettings.mScaleX;
    const juce::Point<int> scaled(static_cast<int>(static_cast<float>(at.x) * scale),
                                  static_cast<int>(static_cast<float>(at.y) * scale));
    auto* target = dynamic_cast<EightPositionsKeyboardKey*>(getComponentAt(scaled));
    const auto found = mPointers.find(pressed->GetNote());
    // Away from the keys there is no target, and the current note goes on sounding until the
    // pointer reaches another key or is released.
    if (target == nullptr || found == mPointers.end())
        return;
    PointerNote& pointer = found->second;
    const int32_t current = pointer.mNote;
    const int32_t t = target->GetNote();
    const int32_t yInTarget = at.y - target->getY();
    const bool currentWhite = IsWhiteNote(current);
    const bool targetWhite = IsWhiteNote(t);
    // A new key must lie in the direction of the movement since the last note change: from 60 to
    // 62 x has to grow, and from black 61 to a white key moving down is enough too. Pressing a key
    // alters the pictures that hitTest goes by; with the pointer still where the last change left
    // it, no case holds and no note flips back. The same key never counts as a change.
    const bool change = (t > current && at.x > pointer.mLastX) ||
                        (t < current && at.x < pointer.mLastX) ||
                        (!currentWhite && targetWhite && yInTarget > pointer.mLastY) ||
                        (currentWhite && !targetWhite && yInTarget < pointer.mLastY);
    if (!change)
        return;
    pointer.mLastX = at.x;
    pointer.mLastY = at.y;
    const int32_t parent = pressed->GetNote();
    TLOG("gui_event", eLogNotice, "Drag kbd - release note " << current);
    // The old note is released first: NoteOnMouse overwrites the pointer's note, and the old one
    // could then no longer be found.
    NoteOffMouse(parent);
    if (!targetWhite)
        BlackRatio(*target);
    const int32_t v = ComputeVelocity(!targetWhite, false, static_cast<float>(yInTarget),
                                      static_cast<float>(target->getHeight()));
    TLOG("gui_event", eLogNotice,
         "Drag event from " << parent << " to " << t << "(velo:" << v << ")");
    // Still stored under the key where the drag began, since later drag and release events arrive
    // from there.
    NoteOnMouse(t, v, parent);
}

void EightPositionsKeyboard::OnToggleStateChanged(UI::SmartComponent& inComponent)
{
    auto* key = dynamic_cast<EightPositionsKeyboardKey*>(&inComponent);
    if (key == nullptr)
        return;
    const int32_t note = key->GetNote();
    // The flags must be updated before the refreshes, which read their positions from mState.
    mState.SetPressed(note, key->GetToggleState());
    RefreshKey(note);
    // A black key affects the next note, and a white key the next white one, one or two notes up.
    // Pressing 60 puts 60 at position 1 and adds 4 to the position of 62, while 61 stays as it
    // was.
    RefreshKey(note + 1);
    RefreshKey(note + 2);
}

// The result is the batch's own verdict, so a caller has to check it to learn that the widget was
// refused.
bool RegisterEightPositionsKeyboardWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"eight-positions-keyboard", {}, 0, &EightPositionsKeyboard::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
