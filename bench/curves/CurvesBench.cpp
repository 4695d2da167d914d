// The envelope editor at 2000 x 400 with all three segments curved (one vertex per pixel
// column): rebuilding the OpenGL vertex list, and one software paint into an image.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
using Env = Widgets::ADSREnvelope;

constexpr int kWidth = 2000;
constexpr int kHeight = 400;

// Members are built in declaration order and destroyed in reverse. JUCE is therefore initialised
// before the envelope exists and shut down after it is gone, and the generator outlives the
// envelope, which was handed its address.
struct Editor
{
    Editor()
    {
        const std::map<int, float> values = {{Env::kAttack, 0.6f},     {Env::kDecay, 0.8f},
                                             {Env::kSustain, 0.5f},    {Env::kRelease, 0.9f},
                                             {Env::kAttackCurve, 0.8f}, {Env::kDecayCurve, 0.2f},
                                             {Env::kReleaseCurve, 0.3f}};
        // The map is captured by copy because it is local to this constructor while the callback
        // stays in the member generator.
        mGenerator.mOnCreate = [values](Talvesk::Test::FakeParameterController& ioController)
        {
            // Undoes the 100 + role numbering given to mIds below; the two offsets must agree. Id
            // 100 + kDecay gives kDecay back, hence 0.8, and a role missing from the map would
            // make at() throw.
            const int role = ioController.mParamId - 100;
            ioController.mValue = values.at(role);
            if (role >= Env::kAttackCurve && role <= Env::kReleaseCurve)
                ioController.mMapping.SetRange(-6.0f, 6.0f);
        };
        DeclarativeUI::ParamRoleDescription roles;
        roles.mRoleNames = Env::RoleNames();
        // One pass fills ids and titles, so entry n of both lists belongs to the same role; the
        // map yields roles in ascending order.
        for (const auto& [role, value] : values)
        {
            roles.mIds.push_back(100 + role);
            roles.mTitles.push_back(Env::RoleNames()[static_cast<size_t>(role)]);
        }
        roles.mGenerator = &mGenerator;
        mEnv = std::make_unique<Env>("Env", std::move(roles), false);
        mEnv->SetSustainStyle(Env::SustainStyle::kLine, 0.5f);
        mEnv->GetBackground().SetColour(juce::Colour(0xff101820));
        mEnv->GetForeground().SetColour(juce::Colour(0xff40c0ff));
        mEnv->SetGrid(juce::Colour(0x40ffffff), 16, 4);
        mEnv->setSize(kWidth, kHeight);
        mEnv->UpdateAfterChildrenLoading();
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<Env> mEnv;
};

void BM_RebuildCurveGeometry(benchmark::State& ioState)
{
    // Built outside the loop, so its set-up is not timed.
    Editor editor;
    for (auto _ : ioState)
    {
        editor.mEnv->RebuildCurveGeometry();
        benchmark::DoNotOptimize(editor.mEnv->GetCurveVertices().data());
    }
    ioState.counters["vertices"] = static_cast<double>(editor.mEnv->GetVertexCount());
}
BENCHMARK(BM_RebuildCurveGeometry);

void BM_Draw(benchmark::State& ioState)
{
    Editor editor;
    // Cleared once and reused: later paints go over the pixels of earlier ones. The Graphics
    // context is made per pass and counts towards the time.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : ioState)
    {
        juce::Graphics graphics(image);
        editor.mEnv->Draw(graphics);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kHeight / 2));
    }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
