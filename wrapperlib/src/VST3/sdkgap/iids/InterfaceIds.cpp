// Interface identifiers that the SDK subset declares but never defines (views, frames, content
// scaling, the Linux run loop) plus our own compatibility and NKS host interfaces. This file is
// linked as an object into every binary that uses the SDK library: the SDK's own view code
// refers to IPlugView::iid, and an archive member after the SDK archive would never be picked
// up.
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"
#include "wrapperlib/src/VST3/sdkgap/IPluginCompatibility.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

namespace Steinberg
{
DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(IPlugViewContentScaleSupport)
DEF_CLASS_IID(IPluginCompatibility)

namespace Linux
{
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
} // namespace Linux
} // namespace Steinberg

namespace nks
{
DEF_CLASS_IID(INKSHost)
DEF_CLASS_IID(INKS1Plugin)
DEF_CLASS_IID(INKSMetadataPlugin)
} // namespace nks
