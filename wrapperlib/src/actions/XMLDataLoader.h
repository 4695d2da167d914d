#pragma once
// Turns the choice of a discrete parameter into a routing table for the engine: each item
// names an "algorithm" file whose source-to-destination connections become a 6-byte bit field
// written, as data, into a destination parameter.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class XMLDataLoader : public IParamAction, public IParamListener
{
public:
    static constexpr size_t kBitFieldSize = 6;

    static XMLDataLoader* Create(const rapidxml::xml_node<char>& inNode,
                                 const std::string& inActionName, ParamIdResolver inResolver,
                                 IActionController* inController,
                                 JuceTalveskLib::BasicShared* inShared);

    XMLDataLoader(uint32_t inSource, uint32_t inDestination, std::vector<std::string> inFiles,
                  IActionController* inController);

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;

    const std::vector<uint8_t>& GetBitField() const { return mBitField; }

private:
    // True when the file was read and the bit field written.
    bool Load(const std::string& inFile);

    uint32_t mSource;
    uint32_t mDestination;
    std::vector<std::string> mFiles;
    IActionController* mController;
    std::vector<uint8_t> mBitField;
    float mLastValue = -1.f;
};
} // namespace Talvesk::WrapperLib
