/*
 * Shows a pedal board by switching prebuilt pictures on and off: pedals, effects and the cables
 * joining the occupied slots. The first parameter selects the kind of output cable, the second the
 * pedal in slot 0, and the rest the effects in the later slots; index 0 counts as an empty slot.
 * UpdateAfterChildrenLoading sorts the children and builds the cables, then UpdateViewFromModel
 * reads the indices and UpdateCables picks the cables from mOccupied. A change in the user's own
 * gesture can also clear duplicates in other slots, guarded by mWriting.
 */
#include "jucetalvesklib/src/widgets/patching/EffectPedals.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/EffectPedalVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kEffectPedalsSource = "jucetalvesklib/src/widgets/patching/EffectPedals";
constexpr const char* kImageRole = "bg-image";

// Cuts towards zero and does not round: 12.9 becomes 12 and -12.9 becomes -12.
int Truncated(float inValue)
{
    return static_cast<int>(inValue);
}
} // namespace

EffectPedalsAttributes EffectPedals::GetEffectPedalsAttribute(const rapidxml::xml_node<char>& inNode,
                                                              DeclarativeUI::SShared& ioShared)
{
    const auto* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    const auto required = [&](std::string_view inName)
    {
        std::optional<std::string> value = read.Text(inName);
        if (!value)
            throw CException("Attribute (" + std::string(inName) + ") required not defined", kEffectPedalsSource, __LINE__);
        return *value;
    };
    EffectPedalsAttributes attributes;
    // All slots share a single in-cable picture, the one numbered 1.
    if (const auto in = read.Text(EffectPedalVocabulary::kCableInImgPathAttributeName))
        attributes.mInCableImage = *in + "1.png";
    const std::string slots = required("nb-slots");
    // Leading digits are enough, so 4px reads as 4. Text that starts otherwise, an empty value or
    // a number too large for the field throws.
    const auto [end, error] = std::from_chars(slots.data(), slots.data() + slots.size(), attributes.mSlotCount);
    if (error != std::errc() || end == slots.data())
        throw CException("nb-slots=\"" + slots + "\" is not a decimal number", kEffectPedalsSource, __LINE__);
    const double width = ArithmeticExpression::Evaluate(required("slot-width"),
                                                        ExpressionVariables(ioShared.mDoubleConstants));
    // The limit is checked before the cast, because converting a double beyond the range of int is
    // undefined. Such a width becomes 0, which the constructor refuses.
    attributes.mSlotWidth = std::isfinite(width) && std::abs(width) < 1.0e9 ? static_cast<int>(width) : 0;
    // File numbers start at 1 and list entries at 0, so entry 0 holds the file numbered 1. A
    // missing attribute leaves the list empty and its cables without a picture.
    const auto numbered =
        [&](std::string_view inName, int inCount, std::vector<std::string>& outImages)
    {
        if (const auto prefix = read.Text(inName))
            for (int i = 1; i <= inCount; ++i)
                outImages.push_back(*prefix + std::to_string(i) + ".png");
    };
    numbered("cable-out-img-path", attributes.mSlotCount, attributes.mOutCableImages);
    numbered("cable-direct-out-img-path", attributes.mSlotCount, attributes.mDirectOutCableImages);
    // Link pictures are chosen by the distance between two slots, so four slots need only three:
    // one, two and three slots apart.
    numbered("cable-link-img-path", attributes.mSlotCount - 1, attributes.mLinkCableImages);
    if (const auto path = read.Text(EffectPedalVocabulary::kCableNostompImgPathAttributeName))
        attributes.mNoStompImage = *path + ".png";
    if (const auto path = read.Text(EffectPedalVocabulary::kCableNostompDirectImgPathAttributeName))
        attributes.mNoStompDirectImage = *path + ".png";
    return attributes;
}

EffectPedals::EffectPedals(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inParamIds, EffectPedalsAttributes inAttributes,
                           Context inContext)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), mAttributes(std::move(inAttributes)),
      mContext(std::move(inContext))
{
    // The output and at least one slot; fewer would leave the slot count below zero.
    if (inParamIds.size() < 2)
        throw CException(inName + ": the pedal board needs the output parameter and at least one slot parameter",
                         kEffectPedalsSource, __LINE__);
    // The output parameter is not a slot, so five ids make four slots.
    mSlots = static_cast<int>(inParamIds.size()) - 1;
    // A larger nb-slots is accepted, but a smaller one would leave the last slots without cable
    // pictures.
    if (mAttributes.mSlotCount < mSlots)
        throw CException(inName + ": nb-slots (" + std::to_string(mAttributes.mSlotCount) + ") is below the " +
                             std::to_string(mSlots) + " slots of the parameters",
                         kEffectPedalsSource, __LINE__);
    if (mAttributes.mSlotWidth <= 0)
        throw CException(inName + ": slot-width must be above 0", kEffectPedalsSource, __LINE__);
    mOutputId = inParamIds[0];
    mFirstSlotId = inParamIds[1];
    mOtherSlotIds.assign(inParamIds.begin() + 2, inParamIds.end());
    // Both bypass cables exist from construction on, so UpdateCables can use them without a null
    // test, even if loading found no pedals and placed nothing.
    mNoStomp = MakeCable("No Stomp Cable", mAttributes.mNoStompImage);
    mNoStompDirect = MakeCable("No Stomp Direct Cable", mAttributes.mNoStompDirectImage);
}

std::unique_ptr<DeclarativeUI::SmartComponent> EffectPedals::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    EffectPedalsAttributes attributes = GetEffectPedalsAttribute(ioRequest.mNode, shared);
    DeclarativeUI::UIBuilder* builder = &ioRequest.mBuilder;
    Context context;
    context.mIsOwnGesture = [builder]
    {
        // True only while an undo transaction is open that is neither being undone or redone nor
        // part of a load. This tells a pick by the user from values restored by a preset. The
        // builder must outlive the board.
        IPresetManager* presets = builder->GetPresetManager();
        WrapperLib::IUndoSystem* undo = presets != nullptr ? presets->GetUndoSystem() : nullptr;
        return undo != nullptr && undo->IsTransactionOpen() && !undo->IsApplying() && !presets->IsLoadingAnything();
    };
    auto board = std::make_unique<EffectPedals>(ioRequest.mTitle, &ioRequest.mBuilder, ids, std::move(attributes),
                                                context);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *board, false);
    return board;
}

// The new cable is held in mOwned until Place hands it to the component tree. It starts hidden and
// lets mouse clicks through to what lies beneath; with an empty image name it simply has no
// picture.
DeclarativeUI::SmartComponent* EffectPedals::MakeCable(const std::string& inName, const std::string& inImage)
{
    mOwned.push_back(std::make_unique<DeclarativeUI::SmartComponent>(inName));
    DeclarativeUI::SmartComponent* cable = mOwned.back().get();
    cable->setInterceptsMouseClicks(false, false);
    cable->setVisible(false);
    if (!inImage.empty())
        cable->SetImage(kImageRole, inImage, false);
    return cable;
}

void EffectPedals::Place(DeclarativeUI::SmartComponent& ioCable, int inX, int inY, int inExtraWidth,
                         int inExtraHeight, bool inAtBack)
{
    const juce::Image image = ioCable.GetImage(kImageRole);
    // A cable without a picture is never placed but stays in mOwned, so the pointers in the cable
    // lists remain valid and UpdateCables can still switch its visibility.
    if (!image.isValid())
    {
        TLOG("init", eLogError, "There is no background image for the " << ioCable.getName().toStdString() << " "
                                                                         << ioCable.GetImagePath(kImageRole));
        return;
    }
    ioCable.setBounds(inX, inY, image.getWidth() + inExtraWidth, image.getHeight() + inExtraHeight);
    // Recorded, a placed cable moves with the pedals when the GUI is resized.
    const auto owned = std::find_if(mOwned.begin(), mOwned.end(), [&](const auto& inOwned) { return inOwned.get() == &ioCable; });
    if (owned != mOwned.end())
    {
        // Ownership passes to AddChild, and the emptied entry is then erased so that it cannot be
        // found again.
        AddChild(owned->release());
        mOwned.erase(owned);
    }
    // addChildComponent leaves the cable hidden, unlike addAndMakeVisible. Index 0 is the back of
    // the stack and -1 the front.
    addChildComponent(ioCable, inAtBack ? 0 : -1);
    if (inAtBack)
        ioCable.toBack();
}

void EffectPedals::UpdateAfterChildrenLoading()
{
    mPedals.clear();
    mEffects.clear();
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        DeclarativeUI::SmartComponent* child = GetChildAt(i);
        const std::string name = child->getName().toStdString();
        // The place in these lists is the item index of the parameter, so the order of the
        // children matters. Pedal is tested first, so a name holding both words counts as a pedal.
        if (name.find("Pedal") != std::string::npos)
            mPedals.push_back(child);
        else if (name.find("Effect") != std::string::npos)
            mEffects.push_back(child);
        // This covers children of neither kind too. The cables are added after the loop and are
        // not set always on top, so they stay below these pictures.
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    const int w = getWidth();
    // A board of no width has no slots to place anything in.
    mSlotFraction = w > 0 ? static_cast<float>(mAttributes.mSlotWidth) / static_cast<float>(w) : 0.0f;
    if (mPedals.empty())
    {
        TLOG("init", eLogError, "The list of pedals is empty " << getName().toStdString());
        return;
    }
    const float f = mSlotFraction;
    const float width = static_cast<float>(w);
    // s is the slot width in whole pixels and r the right edge of the first pedal; the cable
    // positions below are built from these and y0.
    const int s = Truncated(width * f);
    const int x0 = mPedals.front()->getX();
    const int y0 = mPedals.front()->getY();
    const int r = x0 + mPedals.front()->getWidth();
    // An index outside the list gives an empty name, and so a cable without a picture, not a read
    // past the end.
    const auto image = [](const std::vector<std::string>& inImages, int inIndex)
    { return inIndex >= 0 && static_cast<size_t>(inIndex) < inImages.size() ? inImages[static_cast<size_t>(inIndex)] : std::string(); };
    // One row per starting slot, each shorter than the one before: four slots give rows of 3, 2
    // and 1 links. The link from slot 1 to slot 3 is row 1, entry 1. The last slot starts no link
    // and needs no row.
    mLinkCables.assign(static_cast<size_t>(std::max(mSlots - 1, 0)), {});
    for (int n = 0; n < mSlots; ++n)
    {
        const float slotX = width * f * static_cast<float>(n);
        DeclarativeUI::SmartComponent* in = MakeCable("In Cable " + std::to_string(n), mAttributes.mInCableImage);
        mInCables.push_back(in);
        const juce::Image inImage = in->GetImage(kImageRole);
        // Subtracting the image height fixes the lower edge of the cable: with s 120, y0 50 and a
        // height of 40, the top is at 30 and the bottom at 70.
        Place(*in, Truncated(slotX), s / 6 - (inImage.isValid() ? inImage.getHeight() : 0) + y0, 0, 0, false);
        for (int j = n + 1; j < mSlots; ++j)
        {
            DeclarativeUI::SmartComponent* link =
                MakeCable("Link Cable " + std::to_string(n) + " to " + std::to_string(j),
                          image(mAttributes.mLinkCableImages, j - n - 1));
            mLinkCables[static_cast<size_t>(n)].push_back(link);
            Place(*link, Truncated(slotX + static_cast<float>(r) - static_cast<float>(s / 2)), y0 - s / 4, 0, 0,
                  false);
        }
        DeclarativeUI::SmartComponent* out =
            MakeCable("Out Cable " + std::to_string(n), image(mAttributes.mOutCableImages, n));
        mOutCables.push_back(out);
        // The position does not depend on n; out cables of different slots differ only by their
        // pictures.
        Place(*out, r - s / 2, y0 - s / 3 - 12, 20, 10, false);
        // The direct cable has the same component name as the normal one; ShownCables adds a
        // prefix to tell them apart.
        DeclarativeUI::SmartComponent* direct =
            MakeCable("Out Cable " + std::to_string(n), image(mAttributes.mDirectOutCableImages, n));
        mDirectOutCables.push_back(direct);
        Place(*direct, r - s / 2, y0 - s / 3 - 12, 20, 10, true);
    }
    // Both bypass cables are measured from two slot widths in. On a board 480 wide with slots of
    // 120, this one lands at 240 + 40 + 128 = 408, and 48 + 8 = 56 down.
    Place(*mNoStomp, Truncated(2.0f * f * width + static_cast<float>(s / 3)) + 128, (2 * s) / 5 + 8, 20, 10, true);
    Place(*mNoStompDirect, Truncated(2.0f * f * width + 30.0f) + 128, (2 * s) / 5 + 8, 20, 10, true);
}

void EffectPedals::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The effect pictures are positioned from the board width, so they must be set again after
    // each layout. The id -1 matches no slot parameter, so this refresh writes nothing.
    if (!mPedals.empty() && !mEffects.empty())
        UpdateViewFromModel(-1);
}

int EffectPedals::IndexOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    // A parameter without a controller reads as index 0, the same as an empty slot.
    return controller != nullptr ? controller->GetCurrentItemIndex() : 0;
}

void EffectPedals::UpdateViewFromModel(int32_t inParamId)
{
    const auto other = std::find(mOtherSlotIds.begin(), mOtherSlotIds.end(), inParamId);
    // Duplicates are cleared only for a change the user is making; values from a preset or an undo
    // are shown as they are. mWriting keeps the notifications of these writes from starting
    // another round.
    if (other != mOtherSlotIds.end() && !mWriting && mContext.mIsOwnGesture && mContext.mIsOwnGesture())
    {
        const int v = IndexOf(inParamId);
        // Only the other slots: the slot just set keeps its pick.
        mWriting = true;
        // If the later slots hold 3, 5 and 0 and the last is set to 3, the first of them goes to
        // 0. The slot with the pedal is not in this list.
        for (const int32_t id : mOtherSlotIds)
            if (id != inParamId && IndexOf(id) == v)
                SetParamValue(id, 0.0f, false);
        mWriting = false;
    }
    for (auto* pedal : mPedals)
        pedal->setVisible(false);
    // All pedals were hidden first, so an index beyond the list leaves none showing.
    const int pedal = IndexOf(mFirstSlotId);
    if (pedal >= 0 && static_cast<size_t>(pedal) < mPedals.size())
        mPedals[static_cast<size_t>(pedal)]->setVisible(true);
    for (auto* picture : mEffects)
        picture->setVisible(false);
    const float w = static_cast<float>(getWidth());
    for (size_t j = 0; j < mOtherSlotIds.size(); ++j)
    {
        const int index = IndexOf(mOtherSlotIds[j]);
        if (index < 0 || static_cast<size_t>(index) >= mEffects.size())
            continue;
        // Each effect has a single picture, so if two slots hold the same index, the later slot
        // gets it.
        DeclarativeUI::SmartComponent* picture = mEffects[static_cast<size_t>(index)];
        // The fraction from loading times the present width follows a resize: 0.25 of a board 800
        // wide puts the first effect slot at 200 + 10. The count is j + 1 because slot 0 belongs
        // to the pedal.
        picture->setTopLeftPosition(Truncated(w * mSlotFraction * static_cast<float>(j + 1)) + 10, picture->getY());
        picture->setVisible(true);
    }
    UpdateCables();
    repaint();
}

void EffectPedals::UpdateCables()
{
    // The slot numbers are collected in rising order, which the link lookup below relies on for a
    // distance of at least one.
    mOccupied.clear();
    if (IndexOf(mFirstSlotId) != 0)
        mOccupied.push_back(0);
    for (size_t j = 0; j < mOtherSlotIds.size(); ++j)
        if (IndexOf(mOtherSlotIds[j]) != 0)
            mOccupied.push_back(static_cast<int>(j + 1));
    for (auto* cable : mInCables)
        cable->setVisible(false);
    for (auto& links : mLinkCables)
        for (auto* cable : links)
            cable->setVisible(false);
    for (auto* cable : mOutCables)
        cable->setVisible(false);
    for (auto* cable : mDirectOutCables)
        cable->setVisible(false);
    mNoStomp->setVisible(false);
    mNoStompDirect->setVisible(false);
    const bool throughOutput = IndexOf(mOutputId) != 0;
    // Indices outside a list are ignored, so an update before the cables are built shows nothing
    // and does no harm.
    const auto show = [](const std::vector<DeclarativeUI::SmartComponent*>& inCables, int inIndex)
    {
        if (inIndex >= 0 && static_cast<size_t>(inIndex) < inCables.size())
            inCables[static_cast<size_t>(inIndex)]->setVisible(true);
    };
    // With no occupied slot the signal picture is a single bypass cable, and no in, link or out
    // cable is shown.
    if (mOccupied.empty())
    {
        DeclarativeUI::SmartComponent* bypass = throughOutput ? mNoStomp : mNoStompDirect;
        bypass->setVisible(true);
        bypass->toBack();
        return;
    }
    show(mInCables, mOccupied.front());
    // Neighbours in mOccupied are joined across the empty slots between them. With slots 0 and 3
    // occupied, the cables are in 0, row 0 entry 2 of the links, and out 3.
    for (size_t i = 1; i < mOccupied.size(); ++i)
    {
        const int a = mOccupied[i - 1];
        const int b = mOccupied[i];
        if (a >= 0 && static_cast<size_t>(a) < mLinkCables.size())
            show(mLinkCables[static_cast<size_t>(a)], b - a - 1);
    }
    show(throughOutput ? mOutCables : mDirectOutCables, mOccupied.back());
}

std::vector<std::string> EffectPedals::ShownCables() const
{
    std::vector<std::string> names;
    const auto add = [&names](const DeclarativeUI::SmartComponent* inCable, const char* inPrefix)
    {
        // isVisible is the cable's own flag, so a cable that has no picture, or whose board is
        // hidden, is listed as well.
        if (inCable != nullptr && inCable->isVisible())
            names.push_back(inPrefix + inCable->getName().toStdString());
    };
    add(mNoStomp, "");
    add(mNoStompDirect, "");
    for (auto* cable : mInCables)
        add(cable, "");
    for (const auto& links : mLinkCables)
        for (auto* cable : links)
            add(cable, "");
    for (auto* cable : mOutCables)
        add(cable, "");
    for (auto* cable : mDirectOutCables)
        add(cable, "Direct ");
    return names;
}

bool RegisterEffectPedalsWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"effect-pedals", {}, 0, &EffectPedals::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
