/*
 * Builds the juce path of a shape and decides when two shapes are equal. IsEmpty compares with a
 * default shape through operator==, so the rules here also settle what counts as none given.
 */
#include "jucetalvesklib/src/graphics/Drawables/ShapeDescription.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Equal means the same elements in the same order with exactly equal coordinates; two paths that
// look alike but are built differently are unequal.
bool SamePath(const juce::Path& inA, const juce::Path& inB)
{
    if (inA.isUsingNonZeroWinding() != inB.isUsingNonZeroWinding())
        return false;
    juce::Path::Iterator a(inA);
    juce::Path::Iterator b(inB);
    for (;;)
    {
        const bool moreA = a.next();
        const bool moreB = b.next();
        if (moreA != moreB)
            return false;
        // Both iterators ended on the same step, so neither path is merely the beginning of the
        // other.
        if (!moreA)
            return true;
        if (a.elementType != b.elementType)
            return false;
        // Only the points an element uses are set by the iterator.
        using Type = juce::Path::Iterator::PathElementType;
        const Type type = a.elementType;
        if (type == Type::closePath)
            continue;
        if (a.x1 != b.x1 || a.y1 != b.y1)
            return false;
        if ((type == Type::quadraticTo || type == Type::cubicTo) && (a.x2 != b.x2 || a.y2 != b.y2))
            return false;
        if (type == Type::cubicTo && (a.x3 != b.x3 || a.y3 != b.y3))
            return false;
    }
}
} // namespace

juce::Path ShapeDescription::ToPath() const
{
    if (mKind == kPath)
        return mPath;
    juce::Path path;
    if (mKind == kEllipse)
        path.addEllipse(mRectangle);
    else
        path.addRectangle(mRectangle);
    return path;
}

bool ShapeDescription::operator==(const ShapeDescription& inOther) const
{
    if (mKind != inOther.mKind)
        return false;
    if (mKind == kPath)
        return SamePath(mPath, inOther.mPath);
    return mRectangle == inOther.mRectangle;
}
} // namespace Talvesk::JuceTalveskLib
