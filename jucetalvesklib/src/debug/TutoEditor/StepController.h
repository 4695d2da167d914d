#pragma once
// One step of the tutorial open in the tutorial editor, in typed form: read from its "screen"
// element when built (the older "focus" and "text" attributes converted to the current form)
// and written back into that same element before the editor saves the document. Every string
// put into the document is allocated from the document, so that it lives as long as it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/Tutorials/TutoData.h"

namespace Talvesk::JuceTalveskLib
{
class TutoZoneSelection;
}

namespace Talvesk::JuceTalveskLib::Debug
{
struct StepTextBlock
{
    std::string text;
    int32_t style = Tutorials::kStyleBody;

    friend bool operator==(const StepTextBlock&, const StepTextBlock&) = default;
};

// The slots a step's signals may call.
enum StepSlot : int32_t
{
    kSlotSwitchOn = 1,
    kSlotSwitchOff = 2,
};

class StepController
{
public:
    using Node = rapidxml::xml_node<char>;
    using Document = rapidxml::xml_document<char>;

    // Reads the step. A zone coordinate that is no number throws std::invalid_argument, one
    // outside the 32-bit range std::out_of_range.
    StepController(int32_t inIndex, Node* inNode, TutoZoneSelection* inZoneSelection);
    // A new empty step whose element is made in ioDocument, not yet linked into its tree.
    StepController(int32_t inIndex, Document& ioDocument, TutoZoneSelection* inZoneSelection);

    void SetPreset(const std::string& inPreset, Document& ioDocument);
    void WriteComponentsAndListeners(Document& ioDocument);

    // The zone selection's display scale; 1 without one.
    float GetDisplayScale() const;

    int32_t mIndex = 0;
    std::vector<std::string> mComponents;
    std::vector<std::string> mListeners;
    std::map<std::string, int32_t> mSignals;
    Node* mNode = nullptr;
    std::vector<StepTextBlock> mTexts;
    TutoZoneSelection* mZoneSelection = nullptr;
    std::vector<Tutorials::TutoZone> mZones;
    std::string mTitle;
    std::string mPreset;
};

// "SwitchOn" 1, "SwitchOff" 2; 0 for another name, empty for another id.
int32_t StepSlotFromName(const std::string& inName);
std::string StepSlotName(int32_t inSlot);
} // namespace Talvesk::JuceTalveskLib::Debug
