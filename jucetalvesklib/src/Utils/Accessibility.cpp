/*
 * Holds one process-wide switch and passes announcements on to JUCE only while it is on.
 */
#include "jucetalvesklib/src/Utils/Accessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Off until SetAccessibilityEnabled is called. Relaxed ordering is enough because no other data is
// published through the flag.
std::atomic<bool> gAccessibilityEnabled{false};
}

void SetAccessibilityEnabled(bool inEnabled)
{
    gAccessibilityEnabled.store(inEnabled, std::memory_order_relaxed);
}

bool IsAccessibilityEnabled() { return gAccessibilityEnabled.load(std::memory_order_relaxed); }

void PostAccessibilityAnnouncement(const std::string& inText)
{
    if (!IsAccessibilityEnabled())
        return;
    juce::AccessibilityHandler::postAnnouncement(
        juce::String::fromUTF8(inText.c_str(), static_cast<int>(inText.size())),
        juce::AccessibilityHandler::AnnouncementPriority::medium);
}
} // namespace Talvesk::JuceTalveskLib
