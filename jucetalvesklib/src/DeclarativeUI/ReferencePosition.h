#pragma once
// Where a top-level component (popup, overlay) stands relative to another component of the
// built tree, its reference: next to it, over it or inside it by an alignment code, or at an
// explicit position. After placement the position is kept as fractions of the parent's size, so
// it follows resizes.
//
// Alignment code: bits 0-2 the vertical part, bits 3-5 the horizontal part; 128 alone means an
// explicit position.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SmartComponent;
}

inline constexpr int32_t kExplicitReferenceAlignment = 128;

// The code of an alignment text ("TOLI", "CRO", "0"); a malformed text throws CException
// "bad alignment syntax for reference position: \"<text>\"".
int32_t ParseReferenceAlignment(std::string_view inText);

class ReferencePosition
{
public:
    using Node = rapidxml::xml_node<char>;

    ReferencePosition() = default;
    ReferencePosition(const ReferencePosition&) = default;
    ReferencePosition& operator=(const ReferencePosition&) = default;
    virtual ~ReferencePosition() = default;

    // Reads the placement attributes; older attribute names still work, with a warning.
    void InitFromXML(const Node* inNode, const Node* inStyleNode,
                     const std::string& inComponentName, const BasicShared& inStore);
    // Finds every reference name below inRoot; the last one becomes current. A missing one
    // throws the child lookup's CException.
    void ResolveReferences(DeclarativeUI::SmartComponent& inRoot);
    // Places inComponent once and keeps the result as fractions of its parent's size. A
    // placement that does not fit throws CException (x and y then stay in pixels).
    void InitRefPosition(DeclarativeUI::SmartComponent& inComponent);
    // x and y in pixels from the alignment, kept inside the parent.
    void ComputeAlignedPosition(DeclarativeUI::SmartComponent& inComponent);

    bool mChangePosition = true;
    std::unordered_map<std::string, DeclarativeUI::SmartComponent*> mReferences;
    std::string mCurrentReference;
    int32_t mAlignment = kExplicitReferenceAlignment;
    int32_t mPaddingX = 0;
    int32_t mPaddingY = 0;
    float mX = -1.0f;
    float mY = -1.0f;
    std::vector<std::string> mReferenceNames;
    bool mExplicit = false;

private:
    DeclarativeUI::SmartComponent* FindCurrentReference() const;
};
} // namespace Talvesk::JuceTalveskLib
