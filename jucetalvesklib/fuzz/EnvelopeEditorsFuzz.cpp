// Reads arbitrary bytes as an envelope editor's setup (which roles are bound, their values and
// value ranges, the size and the display flags) followed by a script of edits: parameter
// changes, point drags, resizes, mode switches, paints and vertex-list rebuilds. Whatever the
// bytes, creation either succeeds or throws its documented error, nothing crashes, and every
// vertex and feedback position handed to the shader is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "testsupport/fuzz/WidgetFuzzSupport.h"

using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;
using Env = Widgets::ADSREnvelope;

namespace
{
class Reader : public Test::FuzzReader
{
public:
    using FuzzReader::FuzzReader;
    // Either a fraction of 255 or, for a marked byte, four raw bytes (NaN and infinities too).
    float Value()
    {
        const uint8_t b = Byte();
        if (b != 0xFF)
            return static_cast<float>(b) / 254.0f;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = (bits << 8) | Byte();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
};

void CheckFinite(const Env& inEnv)
{
    for (const float v : inEnv.GetCurveVertices())
        if (!std::isfinite(v))
            std::abort();
    if (!std::isfinite(inEnv.GetFeedbackPosition().x) || !std::isfinite(inEnv.GetFeedbackPosition().y))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // The message manager the components expect, made once and never shut down: the toolkit's
    // shutdown from a static destructor at exit runs after objects it deletes are gone, and a
    // shutdown per input costs more than the input.
    static juce::MessageManager* const sMessages = juce::MessageManager::getInstance();
    (void)sMessages;
    Reader in(inData, inSize);
    const uint16_t mask = static_cast<uint16_t>(in.Byte() | (in.Byte() << 8));
    std::map<int, float> values;
    std::map<int, std::pair<float, float>> ranges;
    for (int role = 0; role < Env::kRoleCount; ++role)
        if (role < 4 || (mask & (1u << (role - 4))) != 0 || (role == 15 && (mask & 0x8000u) != 0))
        {
            values[role] = in.Value();
            ranges[role] = {in.Value() * 20.0f - 10.0f, in.Value() * 20.0f - 10.0f};
        }
    const uint8_t flags = in.Byte();
    const int width = in.Byte() * 8;
    const int height = in.Byte() * 4;

    Test::FakeControllerGenerator generator;
    generator.mOnCreate = [&](Test::FakeParameterController& ioController)
    {
        const int role = ioController.mParamId - 100;
        ioController.mValue = values[role];
        ioController.mMapping.SetRange(ranges[role].first, ranges[role].second);
        if (role == Env::kFeedbackPhase && (flags & 0x80u) == 0)
        {
            ioController.mItems = {"0", "1", "2", "3", "4", "5"};
            ioController.mCurrentItem = static_cast<int32_t>(in.Byte() % 8) - 1;
        }
    };
    DeclarativeUI::ParamRoleDescription roles;
    roles.mRoleNames = Env::RoleNames();
    for (const auto& [role, value] : values)
    {
        roles.mIds.push_back(100 + role);
        roles.mTitles.push_back(Env::RoleNames()[static_cast<size_t>(role)]);
    }
    roles.mGenerator = &generator;
    std::unique_ptr<Env> env;
    try
    {
        env = std::make_unique<Env>("Env", std::move(roles), (flags & 1u) != 0);
    }
    catch (const CException&)
    {
        return 0;
    }
    env->SetUsingRates((flags & 2u) != 0);
    env->SetLinearTime((flags & 4u) != 0);
    env->SetBipolar((flags & 8u) != 0);
    env->SetSustainStyle(static_cast<Env::SustainStyle>((flags >> 4) % 3), in.Value());
    env->SetCurveEdition((flags & 0x40u) != 0);
    env->SetFakeCurves(in.Value() * 40.0f - 20.0f, in.Value() * 40.0f - 20.0f);
    env->SetFeedbackLook(juce::Colours::white, in.Value() * 100.0f - 50.0f, in.Value() * 30.0f, in.Value() * 80.0f);
    env->SetGrid(juce::Colours::white, in.Byte() * 4u, in.Byte() * 4u);
    env->setSize(width, height);
    env->UpdateAfterChildrenLoading();
    env->RebuildCurveGeometry();
    CheckFinite(*env);

    juce::Image image(juce::Image::ARGB, 64, 32, true);
    int steps = 0;
    while (!in.Empty() && ++steps < 64)
    {
        const uint8_t op = in.Byte();
        switch (op % 6)
        {
        case 0:
        {
            const int role = in.Byte() % Env::kRoleCount;
            for (Test::FakeParameterController* controller : generator.mMade)
                if (controller->mParamId == 100 + role)
                {
                    controller->mValue = in.Value();
                    if (role == Env::kFeedbackPhase)
                        controller->mCurrentItem = static_cast<int32_t>(in.Byte() % 8) - 1;
                }
            env->UpdateViewFromModel(100 + role);
            break;
        }
        case 1:
        {
            const int point = in.Byte() % 5;
            const juce::Point<int> to(static_cast<int>(in.Byte()) * 8 - 200, static_cast<int>(in.Byte()) * 4 - 100);
            const juce::ModifierKeys mods((in.Byte() & 1u) != 0 ? juce::ModifierKeys::shiftModifier : 0);
            const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f,
                                         0.0f, 0.0f, 0.0f, env.get(), env.get(), juce::Time(), {}, juce::Time(), 1,
                                         true);
            Widgets::DraggablePoint& target = env->GetPoint(point);
            env->OnPointPressed(target, point, target.GetCentre(), event);
            env->OnPointDragged(target, point, to, event);
            break;
        }
        case 2:
            env->setSize(in.Byte() * 8, in.Byte() * 4);
            env->LayoutChildren();
            break;
        case 3:
            env->SetDisplayMode(in.Byte() % 5);
            break;
        case 4:
        {
            juce::Graphics graphics(image);
            env->Draw(graphics);
            break;
        }
        default:
            break;
        }
        env->RebuildCurveGeometry();
        CheckFinite(*env);
    }
    return 0;
}
