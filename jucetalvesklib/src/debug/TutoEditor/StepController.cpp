/*
 * Turns one tutorial step between its XML node and editable fields. One constructor reads an
 * existing node, the other allocates a new one, and WriteComponentsAndListeners puts the fields
 * back into the node. The node and its strings live in the rapidxml document's memory pool, so the
 * document must outlive the controller. Zones are held both in document units and scaled by the
 * display zoom; the scaled rectangle is the one written back.
 */
#include "jucetalvesklib/src/debug/TutoEditor/StepController.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
using Attribute = rapidxml::xml_attribute<char>;

std::string Value(const Attribute* inAttribute)
{
    // A rapidxml value is a pointer with a length and need not end in a zero byte, so the size has
    // to be passed.
    return std::string(inAttribute->value(), inAttribute->value_size());
}

const Attribute* Find(const StepController::Node* inNode, const char* inName)
{
    return inNode->first_attribute(inName);
}

// Every ";" cuts: empty pieces are kept, an empty text is one empty name.
std::vector<std::string> Split(const std::string& inText)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t end = inText.find(';', start);
        pieces.push_back(
            inText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::string Join(const std::vector<std::string>& inNames)
{
    std::string text;
    for (const std::string& name : inNames)
    {
        // Empty names are left out, so the list read from "a;;b" is written back as "a;b", and a
        // list holding one empty name becomes an empty text.
        if (name.empty())
            continue;
        if (!text.empty())
            text += ';';
        text += name;
    }
    return text;
}

// A decimal 32-bit number after optional blanks and sign; what follows it is ignored.
int32_t ToInt(const std::string& inText)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // No digits at all, as in "" or "abc", throws, whereas "12px" gives 12. The constructor does
    // not catch this, so a zone with such a coordinate ends the construction.
    if (end == begin)
        throw std::invalid_argument("invalid stoi argument");
    // Both tests are needed: where long has 32 bits only ERANGE reports an overflow, and where it
    // has 64 bits a value such as 3000000000 parses and only the limits stop it.
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int32_t>(value);
}

// Rounded results outside the 32-bit range stop at its ends.
int32_t Saturate(float inValue)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends up at the
    // minimum instead of reaching the cast.
    if (!(inValue > static_cast<float>(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    // As a float the maximum becomes 2147483648, one more than fits, so equality must be caught as
    // well. The cast below cuts the fraction: 12.7 becomes 12.
    if (inValue >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(inValue);
}

const char* Copy(StepController::Document& ioDocument, const std::string& inText)
{
    // rapidxml keeps only pointers, so names and values are copied into the document's pool to
    // live as long as the node. The extra character is the terminating zero.
    return ioDocument.allocate_string(inText.c_str(), inText.size() + 1);
}

Attribute* MakeAttribute(StepController::Document& ioDocument, const char* inName,
                         const std::string& inValue)
{
    // A name size of 0 makes rapidxml measure the name itself.
    return ioDocument.allocate_attribute(Copy(ioDocument, inName), Copy(ioDocument, inValue), 0,
                                         inValue.size());
}

void RemoveChildren(StepController::Node* ioNode, const char* inName)
{
    // The search starts afresh after each removal, because a removed node is no longer linked to
    // its siblings. Removal only unlinks; the memory stays in the pool.
    while (StepController::Node* child = ioNode->first_node(inName))
        ioNode->remove_node(child);
}

// Sets the attribute's value, or inserts one before "text" (after the last one without it)
// when the value is not empty.
void WriteList(StepController::Document& ioDocument, StepController::Node* ioNode,
               const char* inName, const std::string& inValue)
{
    if (Attribute* existing = ioNode->first_attribute(inName))
    {
        // An existing attribute is kept even when the new value is empty, so clearing a list
        // leaves an empty attribute behind.
        existing->value(Copy(ioDocument, inValue), inValue.size());
        return;
    }
    if (inValue.empty())
        return;
    Attribute* attribute = MakeAttribute(ioDocument, inName, inValue);
    if (Attribute* text = ioNode->first_attribute("text"))
        ioNode->insert_attribute(text, attribute);
    else
        ioNode->append_attribute(attribute);
}
} // namespace

int32_t StepSlotFromName(const std::string& inName)
{
    const int32_t* slot = TutorialVocabulary::kTutorialSwitchSlotByName.Find(inName);
    // 0 stands for an unknown name, which the reading constructor uses to skip a signal.
    return slot != nullptr ? *slot : 0;
}

std::string StepSlotName(int32_t inSlot)
{
    const std::string_view* name = TutorialVocabulary::kTutorialSwitchSlotNameByNumber.Find(inSlot);
    return name != nullptr ? std::string(*name) : std::string();
}

StepController::StepController(int32_t inIndex, Node* inNode, TutoZoneSelection* inZoneSelection)
    : mIndex(inIndex), mNode(inNode), mZoneSelection(inZoneSelection)
{
    if (const Attribute* listeners = Find(mNode, "listeners"))
        mListeners = Split(Value(listeners));
    if (const Attribute* components = Find(mNode, "components"))
        mComponents = Split(Value(components));
    // Read after the two lists because it replaces one of them. Without "cond" its names become
    // the components; with a non-empty one, such as "next", they become the listeners; with an
    // empty one it is ignored.
    if (const Attribute* focus = Find(mNode, "focus"))
    {
        const Attribute* condition = Find(mNode, "cond");
        if (condition == nullptr)
            mComponents = Split(Value(focus));
        else if (condition->value_size() != 0)
            mListeners = Split(Value(focus));
    }
    // The text attribute becomes the first block in body style and leaves the node at once, so
    // reading already changes the document. The writer saves it as a body element; if the
    // attribute stayed, the next reading would yield the text twice.
    if (Attribute* text = mNode->first_attribute("text"))
    {
        mTexts.push_back({Value(text), Tutorials::kStyleBody});
        mNode->remove_attribute(text);
    }
    if (const Attribute* title = Find(mNode, "title"))
        mTitle = Value(title);
    if (const Attribute* preset = Find(mNode, "preset"))
        mPreset = Value(preset);

    for (const Node* body = mNode->first_node("body"); body != nullptr;
         body = body->next_sibling("body"))
    {
        const Attribute* style = Find(body, "style");
        // Blocks skipped in this loop do not come back on writing, since the writer rebuilds the
        // body elements from mTexts.
        if (style == nullptr)
            continue;
        const int32_t id = Tutorials::TextStyleFromName(Value(style));
        if (id < 0)
        {
            TLOG("gui", eLogWarning,
                 "[StepController::StepController] Style not found : " << Value(style));
            continue;
        }
        // Image blocks carry a path in place of a text, and the writer makes the same distinction.
        const Attribute* text = Find(body, id == Tutorials::kStyleImage ? "path" : "text");
        if (text != nullptr)
            mTexts.push_back({Value(text), id});
    }

    const float scale = GetDisplayScale();
    for (const Node* zone = mNode->first_node("zone"); zone != nullptr;
         zone = zone->next_sibling("zone"))
    {
        const Attribute* x = Find(zone, "x");
        const Attribute* y = Find(zone, "y");
        const Attribute* w = Find(zone, "w");
        const Attribute* h = Find(zone, "h");
        // A zone needs all four coordinates; one that lacks any of them is left out as a whole.
        if (x == nullptr || y == nullptr || w == nullptr || h == nullptr)
            continue;
        Tutorials::TutoZone record;
        record.mRect = {ToInt(Value(x)), ToInt(Value(y)), ToInt(Value(w)), ToInt(Value(h))};
        if (const Attribute* id = Find(zone, "id"))
            record.mId = Value(id);
        // The offset is read only together with a parent, and the writer stores the two as a pair.
        if (const Attribute* parent = Find(zone, "parent"))
        {
            record.mParent = Value(parent);
            if (const Attribute* offset = Find(zone, "offset-y"))
                record.mOffsetY = ToInt(Value(offset));
        }
        const float fx = static_cast<float>(record.mRect.getX()) * scale;
        const float fy = static_cast<float>(record.mRect.getY()) * scale;
        const float fw = static_cast<float>(record.mRect.getWidth()) * scale;
        const float fh = static_cast<float>(record.mRect.getHeight()) * scale;
        // Left and top round down, right and bottom round up, so the scaled rectangle covers the
        // whole zone. At zoom 1.5, x 3 and w 5 give the edges 4.5 and 12, hence left 4, right 12
        // and width 8.
        const int32_t left = Saturate(std::floor(fx));
        const int32_t top = Saturate(std::floor(fy));
        const int32_t right = Saturate(std::ceil(fx + fw));
        const int32_t bottom = Saturate(std::ceil(fy + fh));
        const auto span = [](int32_t inFrom, int32_t inTo)
        {
            // The difference is taken in 64 bits because saturated edges at opposite ends of the
            // 32-bit range would overflow it.
            return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(inTo) - inFrom,
                                                            std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
        };
        record.mScaledRect = {left, top, span(left, right), span(top, bottom)};
        mZones.push_back(std::move(record));
    }

    for (const Node* signal = mNode->first_node("signal"); signal != nullptr;
         signal = signal->next_sibling("signal"))
    {
        const Attribute* dest = Find(signal, "dest");
        const Attribute* slot = Find(signal, "slot");
        if (dest == nullptr || slot == nullptr)
            continue;
        const int32_t id = StepSlotFromName(Value(slot));
        if (id == 0)
        {
            TLOG("gui", eLogWarning,
                 "[StepController::StepController] slot not found : " << Value(slot));
            continue;
        }
        // Signals are keyed by destination, so a later one for the same destination replaces the
        // earlier.
        mSignals[Value(dest)] = id;
    }
}

StepController::StepController(int32_t inIndex, Document& ioDocument,
                               TutoZoneSelection* inZoneSelection)
    : mIndex(inIndex), mZoneSelection(inZoneSelection), mTitle("No Title")
{
    // The node is only allocated here and has no parent until it is inserted into the tree.
    mNode = ioDocument.allocate_node(rapidxml::node_element, Copy(ioDocument, "screen"));
    mNode->append_attribute(MakeAttribute(ioDocument, "cond", "next"));
    mNode->append_attribute(MakeAttribute(ioDocument, "components", ""));
    mNode->append_attribute(MakeAttribute(ioDocument, "title", mTitle));
}

float StepController::GetDisplayScale() const
{
    // Without a zone selection the scale is 1, so scaled and stored rectangles agree for whole
    // coordinates that a float can hold exactly.
    return mZoneSelection != nullptr ? mZoneSelection->GetZoom() : 1.0f;
}

void StepController::SetPreset(const std::string& inPreset, Document& ioDocument)
{
    mPreset = inPreset;
    Attribute* preset = mNode->first_attribute("preset");
    // An empty preset never creates the attribute, but it does empty one that exists.
    if (preset == nullptr && !inPreset.empty())
    {
        mNode->append_attribute(MakeAttribute(ioDocument, "preset", inPreset));
        return;
    }
    if (preset != nullptr)
        preset->value(Copy(ioDocument, inPreset), inPreset.size());
}

// Writes the signals, text blocks and zones too, not just the two lists. Old child elements of
// each kind are removed before the new ones are appended, so repeated calls do not pile up
// duplicates. Title and preset are not touched.
void StepController::WriteComponentsAndListeners(Document& ioDocument)
{
    const std::string components = Join(mComponents);
    const std::string listeners = Join(mListeners);
    // The names from "focus" are in the two lists by now. Left in the node, it would replace one
    // of them at the next reading.
    if (Attribute* focus = mNode->first_attribute("focus"))
        mNode->remove_attribute(focus);
    WriteList(ioDocument, mNode, "components", components);
    WriteList(ioDocument, mNode, "listeners", listeners);

    RemoveChildren(mNode, "signal");
    for (const auto& [dest, slot] : mSignals)
    {
        // A slot without a name could not be read back, so the signal is logged and left out.
        const std::string name = StepSlotName(slot);
        if (name.empty())
        {
            TLOG("gui", eLogWarning,
                 "[StepController::WriteComponentsAndListeners] Slot not found : " << slot);
            continue;
        }
        Node* signal = ioDocument.allocate_node(rapidxml::node_element, Copy(ioDocument, "signal"));
        signal->append_attribute(MakeAttribute(ioDocument, "dest", dest));
        signal->append_attribute(MakeAttribute(ioDocument, "slot", name));
        signal->append_attribute(MakeAttribute(ioDocument, "value", "1"));
        mNode->append_node(signal);
    }

    RemoveChildren(mNode, "body");
    for (const StepTextBlock& block : mTexts)
    {
        // The range is checked before the style serves to look up its name below.
        if (block.style < 0 || block.style >= Tutorials::kTextStyleCount)
        {
            TLOG("gui", eLogWarning,
                 "[StepController::WriteComponentsAndListeners] Style not found : " << block.style);
            continue;
        }
        Node* body = ioDocument.allocate_node(rapidxml::node_element, Copy(ioDocument, "body"));
        body->append_attribute(MakeAttribute(
            ioDocument, block.style == Tutorials::kStyleImage ? "path" : "text", block.text));
        body->append_attribute(
            MakeAttribute(ioDocument, "style", Tutorials::TextStyleName(block.style)));
        mNode->append_node(body);
    }

    RemoveChildren(mNode, "zone");
    // Undoes the zoom of the reading constructor: at zoom 2 a scaled x of 100 is written as 50,
    // and 25 as 12, since Saturate cuts the fraction.
    const float inverse = 1.0f / GetDisplayScale();
    const auto unscale = [inverse](int32_t inValue)
    { return std::to_string(Saturate(static_cast<float>(inValue) * inverse)); };
    // The coordinates come from mScaledRect, so a change made to mRect alone is not saved.
    for (const Tutorials::TutoZone& zone : mZones)
    {
        Node* element = ioDocument.allocate_node(rapidxml::node_element, Copy(ioDocument, "zone"));
        element->append_attribute(MakeAttribute(ioDocument, "x", unscale(zone.mScaledRect.getX())));
        element->append_attribute(MakeAttribute(ioDocument, "y", unscale(zone.mScaledRect.getY())));
        element->append_attribute(
            MakeAttribute(ioDocument, "w", unscale(zone.mScaledRect.getWidth())));
        element->append_attribute(
            MakeAttribute(ioDocument, "h", unscale(zone.mScaledRect.getHeight())));
        element->append_attribute(MakeAttribute(ioDocument, "id", zone.mId));
        std::string parent;
        // A linked component's current name takes precedence over the parent name read from the
        // document.
        if (zone.mParentComponent != nullptr)
            parent = zone.mParentComponent->getName().toStdString();
        else
            parent = zone.mParent;
        // Zones without any parent get neither attribute. A linked component counts as a parent
        // even if its name is empty.
        if (zone.mParentComponent != nullptr || !zone.mParent.empty())
        {
            element->append_attribute(MakeAttribute(ioDocument, "parent", parent));
            element->append_attribute(
                MakeAttribute(ioDocument, "offset-y", std::to_string(zone.mOffsetY)));
        }
        mNode->append_node(element);
    }
}
} // namespace Talvesk::JuceTalveskLib::Debug
