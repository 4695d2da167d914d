// Reads arbitrary bytes as a tutorial file and every "screen" as a tutorial editor step, writes
// each step back, then reads it again: a step is refused only with the number errors, the
// written form reads back to the same lists, texts, signals and zones, and nothing ends the
// process.
#include "jucetalvesklib/src/debug/TutoEditor/StepController.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvesk::JuceTalveskLib;

namespace
{
// XML allows an attribute once per element; the parser takes duplicates, of which the step
// reads and rewrites the first only.
bool HasDuplicateAttributes(const rapidxml::xml_node<char>* inNode)
{
    std::set<std::string> names;
    for (auto* a = inNode->first_attribute(); a != nullptr; a = a->next_attribute())
        if (!names.insert(std::string(a->name(), a->name_size())).second)
            return true;
    return false;
}

std::vector<std::string> Kept(const std::vector<std::string>& inNames)
{
    std::vector<std::string> kept;
    for (const std::string& name : inNames)
        if (!name.empty())
            kept.push_back(name);
    return kept;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    try
    {
        document.parse<0>(text.data());
    }
    catch (const rapidxml::parse_error&)
    {
        return 0;
    }
    const auto* root = document.first_node();
    if (root == nullptr)
        return 0;
    int32_t index = 0;
    for (auto* screen = root->first_node("screen"); screen != nullptr;
         screen = screen->next_sibling("screen"))
    {
        try
        {
            const bool duplicates = HasDuplicateAttributes(screen);
            Debug::StepController step(index++, screen, nullptr);
            step.WriteComponentsAndListeners(document);
            Debug::StepController again(index, screen, nullptr);
            if (duplicates)
                continue;
            if (Kept(again.mComponents) != Kept(step.mComponents) ||
                Kept(again.mListeners) != Kept(step.mListeners) || again.mTexts != step.mTexts ||
                again.mSignals != step.mSignals || again.mZones.size() != step.mZones.size())
                std::abort();
            // Beyond 2^24 single precision rounds the coordinates on the way.
            const auto exact = [](const juce::Rectangle<int>& inRect)
            {
                for (const int32_t v :
                     {inRect.getX(), inRect.getY(), inRect.getWidth(), inRect.getHeight()})
                    if (v > (1 << 24) || v < -(1 << 24))
                        return false;
                return true;
            };
            for (size_t i = 0; i < step.mZones.size(); ++i)
                if (again.mZones[i].mId != step.mZones[i].mId ||
                    (exact(step.mZones[i].mScaledRect) &&
                     again.mZones[i].mRect != step.mZones[i].mScaledRect))
                    std::abort();
        }
        catch (const std::invalid_argument&)
        {
        }
        catch (const std::out_of_range&)
        {
        }
    }
    return 0;
}
