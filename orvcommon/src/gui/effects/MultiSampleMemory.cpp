/*
 * Connects listeners with a sample memory and reads from the GUI description which slot and memory
 * are meant. Listen keeps the memory and slot it registers with. The destructor unregisters with
 * that same pair, so the memory must still exist when a listener is destroyed.
 */
#include "orvcommon/src/gui/effects/MultiSampleMemory.h"

#include "basictools/xml/XMLUtils.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
MultiSampleMemory::Listener::~Listener()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mListenSlot);
}

void MultiSampleMemory::Listener::Listen(MultiSampleMemory* inMemory, int32_t inSlot)
{
    mListenSlot = inSlot;
    mMemory = inMemory;
    if (mMemory != nullptr)
        mMemory->AddListener(this, inSlot);
}

int32_t MultiSampleMemory::GetListenSlotAttribute(const rapidxml::xml_node<char>* inNode,
                                                  DeclarativeUI::SShared& ioShared)
{
    const rapidxml::xml_node<char>* style = ioShared.GetStyleNode(inNode);
    const auto* attribute = XMLUtils::FindAttribute("listen-slot", inNode, style);
    // Compared after constants are expanded, so a constant that stands for "all" also gives -1.
    if (attribute != nullptr &&
        ioShared.ExpandConstants(std::string(attribute->value(), attribute->value_size())) ==
            "all")
        return -1;
    return XMLUtils::GetIntAttributeWithVariables("listen-slot", inNode, style, 0,
                                                  ioShared.mDoubleConstants, INT32_MAX);
}

MultiSampleMemory* MultiSampleMemory::Find(const DeclarativeUI::SShared& inShared, int32_t inIndex)
{
    // A memory with the right index but of another type is passed over and the search goes on.
    for (DeclarativeUI::ISampleMemory* memory : inShared.mSampleMemories)
        if (memory != nullptr && memory->GetMemoryIndex() == inIndex)
            if (auto* multi = dynamic_cast<MultiSampleMemory*>(memory))
                return multi;
    return nullptr;
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
