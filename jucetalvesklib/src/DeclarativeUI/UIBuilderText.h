#pragma once
// Text and node helpers shared by the builder's section readers.
#include <functional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "basictools/timing/CTiming.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// A CTiming on "timing" whose elapsed milliseconds also reach the builder's timing listener.
class ReportedTiming : public CTiming
{
public:
    using Listener = std::function<void(const std::string&, const std::string&, int64_t)>;
    ReportedTiming(std::string inLabel, int inLevel, const Listener& inListener)
        : CTiming(std::move(inLabel), inLevel, "timing"), mListener(inListener)
    {
    }
    ~ReportedTiming() override
    {
        if (mListener)
            mListener(mLabel, GetUnitName(), GetElapsed());
    }

private:
    const Listener& mListener;
};

// A deep copy of inSource whose names and values live in ioPool; every attribute value passes
// through inValue (identity when empty).
rapidxml::xml_node<char>* CopyNode(rapidxml::memory_pool<char>& ioPool,
                                   const rapidxml::xml_node<char>& inSource,
                                   const std::function<std::string(const std::string&)>& inValue = {});
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
