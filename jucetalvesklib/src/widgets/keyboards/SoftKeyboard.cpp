/*
 * Builds a playable row of key buttons and ties it to a list of parameters. Create reads the
 * description, picks the plain or the picture-based class, and InitFromXML sets the note range;
 * UpdateAfterChildrenLoading then copies two template buttons into a container, at the places
 * LayoutSoftKeyRow computes. Presses and drags arrive through the listener methods, which track
 * the sounding key in mPointers and write velocities with WriteKey. Parameter changes come back
 * through UpdateViewFromModel and ShowKey, which set the toggle state of the keys. The start
 * offset links both directions: parameter index = offset + key index.
 */
#include "jucetalvesklib/src/widgets/keyboards/SoftKeyboard.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

// Works in whole pixels, so the fraction of the gap needs a home. With width 703, white width 100
// and 7 white keys the gap is 3 / 6 = 0.5: g is 0 and r is 0.5. Stretched, the third, fifth and
// seventh white keys become 101 wide and the row ends exactly at 703. Unstretched, the row starts
// at x 1 and the keys keep their width of 100.
std::vector<SoftKeyPlace> LayoutSoftKeyRow(int32_t inWidth, int32_t inWhiteWidth,
                                           int32_t inBlackWidth, int32_t inFirstNote,
                                           int32_t inStartOffset, int32_t inKeyCount,
                                           bool inStretch)
{
    const int32_t n = WhiteKeyCount(inFirstNote, inKeyCount);
    // The gaps lie between white keys, so n keys have n - 1 of them; with fewer than two the
    // division would be by zero and the gap is taken as 0.
    const float gap =
        n >= 2 ? static_cast<float>(inWidth - inWhiteWidth * n) / static_cast<float>(n - 1) : 0.0f;
    const auto g = static_cast<int32_t>(gap);
    const float r = gap - static_cast<float>(g);
    const int32_t whiteStep = inWhiteWidth + g;
    // Centres a black key on the middle of the gap after a white key. White width 100, g 0 and
    // black width 60 give 100 - 30 = 70, so the black key covers 70 to 130 around the border at
    // 100.
    const int32_t blackOffset = inWhiteWidth + (g - inBlackWidth) / 2;
    // Half of the pixels lost to rounding, (n - 1) * r, goes to the left of the row when it is not
    // stretched.
    int32_t whiteX = inStretch ? 0 : static_cast<int32_t>(static_cast<float>(n - 1) * r * 0.5f);
    int32_t blackX = 0;
    float s = 0.0f;
    std::vector<SoftKeyPlace> places;
    for (int32_t i = 0; i < inKeyCount; ++i)
    {
        const bool white = IsWhiteNote(inFirstNote + inStartOffset + i);
        // s collects the lost fractions; once a whole pixel is saved up, the next white key takes
        // it as extra width and the pixel is subtracted from s below.
        const int32_t widen = inStretch && white && s >= 1.0f ? 1 : 0;
        places.push_back(
            {white ? whiteX : blackX, (white ? inWhiteWidth : inBlackWidth) + widen, !white});
        if (white)
        {
            // A black key takes its place from the white key before it, including that key's extra
            // pixel, so this runs before whiteX moves on. A row that begins with a black key puts
            // it at x 0.
            blackX = whiteX + widen + blackOffset;
            whiteX = whiteX + widen + whiteStep;
            s = s + r - static_cast<float>(widen);
        }
    }
    return places;
}

std::unique_ptr<UI::SmartComponent> SoftKeyboard::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const ExpressionVariables variables(shared.mDoubleConstants);
    const auto params = UI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    // Zero keys is accepted and gives an empty row; a negative count is refused below, before it
    // can reach the loops and the layout.
    const int32_t keys =
        XMLUtils::GetRequiredIntAttribute("nb-keys", &node, nullptr, variables, ioRequest.mTitle,
                                          std::numeric_limits<int32_t>::max());
    // The number of parameters may differ from the number of keys, and equals it by default. With
    // 25 keys, 128 handled and first id 10 the ids are 10 to 137, and a start offset of 36 makes
    // key 0 play id 46.
    const int32_t handled = XMLUtils::GetIntAttributeWithVariables(
        "nb-keys-handled", &node, nullptr, keys, variables, std::numeric_limits<int32_t>::max());
    if (keys < 0 || handled < 0)
        THROW_EXCEPTION(ioRequest.mTitle << ": nb-keys and nb-keys-handled cannot be negative");
    std::vector<int32_t> ids;
    // The parameters are taken as one consecutive run from the first id. An id of -1 means none
    // was given: the list stays empty and the keys have no parameter to write.
    const int32_t first = params.mIds.empty() ? params.mId : params.mIds.front();
    if (first != -1)
        for (int32_t i = 0; i < handled; ++i)
            ids.push_back(first + i);
    std::unique_ptr<SoftKeyboard> keyboard;
    // The presence of this one attribute selects the older description; the other three pictures
    // are then required by that class's InitFromXML.
    if (node.first_attribute("white-pressed") != nullptr)
    {
        TLOG("gui", eLogWarning,
             "Using old XML description for <soft-keyboard/>, you might consider moving to the "
             "new description with templates.");
        keyboard = std::make_unique<SoftKeyboardWithImages>(ioRequest.mTitle,
                                                            shared.mControllerGenerator, ids, keys);
    }
    else
        keyboard = std::make_unique<SoftKeyboard>(ioRequest.mTitle, shared.mControllerGenerator,
                                                  ids, keys);
    // Called on the finished object because InitFromXML is virtual: from the base constructor the
    // call would not reach SoftKeyboardWithImages.
    keyboard->InitFromXML(&node, shared.GetStyleNode(&node), shared);
    return keyboard;
}

SoftKeyboard::SoftKeyboard(const std::string& inName,
                           UI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, int32_t inKeyCount)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      IViewControlled(inGenerator, inIds, this), mKeyCount(inKeyCount)
{
    // Exposes the offset as a named slot, so other code can shift the played range without knowing
    // this class.
    RegisterSlot<void(int)>("SetStartNoteOffset",
                            [this](int inOffset) { SetStartNoteOffset(inOffset); });
}

SoftKeyboard::~SoftKeyboard()
{
    // The keys hold this object as a listener, so they must let go of it before it is gone.
    for (IButton* key : mKeys)
        key->RemoveListener(this);
}

void SoftKeyboard::InitFromXML(const Node* inNode, const Node* inStyleNode, UI::SShared& ioShared)
{
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    // The first note has no default and must be in the node or its style; the offset falls back to
    // 0 and stretching keeps its member default when the attribute is absent.
    mFirstNote = XMLUtils::GetRequiredIntAttribute("first-midi-note", inNode, inStyleNode,
                                                   variables, getName().toStdString(),
                                                   std::numeric_limits<int32_t>::max());
    mStartOffset =
        XMLUtils::GetIntAttributeWithVariables("start-note-offset", inNode, inStyleNode, 0,
                                               variables, std::numeric_limits<int32_t>::max());
    if (const auto* stretch = XMLUtils::FindAttribute("stretch", inNode, inStyleNode))
        mStretch = xml_tools::GetBoolAttribute(stretch, inNode->name(), variables);
}

void SoftKeyboard::SetTemplates(IButton* inWhite, IButton* inBlack)
{
    // Must be called before UpdateAfterChildrenLoading of this class, which looks up a template by
    // name when the pointer is still null.
    mWhiteTemplate = inWhite;
    mBlackTemplate = inBlack;
}

IButton* SoftKeyboard::GetKey(int32_t inIndex) const
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < mKeys.size()
               ? mKeys[static_cast<size_t>(inIndex)]
               : nullptr;
}

bool SoftKeyboard::IsBlackKey(int32_t inIndex) const
{
    return !IsWhiteNote(mFirstNote + mStartOffset + inIndex);
}

void SoftKeyboard::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // Makes a repeated call possible. mKeys holds plain pointers to the container's children and
    // mPointers holds indices into mKeys, so listeners are removed and both are emptied before the
    // old container is deleted; afterwards they would refer to dead keys.
    for (IButton* key : mKeys)
        key->RemoveListener(this);
    mKeys.clear();
    mPointers.clear();
    if (mContainer != nullptr)
        DeleteChild(mContainer);
    mContainer = new UI::SmartComponent(name + "_KeysContainer");
    mContainer->setBounds(0, 0, getWidth(), getHeight());
    addAndMakeVisible(mContainer);
    AddChild(mContainer);

    // Both a missing template and one that is not a button end in an exception, as no key can be
    // made without a look to copy.
    const auto findTemplate = [this](const std::string& inChild) -> IButton*
    {
        UI::SmartComponent* child = GetChild(inChild, false);
        if (child == nullptr)
            THROW_EXCEPTION("[SmartComponent] Mandatory child " << inChild << " not found");
        auto* button = dynamic_cast<IButton*>(child);
        if (button == nullptr)
            THROW_EXCEPTION("[SmartComponent] Mandatory child "
                            << inChild << " was found but didn't have the expected type");
        return button;
    };
    if (mWhiteTemplate == nullptr)
        mWhiteTemplate = findTemplate(name + " White Key Template");
    if (mBlackTemplate == nullptr)
        mBlackTemplate = findTemplate(name + " Black Key Template");

    // The templates must be known by now, since their widths decide the gaps. One place comes back
    // per key, so places and mKeys share the same index.
    const std::vector<SoftKeyPlace> places =
        LayoutSoftKeyRow(getWidth(), mWhiteTemplate->getWidth(), mBlackTemplate->getWidth(),
                         mFirstNote, mStartOffset, mKeyCount, mStretch);
    for (int32_t i = 0; i < mKeyCount; ++i)
    {
        const SoftKeyPlace& place = places[static_cast<size_t>(i)];
        IButton& source = place.mBlack ? *mBlackTemplate : *mWhiteTemplate;
        auto* key = new IButton(name + "_Key" + std::to_string(i));
        mContainer->addAndMakeVisible(key);
        key->CopyLookFrom(source);
        key->setSize(source.getWidth(), source.getHeight());
        key->SetMonostable(true);
        key->SetRenderContext(nullptr);
        key->AddListener(this);
        // The height stays the template's, but the width comes from the layout, which may have
        // given a stretched white key one more pixel.
        key->setBounds(place.mX, key->getY(), place.mWidth, key->getHeight());
        mContainer->AddChild(key);
        mKeys.push_back(key);
    }
    // Needs a second pass: a component added later lies on top, so the white key following a black
    // one would otherwise cover its right half and take its clicks. The argument false leaves the
    // keyboard focus alone.
    for (int32_t i = 0; i < mKeyCount; ++i)
        if (IsBlackKey(i))
            mKeys[static_cast<size_t>(i)]->toFront(false);
    mWhiteTemplate->setVisible(false);
    mBlackTemplate->setVisible(false);
}

// A row laid out at width 700 in a widget now 1050 wide is scaled by 1.5. Keys, hit tests and
// velocities keep working in the unscaled coordinates of the container. The guard covers calls
// before the row exists and sizes that would divide by zero.
void SoftKeyboard::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mContainer == nullptr || mContainer->getWidth() <= 0 || mContainer->getHeight() <= 0)
        return;
    // The row keeps its first layout and is stretched as a whole.
    mContainer->setTransform(juce::AffineTransform::scale(
        static_cast<float>(getWidth()) / static_cast<float>(mContainer->getWidth()),
        static_cast<float>(getHeight()) / static_cast<float>(mContainer->getHeight())));
}

// Returns -1 for a component that is not one of the current keys; the mouse methods rely on this
// to ignore it.
int32_t SoftKeyboard::KeyIndex(const UI::SmartComponent& inKey) const
{
    for (size_t i = 0; i < mKeys.size(); ++i)
        if (mKeys[i] == &inKey)
            return static_cast<int32_t>(i);
    return -1;
}

// Does nothing for a key that has no parameter, so keys beyond the handled range can still be
// clicked without effect.
void SoftKeyboard::WriteKey(int32_t inIndex, float inValue)
{
    const int32_t id = GetParamIdFromIdx(mStartOffset + inIndex);
    if (id != -1 && FindParamController(id) != nullptr)
        SetParamValue(id, inValue, true);
}

// The two flags are ignored here; the height at which the key is hit decides. A key without height
// counts as hit at its bottom, ratio 1, which avoids dividing by zero.
int32_t SoftKeyboard::ComputeVelocity(bool, bool, float inY, float inHeight)
{
    return VelocityForRatio(inHeight > 0.0f ? inY / inHeight : 1.0f);
}

void SoftKeyboard::OnMouseDown(UI::SmartComponent& inKey, const juce::MouseEvent& inEvent)
{
    const int32_t i = KeyIndex(inKey);
    if (i < 0)
        return;
    const auto y = static_cast<float>(juce::roundToInt(inEvent.position.y));
    const int32_t v = ComputeVelocity(false, false, y, static_cast<float>(inKey.getHeight()));
    // The entry is filed under the key where the press began, because the later drag and release
    // events are delivered to that same key wherever the pointer is.
    mPointers[i] = i;
    WriteKey(i, static_cast<float>(v) / 127.0f);
}

void SoftKeyboard::OnMouseUp(UI::SmartComponent& inKey, const juce::MouseEvent&)
{
    const int32_t i = KeyIndex(inKey);
    // After a press on key 3 dragged to key 5 the entry is 3 -> 5, so the release reported by key
    // 3 silences key 5. With -1 the drag has already silenced the note.
    const auto found = mPointers.find(i);
    if (found == mPointers.end() || found->second == -1)
        return;
    WriteKey(found->second, 0.0f);
    mPointers.erase(found);
}

// Black keys are tried first because they overlap the white ones. One whose hitTest refuses the
// point is passed over, so the white key beneath can be found. Disabled keys are skipped, and -1
// means no key.
int32_t SoftKeyboard::TargetAt(juce::Point<int> inPoint) const
{
    for (bool black : {true, false})
        for (size_t i = 0; i < mKeys.size(); ++i)
        {
            IButton* key = mKeys[i];
            if (IsBlackKey(static_cast<int32_t>(i)) != black ||
                !key->getBounds().contains(inPoint) || !key->isEnabled())
                continue;
            if (black && !key->hitTest(inPoint.x - key->getX(), inPoint.y - key->getY()))
                continue;
            return static_cast<int32_t>(i);
        }
    return -1;
}

void SoftKeyboard::OnMouseDrag(UI::SmartComponent& inKey, const juce::MouseEvent& inEvent)
{
    const auto found = mPointers.find(KeyIndex(inKey));
    if (found == mPointers.end() || mContainer == nullptr)
        return;
    // The event is in the pressed key's coordinates while key bounds are in the container's, so
    // the point is converted before the search.
    const juce::Point<int> p = mContainer->getLocalPoint(&inKey, inEvent.getPosition());
    const int32_t target = TargetAt(p);
    // The old note is ended before the next one starts. Setting -1 also covers leaving the keys:
    // nothing sounds until the pointer reaches a key again. While the pointer stays on the
    // sounding key neither branch runs, so the note is not repeated.
    if (target != found->second && found->second != -1)
    {
        WriteKey(found->second, 0.0f);
        found->second = -1;
    }
    if (target != -1 && target != found->second)
    {
        // The y is measured from the top of the pressed key and the height is the target's, which
        // fits as long as the keys share a top edge. At y 60 a white key 200 high gives ratio 0.3,
        // a black one 120 high gives 0.5.
        const int32_t v =
            ComputeVelocity(false, false, static_cast<float>(inEvent.getPosition().y),
                            static_cast<float>(mKeys[static_cast<size_t>(target)]->getHeight()));
        found->second = target;
        WriteKey(target, static_cast<float>(v) / 127.0f);
    }
}

void SoftKeyboard::ShowKey(int32_t inIndex, int32_t inParamId)
{
    IButton* key = GetKey(inIndex);
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (key == nullptr || controller == nullptr)
        return;
    // Any value above 0 shows the key as pressed, whatever its velocity. The toggle is set just
    // when it differs, so a mere velocity change leaves the button alone.
    const bool pressed = std::clamp(controller->GetValue(), 0.0f, 1.0f) > 0.0f;
    if (key->GetToggleState() != pressed)
        key->SetToggleState(pressed);
}

void SoftKeyboard::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t index = GetParamIdxFromId(inParamId);
    if (index < 0)
        return;
    // The reverse of WriteKey. With offset 36, parameter index 40 shows on key 4, while index 30
    // gives -6 and is ignored.
    const int32_t k = index - mStartOffset;
    if (k >= 0 && k < mKeyCount)
        ShowKey(k, inParamId);
}

void SoftKeyboard::SetStartNoteOffset(int32_t inOffset)
{
    if (inOffset == mStartOffset)
        return;
    mStartOffset = inOffset;
    bool anyPressed = false;
    for (IButton* key : mKeys)
        anyPressed = anyPressed || key->GetToggleState();
    if (!anyPressed)
        return;
    // Shows the pressed keys anew under the new mapping: j runs over the parameters, and key j -
    // inOffset now stands for it. With offset 12, parameter 12 lands on key 0.
    for (int32_t j = 0; j < static_cast<int32_t>(GetParamCount()); ++j)
        if (j - inOffset >= 0 && j - inOffset < mKeyCount)
            ShowKey(j - inOffset, GetParamIdFromIdx(j));
}
// ---- older description --------------------------------------------------------------------------

void SoftKeyboardWithImages::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                         UI::SShared& ioShared)
{
    // The base goes first because the white key check below needs the first note it reads.
    SoftKeyboard::InitFromXML(inNode, inStyleNode, ioShared);
    const std::string name = getName().toStdString();
    for (const auto& [attribute, role] :
         {std::pair{"white-pressed", "WhitePressed"}, std::pair{"white-released", "WhiteReleased"},
          std::pair{"black-pressed", "BlackPressed"}, std::pair{"black-released", "BlackReleased"}})
        SetImage(role, ioShared.GetRequiredAttribute(attribute, inNode, nullptr, name), true);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    mWhiteMargin = XMLUtils::GetIntAttributeWithVariables(
        "white-margin", inNode, nullptr, 0, variables, std::numeric_limits<int32_t>::max());
    if (WhiteKeyCount(GetFirstMidiNote(), GetKeyCount()) < 1)
        THROW_EXCEPTION(name << ": the keys hold no white key to size the key pictures by");
}

// Reuses the child of this name if there is one, so a rebuild does not pile up templates, but sets
// pictures and size again each time because the widget may have changed.
IButton* SoftKeyboardWithImages::MakeTemplate(const std::string& inName,
                                              const std::string& inReleasedRole,
                                              const std::string& inPressedRole, int inWidth,
                                              int inHeight)
{
    auto* button = dynamic_cast<IButton*>(GetChild(inName, false));
    if (button == nullptr)
    {
        button = new IButton(inName);
        addAndMakeVisible(button);
        AddChild(button);
    }
    button->SetImage("bg-image", GetImagePath(inReleasedRole), false);
    button->SetImage("active-bg-image", GetImagePath(inPressedRole), false);
    // The keys take the keyboard's picture hit test.
    for (const char* attribute : {"alpha-hit-test", "alpha-hit-test-threshold"})
        button->GetAttributes().GetAttribute(attribute).setter(
            *button, GetAttributes().GetAttribute(attribute).getter(*this));
    button->setBounds(0, 0, inWidth, inHeight);
    // The base class hides the templates at the end of its build, so a reused one comes back
    // hidden.
    button->setVisible(true);
    return button;
}

void SoftKeyboardWithImages::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    const int32_t n = WhiteKeyCount(GetFirstMidiNote(), GetKeyCount());
    const juce::Image whiteReleased = GetImage("WhiteReleased");
    const juce::Image blackReleased = GetImage("BlackReleased");
    // Width 700 with 7 white keys and margin 2 gives 98. The test on n is repeated here because
    // SetFirstMidiNote can change the range after InitFromXML checked it.
    const int whiteWidth = (n > 0 ? getWidth() / n : 0) - mWhiteMargin;
    // A picture that could not be read sizes nothing.
    int blackWidth = 0;
    int blackHeight = 0;
    if (whiteReleased.getWidth() > 0 && whiteReleased.getHeight() > 0)
    {
        // Scales the black picture like the white one: pictures 60 and 100 wide with white keys of
        // 98 give 5880 / 100 = 58. The product is taken in 64 bits so large pictures cannot
        // overflow it.
        blackWidth = static_cast<int>(static_cast<int64_t>(blackReleased.getWidth()) * whiteWidth /
                                      whiteReleased.getWidth());
        blackHeight = static_cast<int>(static_cast<int64_t>(getHeight()) *
                                       blackReleased.getHeight() / whiteReleased.getHeight());
    }
    else
        TLOG("gui", eLogError, name << ": the white key picture could not be read");
    IButton* white = MakeTemplate(name + " White Key Template", "WhiteReleased", "WhitePressed",
                                  whiteWidth, getHeight());
    IButton* black = MakeTemplate(name + " Black Key Template", "BlackReleased", "BlackPressed",
                                  blackWidth, blackHeight);
    // The base build measures and copies these templates, so they must be sized and handed over
    // before it runs.
    SetTemplates(white, black);
    SoftKeyboard::UpdateAfterChildrenLoading();
}

bool RegisterSoftKeyboardWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // One element name serves both descriptions; Create chooses the class from the attributes.
    batch.Widget({"soft-keyboard", {}, 0, &SoftKeyboard::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
