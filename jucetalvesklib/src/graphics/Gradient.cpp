/*
 * Reads a gradient from the attributes of an XML node and its style node, and turns it into a JUCE
 * fill for a given rectangle. InitFromXML fills the stops, size, mirroring, direction and type,
 * with defaults for what is absent; malformed text throws a CException. ToColourGradient then maps
 * the relative direction onto a rectangle and works size and mirroring into the end points or the
 * stop positions. GradientFill takes that result: JUCE draws linear and radial gradients itself,
 * while an angular one is rendered into an image here.
 */
#include "jucetalvesklib/src/graphics/Gradient.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/graphics/Gradient";
constexpr double kTwoPi = 6.283185307179586;
// Software-rendered angular fills are limited to this many pixels a side.
constexpr int kMaxAngularSide = 4096;

[[noreturn]] void Fail(const std::string& inMessage, int inLine)
{
    throw CException(inMessage, kSource, inLine);
}

// Empty pieces are dropped: "a;;b;" gives "a" and "b", and an empty text gives nothing.
std::vector<std::string> SplitNonEmpty(const std::string& inText, char inSeparator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= inText.size())
    {
        size_t end = inText.find(inSeparator, start);
        if (end == std::string::npos)
            end = inText.size();
        if (end > start)
            pieces.push_back(inText.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Texts as the attribute values give them.
std::string Fixed6(double inValue) { return DeclarativeUI::FormatFixed6(inValue); }
std::string Argb(juce::uint32 inColour)
{
    return DeclarativeUI::FormatArgb(juce::Colour(inColour));
}

// The cap at 1 means a fully bright colour cannot get brighter, so a factor above 1 leaves its
// brightness as it is.
juce::Colour ScaleBrightness(juce::Colour inColour, float inFactor)
{
    return inColour.withBrightness(std::min(inColour.getBrightness() * inFactor, 1.0f));
}
} // namespace

// The result is x0, y0, x1, y1 as fractions of the rectangle to fill, y growing downwards. "up"
// therefore starts at y 1, the bottom edge, and ends at y 0.
std::array<float, 4> GradientDirection(const std::string& inText,
                                       const std::string& inComponentName)
{
    if (inText == "up")
        return {0.0f, 1.0f, 0.0f, 0.0f};
    if (inText == "down")
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (inText == "left")
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (inText == "right")
        return {0.0f, 0.0f, 1.0f, 0.0f};
    const std::vector<std::string> pieces = SplitNonEmpty(inText, ',');
    // Since empty pieces are dropped, "0,,1,1" counts as three and fails. The text is split before
    // evaluation, so a comma inside one of the expressions would also change the count.
    if (pieces.size() != 4)
        Fail("[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for "
             "component " +
                 inComponentName,
             __LINE__);
    std::array<float, 4> direction{};
    for (size_t i = 0; i < 4; ++i)
        direction[i] = static_cast<float>(ArithmeticExpression::Evaluate(pieces[i]));
    return direction;
}

bool Gradient::HasGradientAttributes(const Node* inNode, const Node* inStyleNode,
                                     const std::string& inPrefix)
{
    // Asked of nearly every element and part: the names are put together on the stack, and
    // the four "gradient-" names wait on one prefix question.
    constexpr std::string_view kGradientNames[] = {"gradient-color", "gradient-direction",
                                                   "gradient-size", "gradient-type"};
    constexpr std::string_view kOtherNames[] = {"mirror-gradient", "radial-gradient"};
    std::array<char, 64> buffer;
    std::string longName;
    // The view returned points into buffer or longName, which the next call overwrites, so it must
    // be used up before then. The longest name, "gradient-direction", has 18 characters, so
    // prefixes of up to 46 stay on the stack.
    const auto prefixed = [&](std::string_view inName) -> std::string_view
    {
        const size_t size = inPrefix.size() + inName.size();
        if (size > buffer.size())
            return longName.assign(inPrefix).append(inName);
        std::copy(inPrefix.begin(), inPrefix.end(), buffer.begin());
        std::copy(inName.begin(), inName.end(), buffer.begin() + inPrefix.size());
        return std::string_view(buffer.data(), size);
    };
    if (DrawableXml::HasPrefix(prefixed("gradient-"), inNode, inStyleNode))
        for (const std::string_view name : kGradientNames)
            if (DrawableXml::Has(prefixed(name), inNode, inStyleNode))
                return true;
    for (const std::string_view name : kOtherNames)
        if (DrawableXml::Has(prefixed(name), inNode, inStyleNode))
            return true;
    return false;
}

std::optional<Gradient> Gradient::FromXML(const Node* inNode, const Node* inStyleNode,
                                          const BasicShared& inShared, const std::string& inPrefix)
{
    // One attribute of the set is enough. With just "gradient-size" given, for instance, the
    // gradient has no stops and ToColourGradient derives its colours from the base colour.
    if (!HasGradientAttributes(inNode, inStyleNode, inPrefix))
        return std::nullopt;
    Gradient gradient;
    gradient.InitFromXML(inNode, inStyleNode, inShared, "", inPrefix);
    return gradient;
}

void Gradient::InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                           const std::string& inComponentName, const std::string& inPrefix)
{
    using namespace DrawableXml;
    InitFromAttribute(
        ExpandedText(inPrefix + "gradient-color", inNode, inStyleNode, inShared).value_or(""),
        &inShared);
    mSize = Float(inPrefix + "gradient-size", inNode, inStyleNode, inShared).value_or(1.0f);
    mMirror = Bool(inPrefix + "mirror-gradient", inNode, inStyleNode, inShared).value_or(false);
    const std::array<float, 4> direction = GradientDirection(
        ExpandedText(inPrefix + "gradient-direction", inNode, inStyleNode, inShared)
            .value_or("down"),
        inComponentName);
    mX0 = direction[0];
    mY0 = direction[1];
    mX1 = direction[2];
    mY1 = direction[3];
    // A non-empty "gradient-type" wins: the older-style flag "radial-gradient" is read only when
    // the type is absent or empty, so "linear" together with a true flag stays linear.
    const std::string type =
        ExpandedText(inPrefix + "gradient-type", inNode, inStyleNode, inShared).value_or("");
    if (type == "linear")
        mType = kLinear;
    else if (type == "radial")
        mType = kRadial;
    else if (type == "angular")
        mType = kAngular;
    else if (!type.empty())
        Fail("Unknown gradient-type value. Authorized values are: linear, radial & angular.",
             __LINE__);
    else
        mType = Bool(inPrefix + "radial-gradient", inNode, inStyleNode, inShared).value_or(false)
                    ? kRadial
                    : kLinear;
}

// Accepts an empty text (no stops), a single colour, or "position,colour" pairs joined by ';'.
// With inShared, colours and positions may use its constants; with null they are parsed without
// any.
void Gradient::InitFromAttribute(const std::string& inText, const BasicShared* inShared)
{
    const auto colour = [&](const std::string& inColourText) -> juce::uint32 {
        if (inShared != nullptr)
            return AColour::EvaluateColour(inColourText, *inShared).getARGB();
        return AColour::ParseColourStringOrThrow(inColourText).getARGB();
    };
    // Cleared first, so that a second call replaces the stops instead of adding to them.
    mStops.clear();
    if (inText.empty())
        return;
    if (inText.find(';') == std::string::npos)
    {
        // A lone colour is the end colour, hence position 1; ToColourGradient puts the base colour
        // at 0.
        mStops.push_back({1.0f, colour(inText)});
        return;
    }
    for (const std::string& piece : SplitNonEmpty(inText, ';'))
    {
        // The first comma ends the position; later ones stay in the colour text.
        const size_t comma = piece.find(',');
        if (comma == std::string::npos)
            Fail("Bad syntax for gradient-color attribute. Expected "
                 "\"rel_pos,color;rel_pos,color;...\"",
                 __LINE__);
        const std::string position = piece.substr(0, comma);
        const double value =
            inShared != nullptr
                ? ArithmeticExpression::Evaluate(position, inShared->mDoubleConstants)
                : ArithmeticExpression::Evaluate(position);
        mStops.push_back({static_cast<float>(value), colour(piece.substr(comma + 1))});
    }
    // Exact comparison works because 0 and 1 have exact float values; a last position of 0.999 is
    // refused.
    if (mStops.size() < 2 || mStops.front().mPosition != 0.0f || mStops.back().mPosition != 1.0f)
        Fail("gradient-color attribute malformed. You must define at least 2 positions & colors. "
             "First position must be 0.0 and last one must be 1.0.",
             __LINE__);
}

// Writes the forms InitFromAttribute reads: nothing for no stops, a bare colour for one, which
// comes back as the single stop at 1, and "position,colour" pairs for more.
std::string Gradient::StopsToText() const
{
    if (mStops.empty())
        return {};
    if (mStops.size() == 1)
        return Argb(mStops.front().mColour);
    std::string text;
    for (const GradientStop& stop : mStops)
    {
        if (!text.empty())
            text += ';';
        text += Fixed6(stop.mPosition) + "," + Argb(stop.mColour);
    }
    return text;
}

std::string Gradient::DirectionToText() const
{
    return Fixed6(mX0) + "," + Fixed6(mY0) + "," + Fixed6(mX1) + "," + Fixed6(mY1);
}

TypedColourGradient Gradient::ToColourGradient(juce::Rectangle<float> inRect,
                                               juce::Colour inBaseColour) const
{
    struct ColourPoint
    {
        double mPosition;
        juce::Colour mColour;
    };
    std::vector<ColourPoint> points;
    // At least two points result in each case, so front() and back() below are valid. Without
    // stops the base colour runs from 0.9 to 1.1 times its brightness: 0.5 goes from 0.45 to 0.55.
    if (mStops.empty())
    {
        points.push_back({0.0, ScaleBrightness(inBaseColour, 0.9f)});
        points.push_back({1.0, ScaleBrightness(inBaseColour, 1.1f)});
    }
    else if (mStops.size() == 1)
    {
        points.push_back({0.0, inBaseColour});
        points.push_back({1.0, juce::Colour(mStops.front().mColour)});
    }
    else
    {
        for (const GradientStop& stop : mStops)
            points.push_back({static_cast<double>(stop.mPosition), juce::Colour(stop.mColour)});
    }

    juce::Point<float> p1(inRect.getX() + inRect.getWidth() * mX0,
                          inRect.getY() + inRect.getHeight() * mY0);
    const juce::Point<float> p2(inRect.getX() + inRect.getWidth() * mX1,
                                inRect.getY() + inRect.getHeight() * mY1);
    if (!mMirror)
    {
        // The size shortens the line from its start while p2 stays put. With x from 0 to 100 and
        // size 0.5, p1 moves to 50, and size 1 changes nothing.
        p1 = p2 - (p2 - p1) * mSize;
    }
    else
    {
        // Each stop appears twice, at equal distances from the middle of a line made twice as
        // long. At size 1 the first stop has q = 0 and both copies sit at 0.5, while the last has
        // q = 0.5 and lands on 0 and 1. At size 0.5 the first stop has q = 0.25, so its colour
        // fills 0.25 to 0.75 and the change of colour is squeezed into the outer quarters.
        std::vector<ColourPoint> mirrored;
        // Walking backwards starts with the last stop, whose copies are the two ends of the line.
        for (auto it = points.rbegin(); it != points.rend(); ++it)
        {
            const double size = static_cast<double>(mSize);
            const double q = 0.5 - size * 0.5 + it->mPosition * size * 0.5;
            mirrored.push_back({0.5 - q, it->mColour});
            mirrored.push_back({0.5 + q, it->mColour});
        }
        points = std::move(mirrored);
        // Reflects p2 about p1, so the old start becomes the middle: from 0 to 100 the line
        // becomes -100 to 100.
        p1 = p1 - (p2 - p1);
    }

    TypedColourGradient result;
    result.mType = mType;
    result.mGradient = juce::ColourGradient(points.front().mColour, p1, points.back().mColour, p2,
                                            mType == kRadial);
    // The constructor has already put colours at 0 and 1; left in, they would double the end stops
    // added below.
    result.mGradient.clearColours();
    for (const ColourPoint& point : points)
        result.mGradient.addColour(point.mPosition, point.mColour);
    return result;
}

bool Gradient::operator!=(const Gradient& inOther) const
{
    if (mX0 != inOther.mX0 || mY0 != inOther.mY0 || mX1 != inOther.mX1 || mY1 != inOther.mY1 ||
        mSize != inOther.mSize || mMirror != inOther.mMirror || mType != inOther.mType)
        return true;
    // Equal sizes let the loop below index both lists.
    if (mStops.size() != inOther.mStops.size())
        return true;
    for (size_t i = 0; i < mStops.size(); ++i)
        if (!(mStops[i] == inOther.mStops[i]))
            return true;
    return false;
}

// The share of a full turn, clockwise, from the reference direction to the point. With the
// reference straight above the centre and the point directly to its right, the angles are 0 and a
// quarter turn, giving 0.25.
float AngularGradientPosition(juce::Point<float> inCentre, juce::Point<float> inReference,
                              juce::Point<float> inPoint)
{
    // Angle clockwise from straight up (y grows downwards).
    const auto angle = [&](juce::Point<float> inQ) {
        return std::atan2(static_cast<double>(inQ.x - inCentre.x),
                          static_cast<double>(inCentre.y - inQ.y));
    };
    // Both angles lie within half a turn of zero, so the difference is never below minus one turn
    // and adding one turn is enough. The fmod brings a full turn back to 0.
    double difference = angle(inPoint) - angle(inReference);
    if (difference < 0.0)
        difference += kTwoPi;
    return static_cast<float>(std::fmod(difference, kTwoPi) / kTwoPi);
}

juce::FillType GradientFill(const TypedColourGradient& inGradient, juce::Rectangle<float> inArea)
{
    if (inGradient.mType != Gradient::kAngular)
        return juce::FillType(inGradient.mGradient);

    // Rounded outwards so that partly covered edge pixels get a colour. The limit then cuts at the
    // right and bottom; it does not scale.
    juce::Rectangle<int> area = inArea.getSmallestIntegerContainer();
    area.setSize(std::min(area.getWidth(), kMaxAngularSide),
                 std::min(area.getHeight(), kMaxAngularSide));
    if (area.isEmpty())
        return juce::FillType(juce::Colours::transparentBlack);

    // One colour per position step is enough: look the colours up once.
    constexpr int kSteps = 1024;
    // One entry more than steps, so that position 1.0 has its own at index 1024.
    std::array<juce::PixelARGB, kSteps + 1> table;
    for (int i = 0; i <= kSteps; ++i)
        table[static_cast<size_t>(i)] =
            inGradient.mGradient.getColourAtPosition(static_cast<double>(i) / kSteps)
                .getPixelARGB();
    for (auto& pixel : table)
        pixel.premultiply();

    // For an angular gradient the first point is the centre and the second gives the direction
    // where the colours start.
    const juce::Point<float> centre = inGradient.mGradient.point1;
    const juce::Point<float> reference = inGradient.mGradient.point2;
    // Single precision is ample for a lookup of 1024 steps; the reference angle is taken once.
    constexpr float kTwoPiF = 6.2831853f;
    const float start = std::atan2(reference.x - centre.x, centre.y - reference.y);
    // Created without clearing, as the loops below write each pixel.
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
    {
        // The inner scope ends the write access before the image is handed to the fill.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
        {
            // The half samples the pixel's centre: row 0 of an area at y 10 is taken at 10.5. The
            // subtraction is turned round because y grows downwards.
            const float dy = centre.y - (static_cast<float>(area.getY() + y) + 0.5f);
            auto* row = reinterpret_cast<juce::PixelARGB*>(pixels.getLinePointer(y));
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const float dx = static_cast<float>(area.getX() + x) + 0.5f - centre.x;
                float difference = std::atan2(dx, dy) - start;
                if (difference < 0.0f)
                    difference += kTwoPiF;
                const float position = difference / kTwoPiF;
                // Adding 0.5 rounds to the nearest step: position 0.25 gives 256.5, cut to 256.
                // The limit keeps a position that float rounding pushes past 1 inside the table.
                row[x] = table[static_cast<size_t>(
                    juce::jlimit(0, kSteps, static_cast<int>(position * kSteps + 0.5f)))];
            }
        }
    }
    // Image pixel (0, 0) stands for the area's top left corner, so the image is moved there.
    return juce::FillType(image, juce::AffineTransform::translation(
                                     static_cast<float>(area.getX()),
                                     static_cast<float>(area.getY())));
}
} // namespace Talvesk::JuceTalveskLib
