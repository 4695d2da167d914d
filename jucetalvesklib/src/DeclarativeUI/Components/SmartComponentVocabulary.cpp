// The built-in signals and slots of every component, its attribute table and the slots derived
// from that table.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponentRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponentSignals.h"

#include <cctype>

#include "basictools/log/CLog.h"
#include "constants/ComponentAttributeNames.h"
#include "constants/ComponentSignalSlotNames.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace Names = ComponentSignalSlotNames;
namespace N = ComponentAttributeNames;

namespace
{
// The attribute accessors receive the base holder type, so each goes through this cast to reach
// component members. The reference form of dynamic_cast throws std::bad_cast when the holder is
// not a SmartComponent; it never yields null, so callers have nothing to test. When a slot runs
// the setter, ApplySlotValue catches that exception and logs it.
SmartComponent& Self(AttributesHolder& inHolder)
{
    return dynamic_cast<SmartComponent&>(inHolder);
}
// Const twin for the getters: it keeps a read through the table from changing the component.
const SmartComponent& Self(const AttributesHolder& inHolder)
{
    return dynamic_cast<const SmartComponent&>(inHolder);
}

// Works on its own copy and changes only the bytes 'a' to 'z', independent of the locale. Bytes of
// multi-byte UTF-8 characters are outside that range and pass through unchanged, so "é" stays as
// it is while "gain" becomes "GAIN".
std::string UpperCased(std::string inText)
{
    for (char& c : inText)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return inText;
}

// ASCII only. Digits, dashes and non-ASCII bytes count as not upper, which
// AttributeNameFromSlotName relies on when it looks for word starts.
bool IsUpper(char inChar)
{
    return inChar >= 'A' && inChar <= 'Z';
}
} // namespace

// ---- signals ---------------------------------------------------------------------------------

bool SmartComponent::CreateSignal(const std::string& inName)
{
    BuiltInSignals& s = *mSignals;
    // Binds the requested name once, so that each line below only pairs a signal name with the
    // pointer that holds its object. The pointer is taken by reference because the signal has to
    // end up in mSignals, not in a local.
    const auto make = [&](std::string_view inSignalName, auto& ioSignal)
    { return CreateNamedSignal(inName, inSignalName, ioSignal); };
    // The || chain stops at the first pair that reports success, so at most one built-in signal is
    // handled per call. A new built-in signal needs both a pointer in BuiltInSignals and a line
    // here, with the signature declared for the pointer.
    if (make(Names::kComponentChangedSignalName, s.mComponentChanged) ||
        make(Names::kMouseDownSignalName, s.mMouseDown) ||
        make(Names::kMouseDownVoidSignalName, s.mMouseDownVoid) ||
        make(Names::kMouseUpVoidSignalName, s.mMouseUpVoid) ||
        make(Names::kMouseClickSignalName, s.mMouseClick) ||
        make(Names::kMouseDoubleClickVoidSignalName, s.mMouseDoubleClickVoid) ||
        make(Names::kMouseHoverSignalName, s.mMouseHover) ||
        make(Names::kIsVisibleSignalName, s.mIsVisible) ||
        make(Names::kIsNotVisibleSignalName, s.mIsNotVisible) ||
        make(Names::kSwitchToVisibleSignalName, s.mSwitchToVisible) ||
        make(Names::kSwitchToNotVisibleSignalName, s.mSwitchToNotVisible) ||
        make(Names::kHeightChangedSignalName, s.mHeightChanged) ||
        make(Names::kWidthChangedSignalName, s.mWidthChanged) ||
        make(Names::kComponentDraggedYSignalName, s.mComponentDraggedY) ||
        make(Names::kTextChangedSignalName, s.mTextChanged) ||
        make(Names::kTextChangedVoidSignalName, s.mTextChangedVoid) ||
        make(Names::kVisibilityChangedSignalName, s.mVisibilityChanged) ||
        make(Names::kIsShownSignalName, s.mIsShown) ||
        make(Names::kEnablementChangedSignalName, s.mEnablementChanged) ||
        make(Names::kNewTooltipMessageSignalName, s.mNewTooltipMessage))
        return true;
    // Asked only after every built-in name has failed, so a listener can add signals but cannot
    // replace a built-in one. Without a listener an unknown name gives false.
    if (mCreationListener != nullptr)
        return mCreationListener->CreateSignal(*this, inName);
    return false;
}

// ---- slots -----------------------------------------------------------------------------------

bool SmartComponent::CreateSlot(const std::string& inName)
{
    using Text = const std::string&;
    // Captures nothing, so slots can hold a copy of it. They run long after this call has
    // returned, when a reference to a local would dangle.
    const auto colour = [](Text inText) { return ParseHexColour(inText); };
    // Refers to inName by reference, so it serves only for the comparisons during this call and
    // must not be captured by a slot.
    const auto is = [&](std::string_view inSlotName) { return inName == inSlotName; };
    // The first argument is an empty tag whose nested type carries the slot's signature; that lets
    // the lambda deduce Sig without explicit template arguments. The slot is registered under the
    // requested name, and the constant true lets each branch below register and return in one
    // statement. The functions capture this, so they must not be called once the component is
    // gone.
    const auto reg = [&](auto inSignature, auto inFunction)
    {
        using Sig = typename decltype(inSignature)::type;
        RegisterSlot<Sig>(inName, SlotFunction<Sig>(std::move(inFunction)));
        return true;
    };
    using VoidTag = SignatureTag<void()>;
    using IntTag = SignatureTag<void(int)>;
    using TextTag = SignatureTag<void(const std::string&)>;

    // The branches are tried from top to bottom and the first match returns, so a built-in name
    // wins over the effects, the listener and the slots derived from attributes further down.
    if (is(Names::kSetImageSlotName))
        return reg(TextTag{}, [this](Text inPath) { SetAndLoadImage("image", inPath); });
    if (is(Names::kSetBackgroundImageSlotName) || is(Names::kSetBackgroundImageHoverSlotName))
    {
        // The role is settled now and copied into the slot, since inName belongs to the caller and
        // may no longer exist when the slot runs. The two slots then differ only in this string.
        const std::string role =
            is(Names::kSetBackgroundImageSlotName) ? "bg-image" : "bg-image-hover";
        return reg(TextTag{},
                   [this, role](Text inPath)
                   {
                       // An empty path is the way to clear the image through a text signal; it is
                       // never handed to SetImage as a file to load.
                       if (inPath.empty())
                           RemoveImage(role);
                       else
                           SetImage(role, inPath, true);
                       repaint();
                   });
    }
    if (is(Names::kSetBackgroundAndHoverImagesSlotName))
        return reg(TextTag{},
                   [this](Text inPath)
                   {
                       // One path serves both roles: a non-empty one sets the normal and the hover
                       // image together, an empty one removes both, so the pair does not get out
                       // of step through this slot.
                       if (!inPath.empty())
                       {
                           SetBackgroundAndHoverImage(inPath);
                           return;
                       }
                       RemoveImage("bg-image");
                       RemoveImage("bg-image-hover");
                   });
    if (is(Names::kUpdateOnColorChangedSlotName))
        return reg(VoidTag{}, [this] { UpdateOnColorChanged(); });
    if (is(Names::kSetTextSlotName))
        return reg(TextTag{}, [this](Text inText) { SetText(inText); });
    // The conversion happens before SetText, so the component holds the upper-case text and the
    // original spelling is not kept.
    if (is(Names::kSetTextUpperCaseSlotName))
        return reg(TextTag{}, [this](Text inText) { SetText(UpperCased(inText)); });
    if (is(Names::kSetTextColorSlotName))
        return reg(TextTag{},
                   [this, colour](Text inText)
                   {
                       // The text setter takes the packed ARGB integer, unlike the background and
                       // border setters below, which take the colour object itself.
                       SetTextColour(colour(inText).getARGB());
                       repaint();
                   });
    if (is(Names::kSetTextDisableColorSlotName))
        return reg(TextTag{},
                   [this, colour](Text inText)
                   {
                       // Writes to the disabled look only; the text colour of the enabled
                       // component is left alone.
                       DisabledLook().SetTextColour(colour(inText).getARGB());
                       repaint();
                   });
    if (is(Names::kSetBackgroundColorSlotName))
        return reg(TextTag{},
                   [this, colour](Text inText)
                   {
                       SetBackgroundColour(colour(inText));
                       repaint();
                   });
    if (is(Names::kSetBorderColorSlotName))
        return reg(TextTag{},
                   [this, colour](Text inText)
                   {
                       SetBorderColour(colour(inText));
                       repaint();
                   });
    // Integer switches in this function mostly read "greater than zero" as on, so 1 and 5 both
    // turn the border on, while 0 and -1 turn it off.
    if (is(Names::kDisplayBorderSlotName))
        return reg(IntTag{},
                   [this](int inValue)
                   {
                       SetBorderOn(inValue > 0);
                       repaint();
                   });
    if (is(Names::kSetForegroundColorSlotName))
        return reg(TextTag{},
                   [this, colour](Text inText)
                   {
                       GetForeground().SetColour(colour(inText));
                       repaint();
                   });
    // The text argument is accepted and ignored. It exists so that a signal carrying a string can
    // be connected directly; the void variants below do the same for signals without an argument.
    if (is(Names::kOpenComponentSlotName))
        return reg(TextTag{}, [this](Text) { Show(); });
    if (is(Names::kCloseComponentSlotName))
        return reg(TextTag{}, [this](Text) { Hide(); });
    if (is(Names::kOpenComponentVoidSlotName))
        return reg(VoidTag{}, [this] { Show(); });
    if (is(Names::kCloseComponentVoidSlotName))
        return reg(VoidTag{}, [this] { Hide(); });
    // Toggles from the state at the moment of the call: a visible component passes 1 and is
    // hidden, a hidden one passes 0 and is shown.
    if (is(Names::kOpenOrCloseVoidSlotName))
        return reg(VoidTag{}, [this] { SetHiddenFromValue(isVisible() ? 1 : 0); });
    if (is(Names::kOpenOrCloseSlotName))
        return reg(IntTag{}, [this](int inValue) { SetVisibleFromValue(inValue); });
    // Opposite sense of the slot above, so that one integer signal can open one component and
    // close another without an inverting step between them.
    if (is(Names::kCloseOrOpenSlotName))
        return reg(IntTag{}, [this](int inValue) { SetHiddenFromValue(inValue); });
    if (is(Names::kSetHeightSlotName))
        return reg(IntTag{}, [this](int inValue) { SetHeight(inValue); });
    if (is(Names::kSetWidthSlotName))
        return reg(IntTag{}, [this](int inValue) { SetWidth(inValue); });
    if (is(Names::kSimulateMouseClickSlotName))
        return reg(VoidTag{},
                   [this]
                   {
                       // One event object serves both halves, so press and release report the same
                       // position and modifiers. The handlers are called directly, without the
                       // toolkit's own hit testing, and the press must come first, as in a real
                       // click.
                       const juce::MouseEvent event = MakeMouseEvent(*this);
                       mouseDown(event);
                       mouseUp(event);
                   });
    if (is(Names::kSimulateMouseDownSlotName))
        return reg(VoidTag{}, [this] { mouseDown(MakeMouseEvent(*this)); });
    if (is(Names::kSimulateMouseUpSlotName))
        return reg(VoidTag{}, [this] { mouseUp(MakeMouseEvent(*this)); });
    if (is(Names::kSimulateMouseHoverSlotName))
        return reg(IntTag{},
                   [this](int inValue)
                   {
                       const juce::MouseEvent event = MakeMouseEvent(*this);
                       // Sends the enter or exit handler first and then records the state with the
                       // same test, so both agree: 1 enters and marks the component, 0 or a
                       // negative value leaves and unmarks it.
                       if (inValue > 0)
                           mouseEnter(event);
                       else
                           mouseExit(event);
                       SetPressedOrHovered(inValue > 0);
                   });
    if (is(Names::kSetEnabledSlotName))
        return reg(IntTag{}, [this](int inValue) { setEnabled(inValue > 0); });
    // For integers "less than 1" is the exact opposite of "greater than 0" in the slot above, so
    // the two slots given the same value always ask for opposite states.
    if (is(Names::kSetDisabledSlotName))
        return reg(IntTag{}, [this](int inValue) { setEnabled(inValue < 1); });
    if (is(Names::kSetEnabledVoidSlotName))
        return reg(VoidTag{}, [this] { setEnabled(true); });
    if (is(Names::kSetDisabledVoidSlotName))
        return reg(VoidTag{}, [this] { setEnabled(false); });
    // The factor is 1/255, turning a 0 to 255 level into an opacity from 0 to 1: 0 gives 0, 128
    // gives about 0.502 and 255 gives about 1.
    if (is(Names::kSetAlphaSlotName))
        return reg(IntTag{},
                   [this](int inValue)
                   { SetAlpha(static_cast<float>(inValue) * 0.003921569f, false); });
    // The toolkit takes two flags, one for the component itself and one for its children. Here
    // both follow the value, so 0 lets clicks pass through the whole subtree.
    if (is(Names::kSetInterceptMouseClickSlotName))
        return reg(IntTag{},
                   [this](int inValue) { setInterceptsMouseClicks(inValue > 0, inValue > 0); });
    // The children keep receiving clicks whatever the value is; only the component's own
    // interception is switched.
    if (is(Names::kSetInterceptMouseClickAllowClickOnChildrenSlotName))
        return reg(IntTag{}, [this](int inValue) { setInterceptsMouseClicks(inValue > 0, true); });
    // Only 0 makes the component itself intercept; any other value, negative ones included, lets
    // clicks pass it by while its children still get them.
    if (is(Names::kSetNotInterceptMouseClickAllowClickOnChildrenSlotName))
        return reg(IntTag{}, [this](int inValue) { setInterceptsMouseClicks(inValue == 0, true); });
    if (is(Names::kSetUnderlinedSlotName))
        return reg(IntTag{},
                   [this](int inValue)
                   {
                       GetTextDrawable().SetUnderline(inValue > 0);
                       repaint();
                   });

    // Effect slots exist only for effects present when the name is asked for. With two effects,
    // numbers 1 and 2 match; a request for number 3 falls through to the listener and the
    // attribute slots.
    if (mEffects != nullptr)
    {
        const size_t count = mEffects->GetEffects().size();
        // Slot names count from 1 while the vector counts from 0, hence the inclusive bound and
        // the subtraction below.
        for (size_t n = 1; n <= count; ++n)
        {
            if (inName != Names::MakeActivateComponentFXSlotName(static_cast<int>(n)))
                continue;
            // The slot remembers the position, not a pointer to the effect, so a replaced effect
            // is picked up and a removed one is never dereferenced. If the stack is reordered, the
            // slot acts on whichever effect now holds that position.
            const size_t index = n - 1;
            return reg(IntTag{},
                       [this, index](int inValue)
                       {
                           // The stack may have shrunk since the slot was made.
                           if (mEffects != nullptr && index < mEffects->GetEffects().size())
                               mEffects->GetEffects()[index]->SetEnabled(inValue > 0);
                           repaint();
                       });
        }
    }
    if (is(Names::kTooltipDisplayOnlyParamNameSlotName))
        return reg(IntTag{},
                   [this](int inValue) { mTooltipDisplayOnlyParamName = inValue > 0; });
    // The listener comes before the derived slots, so it can claim a name starting with "Set" that
    // would otherwise be resolved through the attribute table. If it declines, the search goes on.
    if (mCreationListener != nullptr && mCreationListener->CreateSlot(*this, inName))
        return true;
    return CreateAttributeSlot(inName);
}

// Turns the part of a slot name after "Set" into the dashed lower-case form used by the table:
// "BgImage" becomes "bg-image". A run of capitals is kept as one word up to the last capital that
// starts a new one, so "TextURLColor" becomes "text-url-color". An empty word gives an empty name.
std::string SmartComponent::AttributeNameFromSlotName(std::string_view inWord)
{
    std::string name;
    bool previousUpper = false;
    for (size_t i = 0; i < inWord.size(); ++i)
    {
        const char c = inWord[i];
        // Anything that is not a capital is copied as it is and ends a run of capitals. Digits
        // count here too, so "Size2X" becomes "size2-x".
        if (!IsUpper(c))
        {
            name += c;
            previousUpper = false;
            continue;
        }
        // False at the end of the word, so a trailing run stays together: "PosXY" becomes
        // "pos-xy", not "pos-x-y".
        const bool nextIsNotUpper = i + 1 < inWord.size() && !IsUpper(inWord[i + 1]);
        // A dash goes before a capital that follows a non-capital, or before the last capital of a
        // run when a non-capital comes next. In "URLColor" the R and L get none, but the C does,
        // because 'o' follows it. The test on i keeps a name from starting with a dash.
        if (i > 0 && (!previousUpper || nextIsNotUpper))
            name += '-';
        name += static_cast<char>(c - 'A' + 'a');
        previousUpper = true;
    }
    return name;
}

namespace
{
// A slot runs inside a signal, often inside a toolkit callback: a value the writer refuses is
// reported, and the attribute keeps what it held.
void ApplySlotValue(SmartComponent& ioComponent, const std::string& inSlot,
                    const std::string& inAttribute, const AttributeDescriptor::Setter& inSetter,
                    const AttributeValue& inValue)
{
    // Covers the conversion inside the setter as well as the write itself. Only exceptions derived
    // from std::exception are stopped here; others still reach the code that raised the signal.
    try
    {
        inSetter(ioComponent, inValue);
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError,
             "Slot " << inSlot << ": attribute '" << inAttribute << "' of component "
                     << ioComponent.getName() << " refused the value: " << inError.what());
    }
}
} // namespace

// Handles two kinds of slot: four generic ones that receive the attribute's name with each call,
// and "Set" plus an attribute name, which is bound to one attribute at creation. A false result
// means that nothing was registered.
bool SmartComponent::CreateAttributeSlot(const std::string& inName)
{
    using Text = const std::string&;
    // Both the slot name and the conversion function are copied into the registered slot, because
    // it outlives this call. The attribute cannot be checked yet, as its name arrives only with
    // the signal, so SetAttributeFromSlot does the checks each time.
    const auto generic = [&](auto inSignature, auto inMakeValue)
    {
        using Sig = typename decltype(inSignature)::type;
        const std::string slot = inName;
        RegisterSlot<Sig>(slot, SlotFunction<Sig>(
                                    [this, slot, inMakeValue](Text inAttribute, auto inValue)
                                    { SetAttributeFromSlot(slot, inAttribute, inMakeValue(inValue)); }));
        return true;
    };
    // Widened to 64 bits so that the value has the same integer form as the one the derived
    // integer slots pass on.
    if (inName == Names::kSetAttributeIntSlotName)
        return generic(SignatureTag<void(const std::string&, int)>{},
                       [](int inValue) { return AttributeValue(static_cast<int64_t>(inValue)); });
    if (inName == Names::kSetAttributeDoubleSlotName)
        return generic(SignatureTag<void(const std::string&, double)>{},
                       [](double inValue) { return AttributeValue(inValue); });
    if (inName == Names::kSetAttributeStrSlotName)
        return generic(SignatureTag<void(const std::string&, const std::string&)>{},
                       [](Text inValue) { return AttributeValue(inValue); });
    if (inName == Names::kSetAttributeColorSlotName)
        return generic(SignatureTag<void(const std::string&, const std::string&)>{},
                       [](Text inValue) { return AttributeValue(ParseHexColour(inValue)); });

    // Rejects "Set" alone as well as shorter names, so the remainder cut off below has at least
    // one character.
    if (inName.size() <= 3 || inName.compare(0, 3, "Set") != 0)
        return false;
    const std::string attribute = AttributeNameFromSlotName(std::string_view(inName).substr(3));
    // The lookup goes through GetAttributes, so "SetBgImage" is valid only if that table has an
    // entry "bg-image".
    const AttributeDescriptor* descriptor = GetAttributes().FindAttribute(attribute);
    if (descriptor == nullptr)
    {
        TLOG("gui", eLogWarning,
             "Slot " << inName << ": attribute '" << attribute << "' not found in component "
                     << getName());
        return false;
    }
    // Refused at creation, so a connection to a read-only attribute fails when it is made and not
    // at every signal.
    if ((descriptor->flags & kAttributeReadOnly) != 0)
    {
        TLOG("gui", eLogError,
             "Slot " << inName << ": attribute '" << attribute
                     << "' is read only in component " << getName());
        return false;
    }
    // The slot keeps its own copy of the setter, so later calls need neither the descriptor nor
    // another search of the table.
    const AttributeDescriptor::Setter setter = descriptor->setter;
    const std::string slot = inName;
    const auto apply = [this, setter, slot, attribute](const AttributeValue& inValue)
    { ApplySlotValue(*this, slot, attribute, setter, inValue); };
    // The attribute's type decides the signature, and a signal has to match it: text and colours
    // both arrive as strings, with colours parsed on each call.
    switch (descriptor->type)
    {
    case AttributeType::Double:
        RegisterSlot<void(double)>(inName,
                                   [apply](double inValue) { apply(AttributeValue(inValue)); });
        return true;
    case AttributeType::String:
        RegisterSlot<void(const std::string&)>(
            inName, [apply](Text inValue) { apply(AttributeValue::Reference(inValue)); });
        return true;
    case AttributeType::Colour:
        RegisterSlot<void(const std::string&)>(
            inName, [apply](Text inValue) { apply(AttributeValue(ParseHexColour(inValue))); });
        return true;
    // These three share one integer signature, so the built-in integer signals can drive a boolean
    // attribute directly. The setter converts the 64-bit value to its own type.
    case AttributeType::Bool:
    case AttributeType::Int:
    case AttributeType::UInt:
        RegisterSlot<void(int)>(inName, [apply](int inValue)
                                { apply(AttributeValue(static_cast<int64_t>(inValue))); });
        return true;
    }
    // Reached only if the descriptor holds a type not listed above. A type added to the
    // enumeration needs a case here to get derived slots.
    return false;
}

// Serves the generic slots. Since the attribute name is a run-time argument, the lookup and the
// read-only test are repeated for each call, and a failure is logged and dropped without changing
// the component.
void SmartComponent::SetAttributeFromSlot(const std::string& inSlot, const std::string& inAttribute,
                                          const AttributeValue& inValue)
{
    const AttributeDescriptor* descriptor = GetAttributes().FindAttribute(inAttribute);
    if (descriptor == nullptr)
    {
        TLOG("gui", eLogError,
             "Slot " << inSlot << ": attribute '" << inAttribute << "' not found in component "
                     << getName());
        return;
    }
    if ((descriptor->flags & kAttributeReadOnly) != 0)
    {
        TLOG("gui", eLogError,
             "Slot " << inSlot << ": attribute '" << inAttribute
                     << "' is read only in component " << getName());
        return;
    }
    ApplySlotValue(*this, inSlot, inAttribute, descriptor->setter, inValue);
}



// ---- attribute table -------------------------------------------------------------------------

bool SmartComponent::SetHoverColour(juce::Colour inColour)
{
    // Fully transparent white is the marker for "no hover colour", so it is compared as an exact
    // ARGB value. Another transparent colour, such as 0x00000000, is treated as a real colour and
    // turns hover repainting on.
    if (inColour.getARGB() == 0x00FFFFFFu)
    {
        // Tests the pointer and the part first, so clearing a colour that was never set leaves the
        // hover look untouched.
        if (mHoverDrawable != nullptr && mHoverDrawable->HasPart(Part::kBackground))
            mHoverDrawable->GetBackground().UnsetColour();
        SetRepaintsOnMouseActivity(false);
        return false;
    }
    // Colour and repaint switch change together: without repainting on mouse activity, the new
    // colour would not show as the pointer enters and leaves. The result tells whether a hover
    // colour is now in force.
    HoverLook().SetBackgroundColour(inColour);
    SetRepaintsOnMouseActivity(true);
    return true;
}

const AttributesTable& SmartComponent::GetAttributes() const
{
    // Built on the first call and then shared by all components, with C++ guarding the
    // initialisation against concurrent first calls. The captured pointer is used only to reach
    // the base table while building. An accessor must work on the holder it is given; one that
    // kept this would act on the first component for every other one.
    static const AttributesTable table = [this]
    {
        const AttributesTable& drawable = ADrawable::GetAttributes();
        AttributesTable t("smartcomponent");
        t.AddAttributesFrom(drawable);
        // Repeats the drawable's attributes under a prefix, with two functions that lead from the
        // component to the sub-object holding the values. An attribute "a" of the drawable is thus
        // also reachable as "hover-a", read and written on the hover look.
        t.AddPrefixedAttributes(
            "hover-",
            [](const AttributesHolder& inC) -> const AttributesHolder&
            { return dynamic_cast<const SmartComponent&>(inC).HoverLook(); },
            [](AttributesHolder& ioC) -> AttributesHolder&
            { return dynamic_cast<SmartComponent&>(ioC).HoverLook(); },
            drawable);
        t.AddPrefixedAttributes(
            "disable-",
            [](const AttributesHolder& inC) -> const AttributesHolder&
            { return dynamic_cast<const SmartComponent&>(inC).DisabledLook(); },
            [](AttributesHolder& ioC) -> AttributesHolder&
            { return dynamic_cast<SmartComponent&>(ioC).DisabledLook(); },
            drawable);

        using V = AttributeValue;
        using H = AttributesHolder;
        // Wraps a pair of typed functions into the untyped form stored in the table. The table is
        // captured by reference, which is fine while it is being built, but the stored accessors
        // copy inGet and inSet because they live as long as the table.
        const auto boolAttr = [&t](std::string_view inName, bool inDefault,
                                   std::function<bool(const SmartComponent&)> inGet,
                                   std::function<void(SmartComponent&, bool)> inSet)
        {
            t.AddAttribute(
                std::string(inName), AttributeType::Bool, inDefault,
                [inGet](const H& inHolder) { return V(inGet(Self(inHolder))); },
                [inSet](H& inHolder, const V& inValue)
                { inSet(Self(inHolder), inValue.AsBool()); });
        };
        const auto intAttr = [&t](std::string_view inName, int32_t inDefault,
                                  std::function<int32_t(const SmartComponent&)> inGet,
                                  std::function<void(SmartComponent&, int32_t)> inSet)
        {
            t.AddAttribute(
                std::string(inName), AttributeType::Int, inDefault,
                [inGet](const H& inHolder) { return V(inGet(Self(inHolder))); },
                [inSet](H& inHolder, const V& inValue) { inSet(Self(inHolder), inValue.AsInt()); });
        };
        // Takes no default argument: every colour added this way starts from the same unset
        // marker, so an attribute left out can be told from one given a real colour.
        const auto colourAttr = [&t](std::string_view inName,
                                     std::function<juce::Colour(const SmartComponent&)> inGet,
                                     std::function<void(SmartComponent&, juce::Colour)> inSet)
        {
            t.AddAttribute(
                std::string(inName), AttributeType::Colour, juce::Colour(N::kUnsetColour),
                [inGet](const H& inHolder) { return V(inGet(Self(inHolder))); },
                [inSet](H& inHolder, const V& inValue)
                { inSet(Self(inHolder), inValue.AsColour()); });
        };

        // Filled in by hand because it needs flags, which the helpers above do not take.
        AttributeDescriptor title;
        title.type = AttributeType::String;
        title.defaultValue = std::string();
        title.getter = [](const H& inHolder) { return V::Reference(Self(inHolder).GetName()); };
        title.setter = [](H& inHolder, const V& inValue)
        {
            SmartComponent& self = Self(inHolder);
            const std::string text = inValue.AsString();
            // Two names are kept in step: the component's own, which the getter reads, and the
            // toolkit's, which the log messages in this file print.
            self.SetName(text);
            self.setName(juce::String(text));
        };
        // Marks the title as belonging to one component, so that it is not taken over when
        // attributes are copied.
        title.flags = kAttributeNotCopied;
        t.AddAttribute("title", std::move(title));

        // Position is written through setBounds with the three other values read back, so changing
        // x leaves y and the size alone.
        intAttr("x", 0, [](const SmartComponent& inC) { return inC.getX(); },
                [](SmartComponent& ioC, int32_t inV)
                { ioC.setBounds(inV, ioC.getY(), ioC.getWidth(), ioC.getHeight()); });
        intAttr("y", 0, [](const SmartComponent& inC) { return inC.getY(); },
                [](SmartComponent& ioC, int32_t inV)
                { ioC.setBounds(ioC.getX(), inV, ioC.getWidth(), ioC.getHeight()); });
        // Size goes through the same methods as the width and height slots, so both routes have
        // the same effect.
        intAttr("w", 0, [](const SmartComponent& inC) { return inC.getWidth(); },
                [](SmartComponent& ioC, int32_t inV) { ioC.SetWidth(inV); });
        intAttr("h", 0, [](const SmartComponent& inC) { return inC.getHeight(); },
                [](SmartComponent& ioC, int32_t inV) { ioC.SetHeight(inV); });

        t.AddImageAttribute<SmartComponent>(std::string(N::kBgImageAttributeName));
        t.AddImageAttribute<SmartComponent>(std::string(N::kBgImageHoverAttributeName));
        t.AddImageAttribute<SmartComponent>(std::string(N::kDisableBgImageAttributeName));

        // The setter uses SetHoverColour and not the hover look directly, so that the repaint
        // switch follows the colour and the unset marker clears it.
        colourAttr(
            N::kHoverColorAttributeName,
            [](const SmartComponent& inC)
            { return inC.HoverLook().GetBackground().GetColour(); },
            [](SmartComponent& ioC, juce::Colour inV) { ioC.SetHoverColour(inV); });
        colourAttr(
            N::kBgDisableColorAttributeName,
            [](const SmartComponent& inC)
            { return inC.DisabledLook().GetBackground().GetColour(); },
            [](SmartComponent& ioC, juce::Colour inV)
            { ioC.DisabledLook().SetBackgroundColour(inV); });
        colourAttr(
            N::kTextDisableColorAttributeName,
            [](const SmartComponent& inC)
            { return inC.DisabledLook().GetTextDrawable().GetTextColour(); },
            [](SmartComponent& ioC, juce::Colour inV)
            { ioC.DisabledLook().SetTextColour(inV.getARGB()); });
        colourAttr(
            N::kBorderDisableColorAttributeName,
            [](const SmartComponent& inC) { return inC.DisabledLook().GetBorder().GetColour(); },
            [](SmartComponent& ioC, juce::Colour inV)
            { ioC.DisabledLook().SetBorderColour(inV); });

        // Stored inverted: the toolkit keeps "enabled", the attribute says "disabled". Nothing is
        // cached, so a change made through the enable slots is seen here at once.
        boolAttr(
            N::kDisableAttributeName, false,
            [](const SmartComponent& inC) { return !inC.isEnabled(); },
            [](SmartComponent& ioC, bool inV) { ioC.setEnabled(!inV); });
        // Writing uses the same method as the open and close slots, while reading asks the toolkit
        // for the component's own visible flag, which does not depend on whether its parents are
        // showing.
        boolAttr(
            N::kHideAttributeName, false,
            [](const SmartComponent& inC) { return !inC.isVisible(); },
            [](SmartComponent& ioC, bool inV) { ioC.SetHiddenFromValue(inV ? 1 : 0); });

        boolAttr(
            N::kInterceptMouseAttributeName, true,
            [](const SmartComponent& inC)
            {
                bool self = false;
                bool children = false;
                inC.getInterceptsMouseClicks(self, children);
                return self;
            },
            [](SmartComponent& ioC, bool inV)
            {
                // The toolkit sets both flags in one call, so the current pair is read first and
                // the children's flag is written back unchanged. From (true, true), writing false
                // here gives (false, true).
                bool self = false;
                bool children = false;
                ioC.getInterceptsMouseClicks(self, children);
                ioC.setInterceptsMouseClicks(inV, children);
            });
        boolAttr(
            N::kAllowClickOnChildrenAttributeName, false,
            [](const SmartComponent& inC)
            {
                bool self = false;
                bool children = false;
                inC.getInterceptsMouseClicks(self, children);
                return children;
            },
            [](SmartComponent& ioC, bool inV)
            {
                // Mirror of the attribute above: the component's own flag is kept and only the
                // children's changes, so the two attributes can be applied in either order with
                // the same result.
                bool self = false;
                bool children = false;
                ioC.getInterceptsMouseClicks(self, children);
                ioC.setInterceptsMouseClicks(self, inV);
            });
        t.AddComponentFlagAttribute(std::string(N::kBringToFrontOnClickAttributeName),
                                    &juce::Component::isBroughtToFrontOnMouseClick,
                                    &juce::Component::setBroughtToFrontOnMouseClick, false);
        boolAttr(
            N::kIsOpaqueAttributeName, false,
            [](const SmartComponent& inC) { return inC.isOpaque(); },
            [](SmartComponent& ioC, bool inV) { ioC.setOpaque(inV); });
        // No flag of its own is kept: the attribute is true exactly while the toolkit holds a
        // cached image for the component.
        boolAttr(
            N::kSaveBufferToImageAttributeName, false,
            [](const SmartComponent& inC) { return inC.getCachedComponentImage() != nullptr; },
            [](SmartComponent& ioC, bool inV) { ioC.setBufferedToImage(inV); });

        // This attribute and the next two share one field, mLayoutMode, so the last effective
        // write wins. Writing true here selects proportional layout even if a scaled mode was set
        // before; writing false ends any mode.
        boolAttr(
            N::kIsResizingAttributeName, true,
            [](const SmartComponent& inC) { return inC.mLayoutMode != 0; },
            [](SmartComponent& ioC, bool inV)
            { ioC.mLayoutMode = inV ? kLayoutProportional : kLayoutNone; });
        boolAttr(
            N::kUsingScaleAttributeName, false,
            [](const SmartComponent& inC) { return inC.mLayoutMode == kLayoutScaled; },
            [](SmartComponent& ioC, bool inV)
            {
                // False is ignored on purpose of the shared field: if desktop scaling is active,
                // writing false to this attribute must not switch it off. To leave a scaled mode,
                // write the resizing attribute.
                if (inV)
                    ioC.mLayoutMode = kLayoutScaled;
            });
        boolAttr(
            N::kUsingDesktopScaleAttributeName, false,
            [](const SmartComponent& inC) { return inC.mLayoutMode == kLayoutDesktopScaled; },
            [](SmartComponent& ioC, bool inV)
            {
                // Same rule as for the other scaled mode. Writing true to both leaves the one
                // written last, and the getter of the first then returns false.
                if (inV)
                    ioC.mLayoutMode = kLayoutDesktopScaled;
            });

        // Comes after the entries written out above; the attributes that are plain values are
        // added here from their row lists, so a new one of that kind needs no accessor in this
        // function.
        AddSmartComponentRows(t);
        return t;
    }();
    // Returns a reference to the static table, which stays valid for the rest of the program, so
    // callers may hold on to descriptors found in it.
    return table;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
